#include "app/window_settings.h"

#include "app/folder_access.h"
#include "app/font_file_faces.h"
#include "app/user_settings_file.h"
#include "graphics/charset.h"
#include "settings/ini_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr char kFont[] = "Font";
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

// Returns the settings file at path in the file system's encoding.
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

// Returns the stored style name as the family spells it, or an empty string (the regular face, or
// bold and italic as the flags say) when the family is not installed or has no such style.
std::string storedStyle(const IniFile &ini, const std::string &family) {
    const QString stored = QString::fromStdString(ini.readString(kFont, "Style", ""));
    if (stored.isEmpty())
        return {};
    for (const std::string &style : InstalledStyles(family))
        if (QString::fromStdString(style).compare(stored, Qt::CaseInsensitive) == 0)
            return style;
    return {};
}

void loadFont(const IniFile &ini, TFont &font) {
    font.SetName(ini.readString(kFont, "Name", font.Name()));
    // A size outside what the font engine can draw is not a size: the current one stays.
    if (const auto points = ReadInRange(ini, kStoredSize))
        font.SetSize(*points);
    for (const StyleKey &flag : kStyleKeys)
        font.Style.Set(flag.style, ini.readBool(kFont, flag.key, font.Style.Contains(flag.style)));
    font.Color = ini.readInteger(kFont, "Color", font.Color);
    // A number outside the charset range names no charset and leaves the current one.
    if (const auto charset = ReadInRange(ini, kStoredCharset))
        font.Charset = static_cast<TFontCharset>(*charset);
    font.StyleName = storedStyle(ini, font.Name());
}

// Takes the stored font file when it still holds a font; otherwise returns why it is not drawn.
QString loadFontFile(const IniFile &ini, TFont &font) {
    const std::string file = ini.readString(kFont, "File", "");
    if (file.empty())
        return QString();
    std::vector<FontFace> faces;
    try {
        faces = FontFileFaces(QFile::decodeName(QByteArray::fromStdString(file)));
    } catch (const std::exception &e) {
        QString why = QString::fromStdString(e.what());
        if (why.endsWith(QLatin1Char('.')))
            why.chop(1);
        return why + QStringLiteral("; the installed face is drawn");
    }
    const int index = ini.readInteger(kFont, "FaceIndex", 0);
    // The face index says which style of the file is drawn.
    font.StyleName.clear();
    font.FontFile = file;
    font.FaceIndex = faces.front().Index;
    for (const FontFace &face : faces)
        if (face.Index == index)
            font.FaceIndex = index;
    return QString();
}

// Returns the codes "FIRST-LAST" names, each from 0 to 255 and FIRST not above LAST, or the
// default codes for anything else.
GdCodeRange storedCodes(const std::string &text) {
    const QStringList ends = QString::fromStdString(text).split(QLatin1Char('-'));
    bool firstOk = false, lastOk = false;
    const int first = ends.size() == 2 ? ends[0].trimmed().toInt(&firstOk) : 0;
    const int last = ends.size() == 2 ? ends[1].trimmed().toInt(&lastOk) : 0;
    if (!firstOk || !lastOk || first < 0 || last > 255 || first > last)
        return {};
    return {first, last};
}

void loadOptions(const IniFile &ini, WindowSettings &settings, const QString &defaultSample) {
    TFont &font = settings.font;
    // Only a code page of the encoding list counts; anything else is taken from the script.
    const std::string page = ini.readString(kFont, "Encoding", "");
    font.CodePage.clear();
    for (const std::string &known : EightBitCodePages())
        if (QString::fromStdString(known).compare(QString::fromStdString(page),
                                                  Qt::CaseInsensitive) == 0)
            font.CodePage = known;
    if (!HintingNamed(ini.readString(kFont, "Hinting", "best"), font.Hinting))
        font.Hinting = THinting::Best;
    font.Smooth = ini.readBool(kFont, "Smooth", false);
    font.Threshold = ReadInRange(ini, kStoredThreshold).value_or(0);
    if (!CellModeNamed(ini.readString(kFont, "Cell", CellModeName(kDefaultCellMode)),
                       settings.cell.Mode))
        settings.cell.Mode = kDefaultCellMode;
    settings.cell.Width =
        settings.cell.Mode == CellMode::Even ? ReadInRange(ini, kStoredCellWidth).value_or(0) : 0;
    settings.codes = storedCodes(ini.readString(kFont, "Codes", ""));
    settings.zoom = ReadInRange(ini, kStoredZoom).value_or(1);
    // Kept beside Zoom, which stays a whole zoom: a reader that knows only Zoom opens at 1x.
    settings.zoomOut = QString::fromStdString(ini.readString(kPreview, "ZoomOut", ""));
    settings.grid = ini.readBool(kPreview, "Grid", true);
    settings.sample =
        QString::fromStdString(ini.readString(kPreview, "Sample", defaultSample.toStdString()));
}

