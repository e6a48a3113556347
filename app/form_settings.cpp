// Loading and saving the window's settings in "settings.ini".
#include "unit1.h"

#include "ini_file.h"

#include <QFile>

#include <cstdint>
#include <string>

namespace {

constexpr char kFont[] = "Font";
constexpr char kWindow[] = "Window";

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
    font.SetSize(ini.readInteger(kFont, "Size", font.Size()));
    for (const StyleKey &flag : kStyleKeys)
        font.Style.Set(flag.style, ini.readBool(kFont, flag.key, font.Style.Contains(flag.style)));
    font.Color = ini.readInteger(kFont, "Color", font.Color);
    // A number outside the charset range names no charset and leaves the current one.
    const std::int32_t charset = ini.readInteger(kFont, "Charset", font.Charset);
    if (charset >= 0 && charset <= 255)
        font.Charset = static_cast<TFontCharset>(charset);

    // Position and size are the outer bounds; resize() takes the client size, so the frame is
    // taken off first. The minimum size still applies.
    move(ini.readInteger(kWindow, "Left", pos().x()), pos().y());
    move(pos().x(), ini.readInteger(kWindow, "Top", pos().y()));
    const QSize frame = frameGeometry().size() - size();
    resize(ini.readInteger(kWindow, "Width", frameGeometry().width()) - frame.width(), height());
    resize(width(), ini.readInteger(kWindow, "Height", frameGeometry().height()) - frame.height());

    const std::string state = ini.readString(kWindow, "WindowState", "");
    if (state == "Maximized")
        setWindowState(Qt::WindowMaximized);
    else if (state == "Minimized")
        setWindowState(Qt::WindowMinimized);
    else if (state == "Normal")
        setWindowState(Qt::WindowNoState);
}

void TForm1::SaveSettings() {
    IniFile ini = settingsFile(SettingsPath());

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
    // A window minimized from the maximized state counts as minimized.
    ini.writeString(kWindow, "WindowState",
                    isMinimized()   ? "Minimized"
                    : isMaximized() ? "Maximized"
                                    : "Normal");
    ini.save();
}
