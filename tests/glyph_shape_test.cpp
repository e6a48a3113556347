// The shape of a glyph's pixels: its 8-connected parts of ink and the 4-connected holes of paper
// they enclose.
#include "graphics/glyph_ink.h"
#include "graphics/glyph_set.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

// A picture drawn in rows of text, '#' for ink and '.' for paper.
struct Picture {
    std::vector<signed char> pixels;
    int width = 0, height = 0;
};

Picture pictureOf(const std::vector<std::string> &rows) {
    Picture p;
    p.height = static_cast<int>(rows.size());
    p.width = rows.empty() ? 0 : static_cast<int>(rows.front().size());
    for (const std::string &row : rows)
        for (char c : row)
            p.pixels.push_back(c == '#' ? 1 : 0);
    return p;
}

// Returns rows as a grey glyph: '#' full ink, '+' coverage 128, '-' coverage 16, '.' paper.
RenderedGlyph greyGlyphOf(const std::vector<std::string> &rows) {
    RenderedGlyph g;
    g.Height = static_cast<int>(rows.size());
    g.Width = static_cast<int>(rows.front().size());
    for (const std::string &row : rows)
        for (char c : row)
            g.Coverage.push_back(c == '#' ? 255 : c == '+' ? 128 : c == '-' ? 16 : 0);
    return g;
}

// Returns the glyph of greyGlyphOf(rows) as bits, set where the coverage is at least threshold.
RenderedGlyph bitsGlyphOf(const std::vector<std::string> &rows, int threshold) {
    const RenderedGlyph grey = greyGlyphOf(rows);
    RenderedGlyph g;
    g.Bits = true;
    g.Width = grey.Width;
    g.Height = grey.Height;
    const int rowBytes = (g.Width + 7) / 8;
    g.Coverage.assign(static_cast<std::size_t>(rowBytes) * g.Height, 0);
    for (int y = 0; y < g.Height; ++y)
        for (int x = 0; x < g.Width; ++x)
            if (grey.Row(y)[x] >= std::max(1, threshold))
                g.Coverage[y * rowBytes + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    return g;
}

// Counts the regions of p by filling each from its first pixel, pixel by pixel: 8 neighbours
// for ink, 4 for paper, the region of the first pixel being the outside when it is paper.
GlyphShape filledShape(Picture p) {
    GlyphShape shape;
    std::vector<int> todo;
    for (int start = 0; start < p.width * p.height; ++start) {
        const signed char kind = p.pixels[start];
        if (kind < 0)
            continue;
        kind == 1 ? ++shape.Parts : start != 0 ? ++shape.Holes : 0;
        p.pixels[start] = -1;
        todo.assign(1, start);
        while (!todo.empty()) {
            const int at = todo.back(), x = at % p.width, y = at / p.width;
            todo.pop_back();
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= p.width || ny >= p.height ||
                        (kind == 0 && dx != 0 && dy != 0) || p.pixels[ny * p.width + nx] != kind)
                        continue;
                    p.pixels[ny * p.width + nx] = -1;
                    todo.push_back(ny * p.width + nx);
                }
        }
    }
    return shape;
}

} // namespace

