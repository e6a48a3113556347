#include "fixture_font.h"

#include <QFontDatabase>
#include <QString>

TFont FixtureFont(int pixelSize) {
    TFont font;
    font.SetName("Glyphorn Fixture");
    font.SetHeight(-pixelSize);
    font.Style = {};
    font.Color = clBlack;
    font.Charset = ANSI_CHARSET;
    return font;
}

GlyphCell ExpectedFixtureCell(char32_t cp, int pixelSize, int width, int height) {
    GlyphCell cell(static_cast<std::size_t>(width) * height, 0);
    const int unit = pixelSize / 10; // pixels per 100 font units
    const int ascent = 8 * unit;
    auto fill = [&](int x0, int x1, int y0, int y1) { // pixel columns [x0, x1), rows [y0, y1)
        for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(width, x1); ++x)
                cell[y * width + x] = 1;
    };
    const bool mapped = (cp >= 0x21 && cp <= 0x7E) || (cp >= 0xC0 && cp <= 0xFF);
    if (cp == U'W')
        fill(0, 8 * unit, 0, 10 * unit);
    else if (mapped)
        fill(unit, unit * (1 + (cp % 4) + 1), ascent - unit * ((cp % 8) + 1), ascent);
    return cell;
}

bool LoadFixtureFont() {
    return QFontDatabase::addApplicationFont(
               QStringLiteral(GLYPHORN_FIXTURE_DIR "/GlyphornFixture.ttf")) >= 0;
}
