// The preview pane: the glyphs drawn into Image1 at a zoom, with a pixel grid, scrolled where
// they do not fit, the sample line under them, and the status line describing what is drawn.
#pragma once

#include "app/gd_font_view.h"
#include "app/glyph_grid.h"
#include "app/image.h"
#include "app/zoom_field.h"
#include "gdfont/gd_font_file.h"
#include "gdfont/preview.h"
#include "graphics/font.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <string>

class QCheckBox;
class StatusLine;
class QLineEdit;
class QSpinBox;
class QWidget;

class PreviewPane : public QObject {
public:
    // Creates the zoom box ("SpinZoom"), the grid box ("CheckGrid") and the sample text
    // ("EditSample") as children of window, whose Image1 and status line (both owned by window)
    // the pane draws into and describes; redraw is called whenever the picture must be drawn
    // again (an option changed, or the part in view was not drawn).
    PreviewPane(QWidget &window, TImage &image, StatusLine &statusLine,
                std::function<void()> redraw);

    // Returns the sample text the window starts with.
    static QString DefaultSample();

    QSpinBox *ZoomBox() const { return zoom_; }
    QCheckBox *GridBox() const { return grid_; }
    QLineEdit *SampleEdit() const { return sample_; }

    // Returns the zoom from 1x on (1 to 8; 1 below 1x), the zoom below 1x by name ("1/2x",
    // "1/4x", "Fit"; empty from 1x on), whether the grid is on, and the sample text.
    int Zoom() const;
    QString ZoomOut() const;
    bool Grid() const;
    QString Sample() const;
    // Shows zoom (or zoomOut, a zoom below 1x by name, where it is one), grid and sample in their
    // controls without asking for a redraw.
    void ShowOptions(int zoom, const QString &zoomOut, bool grid, const QString &sample);

    // Draws the glyphs of chars (the characters of codes) in font cut to cell, or the .gdf view
    // shows when it is open, with the sample line above them as GD draws it with that file;
    // fontFileNote is put before the status (FontChoice::Note; empty: nothing to say). Throws
    // why it cannot draw, but not twice in a row for the same font and reason.
    void Draw(const TFont &font, const std::string &chars, const CellChoice &cell,
              const GdCodeRange &codes, const GdFontView &view, const QString &fontFileNote);

private:
    void draw(const TFont &font, const std::string &chars, const CellChoice &cell,
              const GdCodeRange &codes, const GdFontView &view, const QString &fontFileNote);
    // Notes the glyph under the zoom's anchor, shows the picture at zoom and draws it.
    void setZoom(int zoom);
    // Once the picture is drawn at a new zoom: brings the glyph that was under the anchor back
    // under it where the glyphs moved (a shrink lays them out anew), and where the view then
    // shows no ink, scrolls the nearest glyph that has some under the anchor: found in glyphs,
    // the file's glyphs, where given, else in the part of the picture drawn.
    void keepGlyphInView(const GdFont *glyphs);
    // Shows the picture at the zoom box's value (Fit's factor is set when drawing).
    void showZoom(int value);
    // Returns the shrink factor the picture is laid out and shown at (1 from 1x on), Fit's for
    // count glyphs in cell with a sample of sampleLength, and shows the picture at it.
    double shrinkFor(const CellSize &cell, int count, int sampleLength);
    void connectControls();
    // Asks for a redraw when the part in view was not drawn.
    void viewMoved();
    // Describes the glyph at the picture pixel at on the status line: its code, the character
    // it stands for in the code page, and that character's Unicode number.
    void describeGlyphAt(QPoint at);
    void showStatus(const TFont &font, const CellSize &cell, const GdCodeRange &codes,
                    const QString &fontFileNote);
    void showSampleNote(const TFont &font, const GdSampleText &sample);
    // Returns the glyphs the file for font would hold, for the sample line, or nullptr (saying
    // why in sampleLeftOut_) when it cannot be written or is too large to draw from; kept until
    // the font, cell or codes change.
    const GdFont *sampleGlyphs(const TFont &font, const CellChoice &choice,
                               const GdCodeRange &codes, const CellSize &cell);

    QWidget &window_;
    TImage &image_;
    StatusLine &status_;
    std::function<void()> redraw_;
    ZoomField *zoom_;
    QCheckBox *grid_;
    QLineEdit *sample_;
    std::optional<GdFont> sampleGlyphs_;
    QString sampleError_;   // why sampleGlyphs_ could not be drawn, for the font kept
    QString sampleLeftOut_; // why the sample line is not drawn now (empty: it is)
    TFont sampleFont_;
    CellChoice sampleCell_ = CellMode::Whole;
    GdCodeRange sampleCodes_;
    std::string lastError_; // why the last picture could not be drawn, or empty
    TFont lastFailed_;      // and for which font
    // What the picture shows, for the glyph under the pointer and the ink a zoom keeps in view.
    GlyphGrid shown_;
    int shownFirst_ = 0;  // the code of the first glyph
    QRgb shownPaper_ = 0; // the colour of paper, as the picture's pixels hold it
    // What a zoom keeps in view, from before it until the picture is drawn at it: the anchor
    // (a point of the view in device pixels), the glyph under it (-1: none) and the point of
    // that glyph's cell there, in the grid of then.
    struct ZoomKeep {
        QPoint anchor;
        int glyph = -1;
        QPointF within;
        GlyphGrid grid;
    };
    std::optional<ZoomKeep> keep_;
    std::string shownPage_; // the code page the codes stand for
};
