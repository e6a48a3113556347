// A glyph's coverage as the drawing services take it from FreeType: levels of grey for painting,
// or one bit a pixel where only the ink matters (glyphs too large to keep), and a glyph's ink
// handed out a band of rows at a time.
#include "graphics/canvas.h"
#include "graphics/font_face.h"
#include "graphics/glyph_bitmap.h"
#include "graphics/glyph_set.h"
#include "tests/fixture_font.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

struct FtDeleter {
    void operator()(FT_Library l) const { FT_Done_FreeType(l); }
    void operator()(FT_Face f) const { FT_Done_Face(f); }
};

// Returns box as "left,top-right,bottom", for comparing and printing.
std::string boxOf(const TRect &box) {
    return std::to_string(box.Left) + "," + std::to_string(box.Top) + "-" +
           std::to_string(box.Right) + "," + std::to_string(box.Bottom);
}

// Returns the ink of pixel (x, y) of g: a set bit, or a level that is not 0.
bool inkOf(const RenderedGlyph &g, int x, int y) {
    return g.Bits ? RenderedGlyph::BitSet(g.Row(y), x) : g.Row(y)[x] != 0;
}

} // namespace

// Each grey pixel mode FreeType gives, packed as it packs it, with a pitch wider than the row:
// taken as bits, a pixel is set exactly where its level (stretched to 0..255) reaches the
// threshold, any level for 0, and the bits past the width stay clear. Taken as levels, the same
// bitmap keeps them; the bitmap is taken as bits only when it has more pixels than allowed.
TEST(GlyphCoverage, GreyTakenAsBitsIsTheCoverageAtLeastTheThreshold) {
    // Levels 0..255 of one row of 19 pixels, 8 of them paper in a row (a byte of bits of paper).
    const std::vector<unsigned> row = {0, 1, 85, 127, 128, 170, 254, 255, 0, 0,
                                       0, 0, 0,  0,   0,   0,   255, 128, 1};
    const int width = static_cast<int>(row.size()), rows = 2, pitch = 4 * width + 3;
    const struct {
        const char *name;
        unsigned char mode;
        int bits; // bits a pixel: 2, 4, 8, or 32 for colour
    } modes[] = {{"8-bit grey", FT_PIXEL_MODE_GRAY, 8},
                 {"4-bit grey", FT_PIXEL_MODE_GRAY4, 4},
                 {"2-bit grey", FT_PIXEL_MODE_GRAY2, 2},
                 {"colour", FT_PIXEL_MODE_BGRA, 32}};
    for (const auto &m : modes) {
        // Row 0 as above, row 1 the same pixels in reverse; each level rounded to the mode's.
        const unsigned top = m.bits >= 8 ? 255 : (1u << m.bits) - 1;
        std::vector<unsigned char> buffer(static_cast<std::size_t>(pitch) * rows, 0);
        std::vector<unsigned> levels;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < width; ++x) {
                const unsigned level = row[y == 0 ? x : width - 1 - x];
                const unsigned stored = (level * top + 127) / 255;
                levels.push_back(stored * 255 / top);
                unsigned char *line = buffer.data() + y * pitch;
                if (m.bits == 32)
                    line[4 * x + 3] = static_cast<unsigned char>(stored);
                else if (m.bits == 8)
                    line[x] = static_cast<unsigned char>(stored);
                else
                    line[x * m.bits / 8] |=
                        static_cast<unsigned char>(stored << (8 - m.bits * (x % (8 / m.bits) + 1)));
            }
        FT_Bitmap bitmap{};
        bitmap.width = width;
        bitmap.rows = rows;
        bitmap.pitch = pitch;
        bitmap.buffer = buffer.data();
        bitmap.pixel_mode = m.mode;
        const std::size_t pixels = static_cast<std::size_t>(width) * rows;
        for (const int threshold : {0, 1, 128, 255}) {
            SCOPED_TRACE(std::string(m.name) + ", threshold " + std::to_string(threshold));
            RenderedGlyph kept, bits;
            takeCoverage(bitmap, kept, threshold, pixels);
            takeCoverage(bitmap, bits, threshold, pixels - 1);
            ASSERT_FALSE(kept.Bits);
            ASSERT_TRUE(bits.Bits);
            ASSERT_EQ(width, bits.Width);
            ASSERT_EQ(rows, bits.Height);
            ASSERT_EQ(pixels, kept.Coverage.size());
            ASSERT_EQ(static_cast<std::size_t>((width + 7) / 8) * rows, bits.Coverage.size());
            for (int y = 0; y < rows; ++y) {
                for (int x = 0; x < width; ++x) {
                    const unsigned level = levels[y * width + x];
                    EXPECT_EQ(level, kept.Row(y)[x]) << "pixel " << x << "," << y;
                    EXPECT_EQ(level >= unsigned(std::max(1, threshold)),
                              RenderedGlyph::BitSet(bits.Row(y), x))
                        << "pixel " << x << "," << y << " of level " << level;
                }
                for (int x = width; x < (width + 7) / 8 * 8; ++x)
                    EXPECT_FALSE(RenderedGlyph::BitSet(bits.Row(y), x)) << "past the width";
            }
        }
    }
}

