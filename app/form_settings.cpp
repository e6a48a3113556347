// Loading and saving the window's settings in "settings.ini".
#include "unit1.h"

#include "charset.h"
#include "font_face.h"
#include "graphics_error.h"
#include "ini_file.h"
#include "window_placement.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QScreen>
#include <QSpinBox>

#include <algorithm>
#include <iterator>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr char kFont[] = "Font";
// The sizes a stored font may have, in points: 0 gives no pixels, and far above the largest
// cell GD loads the pixel height overflows.
constexpr int kMinPoints = 1;
constexpr int kMaxPoints = 3750;
constexpr char kWindow[] = "Window";
constexpr char kSave[] = "Save";
constexpr char kPreview[] = "Preview";

// The style flags in the order they are stored.
struct StyleKey {
    const char *key;
    TFontStyle style;
};
constexpr StyleKey kStyleKeys[] = {
    {"Bold", fsBold}, {"Italic", fsItalic}, {"Underline", fsUnderline}, {"Strikeout", fsStrikeOut}};

// Returns the settings file of the window at its path in the file system's encoding.
IniFile settingsFile(const QString &path) {
    return IniFile(QFile::encodeName(path).toStdString());
}

// Returns text as a value that reads back as text: reading takes off blanks at the ends and one
// pair of surrounding quotes, so text that starts or ends with either is put in quotes.
std::string verbatimValue(const std::string &text) {
    const auto loose = [](char c) {
        return std::string_view(" \t\v\f\"'").find(c) != std::string_view::npos;
    };
    if (!text.empty() && (loose(text.front()) || loose(text.back())))
        return '"' + text + '"';
    return text;
}

// How long after the window is restored a frame from the window manager is waited for.
constexpr int kFrameWaitMs = 10000;

// Returns the space the frame adds around the client area of window on each side.
QMargins frameMargins(const QWidget &window) {
    const QRect outer = window.frameGeometry();
    const QRect inner = window.geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

// Returns the outer bounds of window to store: the current ones, or for a minimized window
// those it has when restored.
QRect storedBounds(const QWidget &window) {
    if (!window.isMinimized())
        return window.frameGeometry();
    return window.normalGeometry().marginsAdded(frameMargins(window));
}

} // namespace

void TForm1::LoadSettings() {
    const IniFile ini = settingsFile(SettingsPath());

    TFont &font = FontDialog1->Font;
    font.SetName(ini.readString(kFont, "Name", font.Name()));
    // A size outside what the font engine can draw is not a size: the current one stays.
    const std::int32_t points = ini.readInteger(kFont, "Size", font.Size());
    if (points >= kMinPoints && points <= kMaxPoints)
        font.SetSize(points);
    for (const StyleKey &flag : kStyleKeys)
        font.Style.Set(flag.style, ini.readBool(kFont, flag.key, font.Style.Contains(flag.style)));
    font.Color = ini.readInteger(kFont, "Color", font.Color);
    // A number outside the charset range names no charset and leaves the current one.
    const std::int32_t charset = ini.readInteger(kFont, "Charset", font.Charset);
    if (charset >= 0 && charset <= 255)
        font.Charset = static_cast<TFontCharset>(charset);

    loadOptions(ini);

    const QString folder =
        QString::fromStdString(ini.readString(kSave, "Folder", saveFolder_.toStdString()));
    if (QFileInfo(folder).isDir())
        saveFolder_ = folder;

    // Position and size are the outer bounds, kept on the screen the window opens on.
    const char *const boundsKeys[] = {"Left", "Top", "Width", "Height"};
    const bool boundsStored =
        std::any_of(std::begin(boundsKeys), std::end(boundsKeys),
                    [&ini](const char *key) { return !ini.readString(kWindow, key, "").empty(); });
    if (boundsStored) {
        const QRect current = frameGeometry();
        const QRect available = screen() ? screen()->availableGeometry() : current;
        restoreOuterBounds(FitOnScreen(ini.readInteger(kWindow, "Left", current.x()),
                                       ini.readInteger(kWindow, "Top", current.y()),
                                       ini.readInteger(kWindow, "Width", current.width()),
                                       ini.readInteger(kWindow, "Height", current.height()),
                                       available, minimumSize() + (current.size() - size())));
    }

    // A window that opened minimized would be nowhere to be seen: it opens normal, as any
    // program started anew does.
    const std::string state = ini.readString(kWindow, "WindowState", "");
    if (state == "Maximized")
        setWindowState(Qt::WindowMaximized);
    else if (state == "Minimized" || state == "Normal")
        setWindowState(Qt::WindowNoState);
}

