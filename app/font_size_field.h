// The size field of the font chooser: it takes every size the program draws, 1 to kMaxPoints
// points, typed whole; a size out of range is said under it, and OK waits for one in range.
#pragma once

#include <QObject>

class QFontDialog;
class QLabel;
class QLineEdit;
class QPushButton;

class FontSizeField : public QObject {
public:
    // Takes over chooser's size field; note (shown under it, owned by the dialog) says when the
    // size typed is out of range, and ok is enabled only while it is in range.
    FontSizeField(QFontDialog &chooser, QLabel &note, QPushButton &ok);

private:
    void check();

    QLineEdit *edit_ = nullptr;
    QLabel &note_;
    QPushButton &ok_;
};