// Returns the integer stored under key of [Window], or nothing where it is missing or cannot be
// read (two defaults that differ tell a number read from one that is not there).
std::optional<std::int32_t> storedInteger(const IniFile &ini, const std::string &key) {
    const std::int32_t read = ini.readInteger(kWindow, key, 0);
    return read == ini.readInteger(kWindow, key, 1) ? std::optional<std::int32_t>(read)
                                                    : std::nullopt;
}

// Returns the bounds stored under the keys prefix + Left, Top, Width, Height, or nothing where
// none of them can be read.
std::optional<StoredBounds> storedBounds(const IniFile &ini, const std::string &prefix) {
    const StoredBounds bounds{
        storedInteger(ini, prefix + "Left"), storedInteger(ini, prefix + "Top"),
        storedInteger(ini, prefix + "Width"), storedInteger(ini, prefix + "Height")};
    if (!bounds.left && !bounds.top && !bounds.width && !bounds.height)
        return std::nullopt;
    return bounds;
}

void loadPlacement(const IniFile &ini, WindowSettings &settings) {
    settings.bounds = storedBounds(ini, "");
    settings.normalBounds = storedBounds(ini, "Normal");
    // A window that opened minimized would be nowhere to be seen: it opens normal, as any
    // program started anew does.
    const std::string state = ini.readString(kWindow, "WindowState", "");
    settings.maximized.reset();
    if (state == "Maximized")
        settings.maximized = true;
    else if (state == "Minimized" || state == "Normal")
        settings.maximized = false;
}

} // namespace

std::optional<std::int32_t> ReadInRange(const IniFile &ini, const StoredRange &range) {
    // A value outside every range stands for a missing or unreadable one.
    constexpr std::int32_t kNone = INT32_MIN;
    static_assert(kStoredSize.min > kNone && kStoredCharset.min > kNone && kStoredZoom.min > kNone);
    const std::int32_t value = ini.readInteger(range.section, range.key, kNone);
    if (value < range.min || value > range.max)
        return std::nullopt;
    return value;
}

WindowSettings LoadWindowSettings(const QString &path, const WindowSettings &current,
                                  const QString &defaultSample) {
    const IniFile ini = settingsFile(path);
    WindowSettings settings = current;
    if (!ini.whyNoSettings().empty()) {
        settings.foreignFileNote =
            QStringLiteral("No settings are kept in \"%1\": %2")
                .arg(QDir::toNativeSeparators(path), QString::fromStdString(ini.whyNoSettings()));
        return settings;
    }
    loadFont(ini, settings.font);
    settings.fontFileNote = loadFontFile(ini, settings.font);
    loadOptions(ini, settings, defaultSample);
    const QString folder =
        QString::fromStdString(ini.readString(kSave, "Folder", settings.saveFolder.toStdString()));
    if (QFileInfo(folder).isDir())
        settings.saveFolder = folder;
    loadPlacement(ini, settings);
    return settings;
}

void RemoveSettingsFile(const QString &path) {
    QFile file(path);
    if (!path.isEmpty() && (file.exists() || QFileInfo(path).isSymLink()) && !file.remove())
        throw std::runtime_error(QStringLiteral("Cannot delete \"%1\": %2")
                                     .arg(QDir::toNativeSeparators(path), file.errorString())
                                     .toStdString());
}

