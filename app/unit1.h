// The main window: choose a font, see its glyphs, write the font file, reset the settings.
#pragma once

#include "font_dialog.h"
#include "gd_font_view.h"
#include "image.h"
#include "save_dialog.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

class QLabel;
class QPushButton;
class QTimer;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    // Starts a program: its executable's full path and the working directory.
    using Launcher = std::function<void(const QString &program, const QString &workingDir)>;

    // Creates the window; appDir is the folder of "settings.ini" and the program (empty: the
    // executable's folder).
    explicit TForm1(const QString &appDir = QString(), QWidget *parent = nullptr);
    // Writes the settings unless a reset asked not to.
    ~TForm1() override;

    QPushButton *Button1;                     // "Generate fontfile"
    std::unique_ptr<TFontDialog> FontDialog1; // holds the selected font
    QPushButton *Button2;                     // "Choose font"
    QLabel *Label1;
    std::unique_ptr<TSaveDialog> SaveDialog1;
    TImage *Image1;       // the glyph preview
    QPushButton *Button3; // "Reset all settings to default"
    QTimer *TimerResize;  // turns a burst of resizes into one preview redraw

    std::string Chars; // the character set, codes 32 to 255
    QString AppDir;    // folder of the executable, with a trailing separator
    bool Activated = false;
    bool SaveOnExit = true;

    // Starts the program again after a reset; replaceable so tests start nothing.
    Launcher Launch;

    // Redraws the preview of all glyphs into Image1.
    void UpdatePreview();

    // Event handlers.
    void FormCreate();
    void FormActivate();
    void FormDestroy();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void FormResize();
    void TimerResizeTimer();

    // Returns the path of the settings file.
    QString SettingsPath() const;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void createControls();
    void connectHandlers();
    void layoutControls();
    int scaled(int designPixels) const;
    void LoadSettings();
    void SaveSettings();

    GdFontView *gdFontView_ = nullptr; // a .gdf shown instead of the rendered font
    double scale_ = 1.0;
    bool centred_ = false;
};
