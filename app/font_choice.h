// The font choice beyond the font dialog: a font file that is not installed, the encoding,
// smoothing and the glyph cell, in the tool row above the preview.
#pragma once

#include "gdfont/gd_font_file.h"
#include "graphics/font.h"

#include <QObject>
#include <QString>

#include <functional>

class GdFontView;
class QCheckBox;
class QComboBox;
class QMimeData;
class QPushButton;
class QSpinBox;
class QWidget;

class FontChoice : public QObject {
public:
    // Creates the tool row as a child of window with "ButtonOpenFontFile", "ComboEncoding",
    // "CheckSmooth", "ComboCell", "SpinCellWidth" and "ComboCodes"; they change font (owned by the
    // window's font dialog) and close view when a font file is opened; changed is called whenever
    // the font or the cell changed.
    FontChoice(QWidget &window, TFont &font, GdFontView &view, std::function<void()> changed);

    QWidget *Row() const { return row_; }
    // The row's controls in tab order.
    QList<QWidget *> Controls() const;

    // Returns the cell the file and the preview cut glyphs to, as the cell list shows it, with
    // the width of the even cell (0: the face's typical width; always 0 for the other cells).
    CellChoice Cell() const;
    // Returns the character codes the file and the preview hold, as the code list shows them.
    GdCodeRange Codes() const;
    // Shows the font's encoding and smoothing, cell and codes, in their controls.
    void ShowOptions(const CellChoice &cell, const GdCodeRange &codes);

    // Returns what loading the settings had to say until the next font choice: why a stored font
    // file is not drawn, or that settings are not kept (empty: nothing); and replaces it.
    const QString &Note() const { return note_; }
    void SetNote(const QString &note) { note_ = note; }

    // Draws a face of the font file at path from now on instead of an installed face: the one
    // the user picks where the file holds several (a collection's fonts, a variable font's named
    // instances), bold and italic as that face is, changing nothing when the user cancels; throws
    // std::runtime_error naming the file and why it has no face to draw (FontFileFaces).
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
    QSpinBox *cellWidth_ = nullptr; // the even cell's width, 0 for the face's typical width
    QComboBox *codes_ = nullptr;
    QString note_;
};
