/*
 * Builds the font objects the tests ask for and recomputes, from the rule the fixture fonts are
 * drawn by, which pixels a glyph must cover. rectangleOf gives a code point's rectangle in font
 * units, or none; ExpectedFixtureCell scales it to pixels and fills the part that lies in the
 * cell, so a drawn cell can be compared without reading a font. The font builders name a family
 * and open no file, while LoadFixtureFont registers the fixture files.
 */
#include "tests/fixture_font.h"

#include "graphics/test_hooks.h"

#include <QFontDatabase>
#include <QString>

#include <optional>

namespace {

struct Rect {
    int x0, y0, x1, y1; // font units, y up from the baseline
};

// Returns the rectangle of cp in face, as make_fixture_font.py draws it.
std::optional<Rect> rectangleOf(char32_t cp, FixtureFace face) {
    const bool ink = face == FixtureFace::Ink;
    if (ink) {
        switch (cp) {
        case 0xA1:
            return Rect{-200, 0, 100, 300};
        case 0xA2:
            return Rect{100, 500, 300, 1000};
        case 0xA3:
            return Rect{100, -400, 300, 0};
        case 0xA4:
            return Rect{100, 0, 1000, 200};
        }
    }
    if (cp == 0xAD)
        return Rect{100, 300, 500, 400};
    const bool mapped = (cp >= 0x21 && cp <= 0x7E) || (cp >= 0xC0 && cp <= 0xFF);
    if (!mapped)
        return std::nullopt;
    if (cp == U'W' && !ink)
        return Rect{0, -200, 800, 800};
    // For 'A' (65), 65 % 4 + 1 gives a width of 200, or 400 in Bold, and 65 % 8 + 1 a height of
    // 200.
    const int width = 100 * int(cp % 4 + 1) + (face == FixtureFace::Bold ? 200 : 0);
    return Rect{100, 0, 100 + width, 100 * int(cp % 8 + 1)};
}

} // namespace

TFont FixtureFont(int pixelSize) {
    TFont font;
    font.SetName("Glyphorn Fixture");
    font.SetHeight(-pixelSize);
    font.Style = {};
    font.Color = clBlack;
    font.Charset = ANSI_CHARSET;
    return font;
}

TFont FixtureInkFont(int pixelSize) {
    TFont font = FixtureFont(pixelSize);
    font.SetName("Glyphorn Fixture Ink");
    return font;
}

GlyphCell ExpectedFixtureCell(char32_t cp, int pixelSize, int width, int height, int x, int y,
                              FixtureFace face) {
    GlyphCell cell(static_cast<std::size_t>(width) * height, 0);
    const std::optional<Rect> r = rectangleOf(cp, face);
    if (!r)
        return cell;
    // Exact for pixel sizes that are multiples of 10, since every edge is a multiple of 100 units;
    // other sizes are cut toward zero.
    const auto px = [pixelSize](int units) { return units * pixelSize / 1000; };
    const int baseline = y + px(800);
    // Rows run downward while font units run up. 'A' at size 10 with x = y = 0 has its baseline at
    // 8 and fills rows 6 and 7, columns 1 and 2.
    for (int row = std::max(0, baseline - px(r->y1)); row < std::min(height, baseline - px(r->y0));
         ++row)
        for (int col = std::max(0, x + px(r->x0)); col < std::min(width, x + px(r->x1)); ++col)
            cell[static_cast<std::size_t>(row) * width + col] = 1;
    return cell;
}

bool LoadFixtureFont() {
    // The font dialog lists Qt's fonts; the drawing services find theirs through fontconfig.
    for (const char *file : {"GlyphornFixture.ttf", "GlyphornFixture-Bold.ttf",
                             "GlyphornFixtureInk.ttf", "GlyphornFixtureLong.ttf"}) {
        const std::string path = std::string(GLYPHORN_FIXTURE_DIR "/") + file;
        // The first failure ends the loop; fonts registered before it stay registered.
        if (QFontDatabase::addApplicationFont(QString::fromStdString(path)) < 0 ||
            !AddFontFile(path))
            return false;
    }
    return true;
}

TFont SystemFont(const char *name, int pixels, TFontStyles style) {
    TFont font;
    font.SetName(name);
    font.SetHeight(-pixels);
    font.Style = style;
    font.Color = clBlack;
    font.Charset = ANSI_CHARSET;
    return font;
}