void TForm1::loadOptions(const IniFile &ini) {
    TFont &font = FontDialog1->Font;
    // A font file that is gone, or holds no font any more, leaves the installed face, and a note
    // says so.
    const std::string file = ini.readString(kFont, "File", "");
    if (!file.empty()) {
        const QString path = QFile::decodeName(QByteArray::fromStdString(file));
        std::vector<FontFace> faces;
        if (QFileInfo(path).isFile()) {
            try {
                faces = FacesInFile(file);
            } catch (const GraphicsError &) {
                faces.clear();
            }
        }
        const int index = ini.readInteger(kFont, "FaceIndex", 0);
        if (!faces.empty()) {
            font.FontFile = file;
            font.FaceIndex = faces.front().Index;
            for (const FontFace &face : faces)
                if (face.Index == index)
                    font.FaceIndex = index;
        } else {
            fontFileNote_ = QStringLiteral("Font file %1 %2, the installed face is drawn")
                                .arg(QDir::toNativeSeparators(path),
                                     QFileInfo(path).isFile()
                                         ? QStringLiteral("holds no font this program can read")
                                         : QStringLiteral("not found"));
        }
    }
    // Only a code page of the encoding list counts; anything else is taken from the script.
    const std::string page = ini.readString(kFont, "Encoding", "");
    font.CodePage.clear();
    for (const std::string &known : EightBitCodePages())
        if (QString::fromStdString(known).compare(QString::fromStdString(page),
                                                  Qt::CaseInsensitive) == 0)
            font.CodePage = known;
    font.Smooth = ini.readBool(kFont, "Smooth", false);
    CellMode cell = CellMode::Whole;
    if (!CellModeNamed(ini.readString(kFont, "Cell", "whole"), cell))
        cell = CellMode::Whole;
    std::int32_t zoom = ini.readInteger(kPreview, "Zoom", 1);
    if (zoom < 1 || zoom > TImage::kMaxZoom)
        zoom = 1;
    const bool grid = ini.readBool(kPreview, "Grid", true);
    showOptions(cell, zoom, grid);
    const QSignalBlocker blocker(EditSample);
    EditSample->setText(
        QString::fromStdString(ini.readString(kPreview, "Sample", DefaultSample().toStdString())));
}

void TForm1::restoreOuterBounds(const QRect &outer) {
    // A window manager's frame is known only some time after the window is mapped, and no event
    // tells when: look for it for a while and apply the bounds again once it has come.
    restoredBounds_ = outer;
    frameWatchClock_.start();
    frameWatch_.start();
    applyRestoredBounds();
}

void TForm1::applyRestoredBounds() {
    appliedFrame_ = frameMargins(*this);
    setGeometry(restoredBounds_->marginsRemoved(appliedFrame_));
}

void TForm1::keepRestoredBounds() {
    if (!restoredBounds_) {
        frameWatch_.stop();
        return;
    }
    if (windowState() == Qt::WindowNoState && frameMargins(*this) != appliedFrame_)
        applyRestoredBounds();
    // Once the frame has come, or after waiting long enough for one, the bounds are the user's.
    if (!appliedFrame_.isNull() || frameWatchClock_.elapsed() > kFrameWaitMs) {
        frameWatch_.stop();
        restoredBounds_.reset();
    }
}

void TForm1::SaveSettings() {
    const QString path = SettingsPath();
    // The user's configuration folder may not exist yet.
    if (!settingsBesideProgram())
        QDir().mkpath(QFileInfo(path).absolutePath());
    IniFile ini = settingsFile(path);

    const TFont &font = FontDialog1->Font;
    ini.writeString(kFont, "Name", font.Name());
    ini.writeInteger(kFont, "Size", font.Size());
    for (const StyleKey &flag : kStyleKeys)
        ini.writeBool(kFont, flag.key, font.Style.Contains(flag.style));
    ini.writeInteger(kFont, "Color", font.Color);
    ini.writeInteger(kFont, "Charset", font.Charset);

    const QRect bounds = storedBounds(*this);
    ini.writeInteger(kWindow, "Left", bounds.x());
    ini.writeInteger(kWindow, "Top", bounds.y());
    ini.writeInteger(kWindow, "Width", bounds.width());
    ini.writeInteger(kWindow, "Height", bounds.height());
    // Minimizing is the user's doing (the program never minimizes itself) and leaves the
    // window's own state as it was: normal, or maximized.
    ini.writeString(kWindow, "WindowState", isMaximized() ? "Maximized" : "Normal");
    // The program's folder is where the dialog opens anyway.
    if (QDir(saveFolder_) != QDir(AppDir))
        ini.writeString(kSave, "Folder", saveFolder_.toStdString());

    ini.writeString(kFont, "File", font.FontFile);
    if (!font.FontFile.empty())
        ini.writeInteger(kFont, "FaceIndex", font.FaceIndex);
    ini.writeString(kFont, "Encoding", font.CodePage);
    ini.writeBool(kFont, "Smooth", font.Smooth);
    ini.writeString(kFont, "Cell", CellModeName(Cell()));
    ini.writeInteger(kPreview, "Zoom", SpinZoom->value());
    ini.writeBool(kPreview, "Grid", CheckGrid->isChecked());
    ini.writeString(kPreview, "Sample", verbatimValue(EditSample->text().toStdString()));
    ini.save();
}
