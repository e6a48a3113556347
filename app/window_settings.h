// The window's settings file: where it lives, and the values the window keeps in it, each read
// with its default and kept within the values the window can take.
#pragma once

#include "gdfont/gd_font_file.h"
#include "graphics/font.h"

#include <QString>

#include <cstdint>
#include <optional>

class IniFile;

// A whole number kept in the settings file and the values it may take; a stored number outside
// them counts as missing.
struct StoredRange {
    const char *section;
    const char *key;
    std::int32_t min;
    std::int32_t max;
};

// The font size in points: 0 gives no pixels, and far above the largest cell GD loads the pixel
// height overflows.
inline constexpr StoredRange kStoredSize{"Font", "Size", 1, kMaxPoints};
// The font's charset, a byte.
inline constexpr StoredRange kStoredCharset{"Font", "Charset", 0, 255};
// The even cell's width in pixels, 0 for the face's typical width; as wide as the widest glyph
// drawn.
inline constexpr StoredRange kStoredCellWidth{"Font", "CellWidth", 0, 5000};
// Smooth glyphs' least coverage that is ink, 1 to 255, or 0 for any coverage.
inline constexpr StoredRange kStoredThreshold{"Font", "Threshold", 0, 255};
// The preview's zoom, 1x to 8x.
inline constexpr StoredRange kStoredZoom{"Preview", "Zoom", 1, 8};

// Returns the number stored under range's key when it lies in the range, otherwise nothing.
std::optional<std::int32_t> ReadInRange(const IniFile &ini, const StoredRange &range);

// The window's outer bounds as the file holds them (any 32-bit values); nothing for a key the
// file lacks or cannot be read, for which the window's own size, or a centred position, stands.
struct StoredBounds {
    std::optional<std::int32_t> left, top, width, height;
};

// What the window keeps between runs.
struct WindowSettings {
    TFont font;
    CellChoice cell = kDefaultCellMode;
    GdCodeRange codes; // the character codes the file holds
    int zoom = 1;
    QString zoomOut; // a zoom below 1x by name ("1/2x", "1/4x", "Fit"), or empty
    bool grid = true;
    QString sample;
    QString saveFolder; // where the save dialog opens
    // The outer bounds: after loading, those stored, or nothing when none is stored.
    std::optional<StoredBounds> bounds;
    // Whether the window is maximized; after loading, nothing when no state is stored.
    std::optional<bool> maximized;
    // The outer bounds the window has when neither maximized nor minimized ("NormalLeft"...), so
    // that a window closed maximized gets its own size back; nothing when none is stored.
    std::optional<StoredBounds> normalBounds;
    // After loading: why the stored font file is not drawn, or empty.
    QString fontFileNote;
    // After loading: why no settings are kept, as the file at the path holds none (a font, say),
    // or empty. Nothing else is then read from it.
    QString foreignFileNote;
};

// Deletes the settings file at path (a link itself, not what it points to); nothing where path
// is empty (settings are not kept) or there is no file. Throws std::runtime_error naming the
// file and the reason when it cannot be deleted.
void RemoveSettingsFile(const QString &path);

// Reads the settings file at path. The font, the save folder and the bounds keep the value in
// current where the file holds none the window can take; the options and the sample text then
// take their own defaults (the best hinting, smooth off with no threshold, whole cell, codes
// 32-255, 1x, grid on, defaultSample).
WindowSettings LoadWindowSettings(const QString &path, const WindowSettings &current,
                                  const QString &defaultSample);

// Writes settings as the file at path; the save folder is left out when it is firstSaveFolder.
// Throws fileio::FileError naming the file when it cannot be written.
void SaveWindowSettings(const QString &path, const WindowSettings &settings,
                        const QString &firstSaveFolder);

// Where the settings file is, or why there is none.
struct SettingsPlace {
    QString path;               // settings.ini; empty when settings are not kept
    QString whyNone;            // when path is empty, a short line for the user saying why
    bool besideProgram = false; // the file of a portable copy, next to it
};

// Returns where a program in appDir (with a trailing separator) keeps its settings. An installed
// copy, one in <prefix>/bin with glyphorn.desktop in <prefix>/share/applications as every install
// (`cmake --install`, the package) leaves them, keeps them in the user's configuration folder
// (~/.config/Glyphorn), whoever runs it. A portable copy, in any other folder, keeps
// "settings.ini" beside itself when its folder is writable or already holds one, otherwise in the
// user's folder. A process without a home folder keeps none, nor does root in another user's.
SettingsPlace SettingsPlaceFor(const QString &appDir);

// Returns the folder the save dialog opens in when none is stored: the user's documents folder,
// else the home folder, else the working folder, never the program's folder appDir; the root of
// the file system when none of them will do.
QString FirstSaveFolder(const QString &appDir);
