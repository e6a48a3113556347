// The main window: choose a font, see its glyphs, write the font file, reset the settings. It
// holds the window's controls and wires the rooms that do the work: placement, the settings
// file, the preview pane, the generate flow and the .gdf view.
#pragma once

#include "app/font_dialog.h"
#include "app/image.h"
#include "app/save_dialog.h"
#include "gdfont/gd_font_file.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <utility>

class FontChoice;
class GdFontView;
class GenerateFlow;
class PreviewPane;
class QLabel;
class StatusLine;
class QMimeData;
class QPushButton;
class QTimer;
class WindowPlacement;
struct WindowSettings;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    // Starts a program: its executable's full path and the working directory.
    using Launcher = std::function<void(const QString &program, const QString &workingDir)>;

    // Creates the window; appDir is the program's folder (empty: the executable's), which tells a
    // portable copy from an installed one and so where "settings.ini" is (SettingsPlaceFor).
    explicit TForm1(const QString &appDir = QString(), QWidget *parent = nullptr);
    // Writes the settings unless a reset asked not to.
    ~TForm1() override;

    // Returns the selected font.
    const TFont &Font() const { return FontDialog1->Font; }
    // Replaces the selected font; the preview shows it from the next UpdatePreview.
    void SetFont(const TFont &font) { FontDialog1->Font = font; }
    // Returns the character set: the chosen codes in order (at first 32 to 255).
    const std::string &Characters() const { return Chars; }
    // Returns the folder the save dialog opens in.
    QString SaveFolder() const;
    // Replaces what starts the program again after a reset (tests start nothing).
    void SetLauncher(Launcher launch) { launch_ = std::move(launch); }
    // Returns true once the window has been activated and has loaded its settings.
    bool IsActivated() const { return Activated; }
    // Sets whether closing the window writes the settings file, and returns it.
    void SetSaveOnExit(bool save) { SaveOnExit = save; }
    bool SavesOnExit() const { return SaveOnExit; }

    // Redraws the preview of all glyphs into Image1.
    void UpdatePreview();

    // Returns the cell the file and the preview cut glyphs to, as ComboCell shows it.
    CellMode Cell() const;
    // Returns the character codes the file and the preview hold, as ComboCodes shows them.
    GdCodeRange Codes() const;
    // Draws a face of the font file at path from now on instead of an installed face: the one
    // the user picks where the file holds several (a collection's fonts, a variable font's named
    // instances), bold and italic as that face is, changing nothing when the user cancels; throws
    // std::runtime_error naming the file when it holds no font FreeType can read.
    void OpenFontFile(const QString &path);
    // Opens path once the settings have been loaded: a .gdf is shown, any other file is used
    // as the font; a failure is reported then.
    void OpenAtStart(const QString &path);

    // Event handlers.
    void FormCreate();
    void FormActivate();
    void FormDestroy();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void FormResize();
    void TimerResizeTimer();

    // Closes the window as the user would, for a close nobody watches (a termination signal):
    // a window not yet activated loads its settings first, so saving them keeps what the file
    // held; the settings are saved now and a failure is reported on standard error, not in a
    // message box. Returns false when saving failed.
    bool closeQuietly();

    // Returns the path of the settings file (see SettingsPlaceFor): "settings.ini" beside a
    // portable copy, the user's ~/.config/Glyphorn/settings.ini for an installed one; empty when
    // settings are not kept (a process without a home folder, or a file in that place that holds
    // no settings, such as a font a link leads to).
    QString SettingsPath() const;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QPushButton *Button1;                     // "Generate fontfile"
    std::unique_ptr<TFontDialog> FontDialog1; // holds the selected font
    QPushButton *Button2;                     // "Choose font"
    QLabel *Label1;
    std::unique_ptr<TSaveDialog> SaveDialog1;
    TImage *Image1;       // the glyph preview
    StatusLine *Label2;   // status under the preview: face drawn, cell, file size
    QPushButton *Button3; // "Reset all settings to default"
    QTimer *TimerResize;  // turns a burst of resizes into one preview redraw

    std::string Chars; // the character set: the chosen codes, at first 32 to 255
    QString AppDir;    // folder of the executable, with a trailing separator
    bool Activated = false;
    bool SaveOnExit = true;
    bool foreignSettingsFile_ = false; // the file in the settings' place holds none: left alone
    Launcher launch_;                  // starts the program again after a reset

    // The rooms, owned by the window as its QObject children.
    WindowPlacement *placement_ = nullptr;
    FontChoice *fontChoice_ = nullptr; // the tool row: font file, encoding, smoothing, cell
    PreviewPane *preview_ = nullptr;
    GenerateFlow *generate_ = nullptr;
    GdFontView *gdFontView_ = nullptr; // a .gdf shown instead of the rendered font

    void createControls();
    void connectHandlers();
    // Lays the controls out in rows and gives the window its design and smallest sizes.
    void layoutControls();
    int scaled(int designPixels) const;
    // Turns the controls that change the font or the file off while a file is written.
    void setGenerating(bool generating);
    // Returns the file a drag carries that the window can open now, or an empty string.
    QString droppable(const QMimeData *data) const;
    void openDropped(const QString &path);
    void LoadSettings();
    void SaveSettings();
    WindowSettings currentSettings() const;

    QString openAtStart_; // a file to open once the settings are loaded
    double scale_ = 1.0;
};