// Pictures whose shape is known by looking: ink joins across corners, paper does not, and
// regions that only meet further down (a V, a spiral, a comb) are counted once.
TEST(GlyphShape, PartsAndHolesOfPicturesDrawnByHand) {
    const struct {
        const char *name;
        std::vector<std::string> rows; // framed by paper, except "ink at the first pixel"
        GlyphShape shape;
    } cases[] = {
        {"paper only", {"....", "....", "...."}, {0, 0}},
        {"one pixel", {"...", ".#.", "..."}, {1, 0}},
        {"ring", {".....", ".###.", ".#.#.", ".###.", "....."}, {1, 1}},
        {"ring closed at its corners only",
         {".......", "..###..", ".#...#.", ".#...#.", "..###..", "......."},
         {1, 1}},
        {"two pixels touching at a corner", {"....", ".#..", "..#.", "...."}, {1, 0}},
        {"two holes touching at a corner",
         {"......", ".####.", ".#.##.", ".##.#.", ".####.", "......"},
         {1, 2}},
        {"eight", {".....", ".###.", ".#.#.", ".###.", ".#.#.", ".###.", "....."}, {1, 2}},
        {"i with its dot", {"....", ".#..", "....", ".#..", ".#..", "...."}, {2, 0}},
        {"V joining at its foot",
         {".......", ".#...#.", ".#...#.", "..#.#..", "...#...", "......."},
         {1, 0}},
        {"comb joined at the bottom",
         {".........", ".#.#.#.#.", ".#.#.#.#.", ".#######.", "........."},
         {1, 0}},
        {"spiral",
         {".........", ".#######.", ".#.....#.", ".#.###.#.", ".#.#.#.#.", ".#.#...#.", ".#.#####.",
          "........."},
         {1, 0}},
        {"spiral closed into a hole",
         {".........", ".#######.", ".#.....#.", ".#.###.#.", ".#.#.#.#.", ".#.#.#.#.", ".#.#####.",
          ".#......#", ".########", "........."},
         {1, 2}},
        {"ink at the first pixel", {"#.", "##"}, {1, 1}},
        {"no pixels", {}, {0, 0}},
    };
    for (const auto &c : cases) {
        const Picture p = pictureOf(c.rows);
        const GlyphShape shape = ShapeOfPicture(p.pixels, p.width, p.height);
        EXPECT_EQ(c.shape.Parts, shape.Parts) << c.name;
        EXPECT_EQ(c.shape.Holes, shape.Holes) << c.name;
    }
}

// Pictures drawn at random, sparse to dense, have the shape that filling each region pixel by
// pixel gives.
TEST(GlyphShape, RandomPicturesHaveTheShapeOfTheirFilledRegions) {
    std::mt19937 random(20270102);
    for (int i = 0; i < 3000; ++i) {
        Picture p;
        p.width = 2 + static_cast<int>(random() % 9);
        p.height = 2 + static_cast<int>(random() % 9);
        const unsigned density = 20 + random() % 61; // percent of ink
        for (int n = 0; n < p.width * p.height; ++n)
            p.pixels.push_back(n != 0 && random() % 100 < density ? 1 : 0);
        const GlyphShape expected = filledShape(p);
        const GlyphShape shape = ShapeOfPicture(p.pixels, p.width, p.height);
        ASSERT_EQ(expected, shape) << "picture " << i << ": " << p.width << " x " << p.height
                                   << ", " << expected.Parts << " parts and " << expected.Holes
                                   << " holes, not " << shape.Parts << " and " << shape.Holes;
    }
}

// A glyph's shape is that of its pixels of coverage at least the threshold, with the paper
// outside its bitmap as the outside, the same whether the glyph holds levels or bits.
TEST(GlyphShape, AGlyphsShapeIsThatOfItsInkAtTheThreshold) {
    // An O whose ring is full ink on the left and faint on the right, with a faint dot inside.
    const std::vector<std::string> rows = {"#####", "#...+", "#.-.+", "#...+", "#####"};
    const struct {
        int threshold;
        GlyphShape shape;
    } cases[] = {
        {0, {2, 1}},   // the ring and its dot
        {16, {2, 1}},  // the dot is just ink
        {17, {1, 1}},  // the dot is paper
        {129, {1, 0}}, // the ring is open on the right: a C, its inside outside
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("threshold " + std::to_string(c.threshold));
        EXPECT_EQ(c.shape, ShapeOfGlyph(greyGlyphOf(rows), c.threshold));
        EXPECT_EQ(c.shape, ShapeOfGlyph(bitsGlyphOf(rows, c.threshold), 0));
    }
}
