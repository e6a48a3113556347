#include "graphics/glyph_ink.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Returns true when pixel (x, y) of g is ink: any coverage at least threshold (1 for 0).
bool inkAt(const RenderedGlyph &g, int x, int y, int threshold) {
    if (x < 0 || y < 0 || x >= g.Width || y >= g.Height)
        return false;
    const std::uint8_t *row = g.Row(y);
    return g.Bits ? RenderedGlyph::BitSet(row, x) : row[x] >= std::max(1, threshold);
}

} // namespace

namespace {

// Counts the 8-connected parts of ink and the 4-connected regions of paper of a picture given a
// row at a time, as runs of pixels of one kind: it keeps the runs of the row above and a number
// for each run, never a copy of the picture, so a glyph thousands of pixels high is counted in
// little memory. Each run starts a region of its own; each run joining two regions ends one.
class ShapeCounter {
public:
    // Takes the next row of width pixels, inkAt(x) telling whether pixel x is ink.
    template <typename InkAt> void row(int width, InkAt inkAt) {
        here_.clear();
        for (int x = 0; x < width;) {
            const bool ink = inkAt(x);
            const int begin = x;
            while (x < width && inkAt(x) == ink)
                ++x;
            here_.push_back({begin, x, static_cast<int>(parent_.size()), ink});
            parent_.push_back(here_.back().node);
            ++(ink ? parts_ : paperRegions_);
        }
        if (rows_++ == 0 && !here_.empty())
            firstIsPaper_ = !here_.front().ink;
        std::size_t from = 0;
        for (const Run &run : here_) {
            // Ink touches ink on the row above diagonally too; paper joins paper only straight
            // up.
            while (from < above_.size() && above_[from].end < run.begin)
                ++from;
            for (std::size_t j = from; j < above_.size() && above_[j].begin <= run.end; ++j) {
                const Run &up = above_[j];
                const bool touches = run.ink ? up.begin <= run.end && up.end >= run.begin
                                             : up.begin < run.end && up.end > run.begin;
                if (up.ink == run.ink && touches && join(up.node, run.node))
                    --(run.ink ? parts_ : paperRegions_);
            }
        }
        above_.swap(here_);
    }

    // Returns the parts of ink, and as holes the regions of paper but the one of the first
    // pixel when that is paper (the paper outside).
    GlyphShape shape() const { return {parts_, paperRegions_ - (firstIsPaper_ ? 1 : 0)}; }

private:
    struct Run {
        int begin, end; // pixels begin to end, exclusive
        int node;
        bool ink;
    };

    int root(int node) {
        while (parent_[node] != node)
            node = parent_[node] = parent_[parent_[node]];
        return node;
    }
    // Joins the regions of nodes a and b; returns false when they were one already.
    bool join(int a, int b) {
        a = root(a);
        b = root(b);
        if (a == b)
            return false;
        parent_[std::max(a, b)] = std::min(a, b);
        return true;
    }

    std::vector<int> parent_; // of each run's node, its root the region's
    std::vector<Run> above_, here_;
    int parts_ = 0, paperRegions_ = 0, rows_ = 0;
    bool firstIsPaper_ = false;
};

} // namespace

GlyphShape ShapeOfPicture(const std::vector<signed char> &ink, int w, int h) {
    ShapeCounter counter;
    for (int y = 0; y < h; ++y) {
        const signed char *row = ink.data() + static_cast<std::size_t>(y) * w;
        counter.row(w, [row](int x) { return row[x] == 1; });
    }
    return counter.shape();
}

GlyphShape ShapeOfGlyph(const RenderedGlyph &g, int threshold) {
    // A frame of paper around the bitmap joins all the paper outside the glyph into one region.
    ShapeCounter counter;
    for (int y = -1; y <= g.Height; ++y)
        counter.row(g.Width + 2, [&](int x) { return inkAt(g, x - 1, y, threshold); });
    return counter.shape();
}

InkPixels InkPixelsOf(const RenderedGlyph &g, int threshold) {
    InkPixels ink;
    for (int y = 0; y < g.Height; ++y)
        for (int x = 0; x < g.Width; ++x)
            if (inkAt(g, x, y, threshold))
                ink.emplace_back(g.X + x, g.Y + y);
    return ink;
}