// A glyph too large for its set to keep is rendered again whenever its ink is needed, then as
// bits: those hold exactly the pixels FreeType's own rendering inks at the threshold (any
// coverage for 0, its monochrome bitmap when crisp), where the levels of the same glyph are, and
// the ink box the set keeps for it is theirs.
TEST(GlyphCoverage, AGlyphTooLargeToKeepHasTheInkFreeTypeRenders) {
    FT_Library raw = nullptr;
    ASSERT_EQ(0, FT_Init_FreeType(&raw));
    std::unique_ptr<FT_LibraryRec_, FtDeleter> library(raw);
    const int pixels = 500; // a glyph of more than 256 x 256 pixels, which no set keeps
    const struct {
        const char *name;
        bool smooth;
        int threshold;
    } ways[] = {{"crisp", false, 0},
                {"smooth, any coverage", true, 0},
                {"smooth from 96/255", true, 96},
                {"smooth from 255/255", true, 255}};
    for (const auto &way : ways)
        for (const unsigned char ch : std::string("Wg")) {
            SCOPED_TRACE(std::string(way.name) + ", byte " + std::to_string(ch));
            TFont font = SystemFont("DejaVu Sans", pixels);
            font.Hinting = THinting::Native;
            font.Smooth = way.smooth;
            font.Threshold = way.threshold;
            const FontFace face = DrawnFace(font);
            ASSERT_FALSE(face.Substitute) << "DejaVu Sans is not installed";
            FT_Face rawFace = nullptr;
            ASSERT_EQ(0, FT_New_Face(library.get(), face.File.c_str(), face.Index, &rawFace));
            std::unique_ptr<FT_FaceRec_, FtDeleter> ftFace(rawFace);
            FT_Set_Pixel_Sizes(rawFace, 0, pixels);
            ASSERT_EQ(0, FT_Load_Char(rawFace, ch,
                                      way.smooth ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO));
            ASSERT_EQ(0, FT_Render_Glyph(rawFace->glyph,
                                         way.smooth ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO));
            const FT_Bitmap &b = rawFace->glyph->bitmap;
            const std::shared_ptr<GlyphSet> set = GlyphSet::Of(font);
            ASSERT_FALSE(set->Glyph(ch).Kept);
            const RenderedGlyph levels = set->Render(ch);
            const RenderedGlyph bits = set->Render(ch, 0, GlyphCoverage::Ink);
            ASSERT_TRUE(bits.Bits);
            ASSERT_EQ(way.smooth, !levels.Bits);
            ASSERT_EQ(int(b.width), bits.Width);
            ASSERT_EQ(int(b.rows), bits.Height);
            EXPECT_EQ(rawFace->glyph->bitmap_left, bits.X);
            EXPECT_EQ(set->Ascent() - rawFace->glyph->bitmap_top, bits.Y);
            int inked = 0;
            for (int y = 0; y < bits.Height; ++y)
                for (int x = 0; x < bits.Width; ++x) {
                    const unsigned char *row = b.buffer + y * b.pitch;
                    const bool ft = way.smooth ? row[x] >= std::max(1, way.threshold)
                                               : (row[x >> 3] & (0x80 >> (x & 7))) != 0;
                    ASSERT_EQ(ft, inkOf(bits, x, y)) << "pixel " << x << "," << y;
                    ASSERT_EQ(ft, inkOf(levels, x, y)) << "pixel " << x << "," << y;
                    inked += ft;
                }
            EXPECT_GT(inked, pixels) << "the glyph draws almost nothing, so this shows nothing";
            EXPECT_EQ(boxOf(levels.Ink), boxOf(bits.Ink));
            EXPECT_EQ(boxOf(levels.Ink), boxOf(set->Glyph(ch).Ink));

            // The file's mask of the glyph, which draws it from the bits.
            TCanvas canvas;
            canvas.SetFont(font);
            const int w = 2 * pixels, h = 2 * pixels;
            std::vector<std::uint8_t> mask(static_cast<std::size_t>(w) * h);
            canvas.CharInk(pixels / 2, pixels / 4, ch, mask.data(), w, h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const int gx = x - pixels / 2 - bits.X, gy = y - pixels / 4 - bits.Y;
                    const bool ink = gx >= 0 && gy >= 0 && gx < bits.Width && gy < bits.Height &&
                                     inkOf(levels, gx, gy);
                    ASSERT_EQ(ink, mask[static_cast<std::size_t>(y) * w + x] != 0)
                        << "pixel " << x << "," << y;
                }
        }
}

