// The line under the preview: what is drawn (a face and its figures, or a .gdf and GD's verdict),
// in the window's font, shortened where the line is too narrow without cutting a figure.
#pragma once

#include <QColor>
#include <QLabel>
#include <QPalette>
#include <QString>

// The red of text that warns (a face drawn for another, a size out of range) on a light
// background.
inline const QColor kWarningColour(0xb0, 0x00, 0x00);

// Returns the colour of text that warns on palette's window background: kWarningColour where it
// is readable there, else that red lightened (on a dark background) or darkened until the
// contrast ratio is at least 4.5:1, as for any body text.
QColor WarningColour(const QPalette &palette);

class StatusLine : public QLabel {
    Q_OBJECT

public:
    explicit StatusLine(QWidget *parent = nullptr);

    // Shows before, name and after in a row, in red when warn is true; text() is the whole line
    // and its tooltip the whole line followed by tip. Where the line is too narrow, name is
    // shortened first, then before; after (the figures) is shortened only where it does not fit
    // alone, and then the whole line is cut in its middle, keeping the name's start.
    void Show(const QString &before, const QString &name, const QString &after, bool warn,
              const QString &tip = QString());
    // Shows text instead of the line until it is called with an empty text (the glyph under the
    // pointer, while it is there); text() is then that text.
    void ShowAside(const QString &text);
    // Returns the line as it is drawn at the current width.
    QString Shown() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString before_, name_, after_;
    QString aside_;
};
