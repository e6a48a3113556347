// The "Choose font" dialog's window: the platform's font chooser (face, style, size, effects)
// with the program's Bold and Italic boxes, colour and script lists and a sample drawn as the file
// will hold it, and what the user changed in it.
#pragma once

#include "graphics/font.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QFontDialog;
class QLabel;

class FontChooser : public QDialog {
public:
    // Opens on font ("FontDialog1", over parent).
    FontChooser(const TFont &font, QWidget *parent);

    // Applies the confirmed choice to font: what the user left untouched stays as it was, the
    // face name included (the chooser shows the face really drawn, which may be a substitute).
    void applyTo(TFont &font) const;

private:
    // How the style list came to show the style it shows.
    enum class StyleChange {
        None,       // as the dialog opened, or as another family showed it
        MovedByBox, // a Bold or Italic box moved it to the family's matching style
        Picked,     // the user picked it from the list
    };
    // What the user changed beyond the chooser's own face, size and effects; all that applyTo
    // reads besides the controls.
    struct Touched {
        bool color = false;  // a colour picked from the list
        bool script = false; // a script, or a writing system, picked
        StyleChange style = StyleChange::None;
    };

    void createChooser(const TFont &font);
    void createExtras(const TFont &font);
    void layOut(QLabel *sizeNote);
    void connectControls();

    // Returns the style the chooser shows for its family.
    QString shownStyle() const;
    // Returns true when the Bold or Italic box differs from the font the dialog started from.
    bool boxesChanged() const;
    // Returns the font as it stands in the dialog, with the script shown.
    TFont pending() const;
    // Draws the sample of the font as it stands.
    void drawSample();

    void fillColors(TColor current);
    void fillScripts(const QString &family);
    // Follows the chooser: a style picked from the face's style list sets the check boxes (see
    // styleIsBold); another face keeps them, and offers its scripts.
    void fontChanged(const QFont &f);
    // Moves the chooser to the style of its family that is bold and italic as the boxes say and
    // otherwise nearest to near; leaves it where the family has none.
    void moveStyleToBoxes(const QString &near);
    // A writing system picked in the chooser picks its script too, as picking the script would;
    // a script of that writing system already chosen stays.
    void writingSystemPicked(int index);

    const TFont start_;
    QFontDialog *fonts_ = nullptr;
    QComboBox *writingSystems_ = nullptr; // the chooser's own list of writing systems
    QCheckBox *bold_ = nullptr;
    QCheckBox *italic_ = nullptr;
    QComboBox *colors_ = nullptr;
    QComboBox *scripts_ = nullptr;
    QLabel *sample_ = nullptr;
    QLabel *pixels_ = nullptr; // the size in pixels, beside the points
    QDialogButtonBox *buttons_ = nullptr;
    TFontCharset charset_; // the script shown
    Touched touched_;
    QString startFamily_; // the face the chooser showed first
    QString startStyle_;  // and its style
    int startPoints_ = 0;
    QString lastFamily_; // the face and style seen last, to tell what changed
    QString lastStyle_;
};
