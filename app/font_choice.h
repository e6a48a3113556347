// The font choice beyond the font dialog: a font file that is not installed, the encoding, the
// codes, the glyph cell, the hinting and smoothing, in labelled option rows above the preview.
#pragma once

#include "gdfont/gd_font_file.h"
#include "graphics/font.h"

#include <QObject>
#include <QString>

#include <functional>

class GdFontView;
class QCheckBox;
class QComboBox;
class QLabel;
class QMimeData;
class QPushButton;
class QSpinBox;
class QWidget;

class FontChoice : public QObject {
public:
    // Creates, as children of window, "ButtonOpenFontFile", "ComboEncoding", "ComboCodes",
    // "ComboCell", "SpinCellWidth", "ComboHinting", "CheckSmooth" and "SpinThreshold" with their
    // labels; they change font (owned by the window's font dialog) and close view when a font
    // file is opened; changed is called whenever the font or the cell changed.
    FontChoice(QWidget &window, TFont &font, GdFontView &view, std::function<void()> changed);

    QPushButton *FileButton() const { return openFile_; }
    // The labels and controls of the code page row (encoding, codes), of the cell row (cell, even
    // cell width) and of the drawing row (hinting, smoothing, threshold), left to right, for the
    // window to lay out.
    QList<QWidget *> CodePageRow() const;
    QList<QWidget *> CellRow() const;
    QList<QWidget *> DrawingRow() const;
    // The controls in tab order.
    QList<QWidget *> Controls() const;
    // Turns the options of the rows on or off (the even cell's width stays off for the other
    // cells, the threshold without smoothing); the file button is left as it is.
    void SetEnabled(bool enabled);

    // Returns the cell the file and the preview cut glyphs to, as the cell list shows it, with
    // the width of the even cell (0: the face's typical width; always 0 for the other cells).
    CellChoice Cell() const;
    // Returns the character codes the file and the preview hold, as the code list shows them.
    GdCodeRange Codes() const;
    // Shows the font's encoding, hinting, smoothing and threshold, cell and codes, in their
    // controls.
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
    // Returns true when name ends in a font file extension the window opens, any letter case.
    static bool IsFontFileName(const QString &name);
    // Returns why the file at path, which has neither a font file's nor a GD font's name, is not
    // opened: the kinds of file the window opens.
    static QString NotOpened(const QString &path);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void connectControls();
    void askForFontFile();
    // Takes the code page typed into the encoding box, or says that it names none.
    void takeTypedEncoding();
    // Turns the width box on for the even cell only, and the threshold box while smoothing is on.
    void enableDependents(bool enabled);

    QWidget &window_;
    TFont &font_;
    GdFontView &view_;
    std::function<void()> changed_;
    QPushButton *openFile_ = nullptr;
    QLabel *encodingLabel_ = nullptr;
    QLabel *codesLabel_ = nullptr;
    QLabel *cellLabel_ = nullptr;
    QLabel *widthLabel_ = nullptr;
    QLabel *hintingLabel_ = nullptr;
    QLabel *thresholdLabel_ = nullptr;
    QComboBox *encoding_ = nullptr;
    QComboBox *hinting_ = nullptr;
    QCheckBox *smooth_ = nullptr;
    QSpinBox *threshold_ = nullptr; // the least coverage that is ink, 0 for any
    QComboBox *cell_ = nullptr;
    QSpinBox *cellWidth_ = nullptr; // the even cell's width, 0 for the face's typical width
    QComboBox *codes_ = nullptr;
    QString note_;
};
