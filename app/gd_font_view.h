// A GD font file shown in the preview instead of a rendered font: opened with "Open GD font..."
// or dropped on the window, drawn from its own bytes and described on the line under the
// preview. The file is only ever read.
#pragma once

#include "gdfont/gd_font_file.h"
#include "gdfont/gd_font_reader.h"
#include "gdfont/preview.h"
#include "graphics/canvas.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class StatusLine;
class QMimeData;
class QPushButton;
class QWidget;

class GdFontView : public QObject {
    Q_OBJECT
public:
    // Creates the "Open GD font..." button (object name "OpenGdFont") as a child of window
    // (which passes a .gdf dropped on it to Open); while a file is shown, statusLine (the line
    // under the preview, owned by window) describes it. shownChanged is called after a file has
    // been opened or closed.
    GdFontView(QWidget *window, StatusLine *statusLine, std::function<void()> shownChanged);

    QPushButton *OpenButton() const { return openButton_; }

    // Returns true while a file is shown.
    bool IsOpen() const { return font_.has_value(); }

    // Reads the file at path and shows as much of it as can be read, also when GD's loaders
    // refuse it; throws GdFontError naming the file when it cannot be read at all, and then
    // keeps showing what it showed.
    void Open(const QString &path);
    // Stops showing a file, so the preview renders the chosen font again.
    void Close();

    // Draws the shown file's glyphs into bitmap in the preview's grid with ink of color; returns
    // the file's cell. Only while IsOpen().
    // With columns above 0 the glyphs are laid out in that many columns; origin is the point of
    // the whole picture bitmap shows.
    CellSize Draw(TBitmap &bitmap, TColor color, int columns = 0,
                  const PreviewOrigin &origin = {}) const;
    // Returns the glyphs of the file shown. Only while IsOpen().
    const GdFont &Shown() const { return *font_; }

    // Asks for a .gdf file and opens it; cancelling changes nothing.
    void OpenClick();

    // Returns the first local file among data's URLs whose name ends in ".gdf" in any letter
    // case, or an empty string.
    static QString DroppedGdFont(const QMimeData *data);

private:
    QWidget *window_;
    QPushButton *openButton_;
    StatusLine *statusLine_;
    std::function<void()> shownChanged_;
    std::optional<GdFont> font_; // the glyphs that could be read
};