void SaveWindowSettings(const QString &path, const WindowSettings &settings,
                        const QString &firstSaveFolder) {
    IniFile ini = settingsFile(path);
    const TFont &font = settings.font;
    ini.writeString(kFont, "Name", verbatimValue(font.Name()));
    ini.writeInteger(kFont, "Size", font.Size());
    for (const StyleKey &flag : kStyleKeys)
        ini.writeBool(kFont, flag.key, font.Style.Contains(flag.style));
    ini.writeInteger(kFont, "Color", font.Color);
    ini.writeInteger(kFont, "Charset", font.Charset);

    const StoredBounds bounds = settings.bounds.value_or(StoredBounds{});
    ini.writeInteger(kWindow, "Left", bounds.left.value_or(0));
    ini.writeInteger(kWindow, "Top", bounds.top.value_or(0));
    ini.writeInteger(kWindow, "Width", bounds.width.value_or(0));
    ini.writeInteger(kWindow, "Height", bounds.height.value_or(0));
    // Minimizing is the user's doing (the program never minimizes itself) and leaves the
    // window's own state as it was: normal, or maximized.
    ini.writeString(kWindow, "WindowState",
                    settings.maximized.value_or(false) ? "Maximized" : "Normal");
    // The folder the dialog opens in anyway is not pinned: it follows the user's documents folder
    // should that move.
    if (QDir(settings.saveFolder) != QDir(firstSaveFolder))
        ini.writeString(kSave, "Folder", settings.saveFolder.toStdString());

    ini.writeString(kFont, "File", font.FontFile);
    if (!font.FontFile.empty())
        ini.writeInteger(kFont, "FaceIndex", font.FaceIndex);
    ini.writeString(kFont, "Encoding", font.CodePage);
    ini.writeBool(kFont, "Smooth", font.Smooth);
    ini.writeString(kFont, "Cell", CellModeName(settings.cell.Mode));
    if (settings.cell.Mode == CellMode::Even)
        ini.writeInteger(kFont, "CellWidth", settings.cell.Width);
    ini.writeString(kFont, "Codes",
                    std::to_string(settings.codes.First) + '-' +
                        std::to_string(settings.codes.Last));
    ini.writeString(kFont, "Style", verbatimValue(font.StyleName));
    ini.writeString(kFont, "Hinting", HintingName(font.Hinting));
    // Kept while smoothing is off, as the window keeps it, for smoothing turned on again.
    ini.writeInteger(kFont, "Threshold", font.Threshold);
    ini.writeInteger(kPreview, "Zoom", settings.zoom);
    ini.writeBool(kPreview, "Grid", settings.grid);
    ini.writeString(kPreview, "Sample", verbatimValue(settings.sample.toStdString()));
    ini.writeString(kPreview, "ZoomOut", settings.zoomOut.toStdString());
    const StoredBounds normal = settings.normalBounds.value_or(bounds);
    ini.writeInteger(kWindow, "NormalLeft", normal.left.value_or(0));
    ini.writeInteger(kWindow, "NormalTop", normal.top.value_or(0));
    ini.writeInteger(kWindow, "NormalWidth", normal.width.value_or(0));
    ini.writeInteger(kWindow, "NormalHeight", normal.height.value_or(0));
    ini.save();
}

namespace {

// Returns true when the program in appDir is an installed copy.
bool isInstalledCopy(const QString &appDir) {
    // Every install, `cmake --install` to any prefix as well as the package, puts the program in
    // <prefix>/bin and its menu entry in <prefix>/share/applications; the build folder or an
    // unpacked copy has no such neighbour. The program's own path has its links resolved, so a
    // link to an installed program elsewhere changes nothing.
    const QDir bin(appDir);
    return bin.dirName() == QStringLiteral("bin") &&
           QFileInfo(bin.absoluteFilePath(QStringLiteral("../share/applications/glyphorn.desktop")))
               .isFile();
}

} // namespace

SettingsPlace SettingsPlaceFor(const QString &appDir) {
    if (!isInstalledCopy(appDir)) {
        const QString beside = appDir + QStringLiteral("settings.ini");
        const QFileInfo file(beside);
        if (file.exists() || file.isSymLink() || FolderIsWritable(appDir))
            return {beside, QString(), true};
    }
    // Whoever runs an installed copy, root included, keeps the settings of their own: a file
    // beside a shared program would be one user's choices imposed on all, or one nobody else
    // may write.
    const UserSettingsPlace user = UserSettingsFileOfUser();
    return {user.path, user.whyNone, false};
}

QString FirstSaveFolder(const QString &appDir) {
    const auto usable = [&appDir](const QString &folder) {
        return !folder.isEmpty() && QDir::isAbsolutePath(folder) && !QDir(folder).isRoot() &&
               QFileInfo(folder).isDir() && QDir(folder) != QDir(appDir);
    };
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (usable(documents))
        return QDir(documents).absolutePath();
    // Without a HOME, Qt names the root of the file system, which usable() turns down.
    if (usable(QDir::homePath()))
        return QDir::homePath();
    if (usable(QDir::currentPath()))
        return QDir::currentPath();
    return QDir::rootPath();
}