// The ink of a glyph handed out in bands is CharInk's mask row for row, whatever the band size
// (less than a row gives a row at a time), the glyph's place (cut at any edge) and its lines,
// for a glyph the set keeps and for one it renders again.
TEST(GlyphCoverage, InkInBandsIsTheWholeMaskRowForRow) {
    const struct {
        const char *name;
        int pixels;
        int width, height; // of the mask
        int x, y;          // where the glyph's text cell starts
    } places[] = {
        {"kept, whole", 17, 20, 24, 2, 1},
        {"kept, cut on every side", 17, 9, 11, -3, -4},
        {"rendered again, whole", 500, 600, 650, 30, 10},
        {"rendered again, cut at the top and right", 500, 250, 500, 10, -200},
    };
    for (const auto &place : places)
        for (const bool smooth : {false, true})
            for (const std::size_t bandBytes :
                 {std::size_t{1}, std::size_t(3 * place.width + 1), std::size_t(1) << 30}) {
                SCOPED_TRACE(std::string(place.name) + (smooth ? ", smooth" : ", crisp") +
                             ", bands of " + std::to_string(bandBytes) + " bytes");
                TFont font = SystemFont("DejaVu Sans", place.pixels, {fsUnderline, fsStrikeOut});
                font.Smooth = smooth;
                font.Threshold = smooth ? 64 : 0;
                TCanvas canvas;
                canvas.SetFont(font);
                const std::size_t rowBytes = static_cast<std::size_t>(place.width);
                std::vector<std::uint8_t> whole(rowBytes * place.height);
                canvas.CharInk(place.x, place.y, 'g', whole.data(), place.width, place.height);
                ASSERT_NE(std::count(whole.begin(), whole.end(), 1), 0) << "nothing to compare";
                std::vector<std::uint8_t> banded;
                const int mostRows =
                    static_cast<int>(std::max<std::size_t>(1, bandBytes / rowBytes));
                canvas.CharInkBands(place.x, place.y, 'g', place.width, place.height, bandBytes,
                                    [&](const std::uint8_t *rows, int count) {
                                        EXPECT_GE(count, 1);
                                        EXPECT_LE(count, mostRows);
                                        banded.insert(banded.end(), rows, rows + rowBytes * count);
                                    });
                ASSERT_EQ(whole.size(), banded.size());
                for (std::size_t i = 0; i < whole.size(); ++i)
                    ASSERT_EQ(whole[i], banded[i])
                        << "pixel " << i % rowBytes << "," << i / rowBytes;
            }
}
