// The font choice beyond the font dialog: a font file that is not installed, the encoding,
// smoothing and the glyph cell, in the tool row above the preview.
#pragma once

#include "font.h"
#include "gd_font_file.h"

#include <QObject>
#include <QString>

#include <functional>

class GdFontView;
class QCheckBox;
class QComboBox;
class QMimeData;
class QPushButton;
class QWidget;

class FontChoice : public QObject {
public:
    // Creates the tool row as a child of window with "ButtonOpenFontFile", "ComboEncoding",
    // "CheckSmooth" and "ComboCell"; they change font (owned by the window's font dialog) and
    // close view when a font file is opened; changed is called whenever the font or the cell
    // changed.
    FontChoice(QWidget &window, TFont &font, GdFontView &view, std::function<void()> changed);

    QWidget *Row() const { return row_; }
    // The row's controls in tab order.
    QList<QWidget *> Controls() const;

    // Returns the cell the file and the preview cut glyphs to, as the cell list shows it.
    CellMode Cell() const;
    // Shows the font's encoding and smoothing, and cell, in their controls.
    void ShowOptions(CellMode cell);

    // Returns why a stored font file is not drawn (empty: nothing to say), and replaces it.
    const QString &Note() const { return note_; }
    void SetNote(const QString &note) { note_ = note; }

    // Draws the first face of the font file at path from now on instead of an installed face;
    // throws std::runtime_error naming the file when it holds no font FreeType can read.
    void OpenFontFile(const QString &path);

    // Returns the font file dropped with data: the first local file whose name ends in a font
    // file extension (.ttf, .otf, .pfb, .pcf...), or an empty string.
    static QString DroppedFontFile(const QMimeData *data);

private:
    void createControls();
    void connectControls();
    void askForFontFile();

    QWidget &window_;
    TFont &font_;
    GdFontView &view_;
    std::function<void()> changed_;
    QWidget *row_ = nullptr;
    QPushButton *openFile_ = nullptr;
    QComboBox *encoding_ = nullptr;
    QCheckBox *smooth_ = nullptr;
    QComboBox *cell_ = nullptr;
    QString note_;
};
