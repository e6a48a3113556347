#include "graphics/part_spacing.h"

#include "graphics/glyph_ink.h"

#include FT_GLYPH_H

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The most pixels a part is moved.
constexpr int kMostPixels = 3;

// Contours of an outline whose rows overlap, from Lo to Hi in 26.6 units, and as wide as Width.
struct Part {
    FT_Pos Lo = 0, Hi = 0;
    FT_Pos Width = 0;
    std::vector<int> Contours;
};

int firstPoint(const FT_Outline &o, int contour) {
    return contour == 0 ? 0 : o.contours[contour - 1] + 1;
}

// Returns the parts of o, bottom first: contours whose rows overlap by more than allowance (26.6
// units) belong to one part.
std::vector<Part> partsOf(const FT_Outline &o, FT_Pos allowance) {
    std::vector<Part> spans;
    for (int c = 0; c < o.n_contours; ++c) {
        // A contour of fewer than three points draws nothing (some composite glyphs carry one).
        const int first = firstPoint(o, c), last = o.contours[c];
        if (last - first < 2)
            continue;
        Part span{o.points[first].y, o.points[first].y, 0, {c}};
        for (int p = first; p <= last; ++p) {
            span.Lo = std::min(span.Lo, o.points[p].y);
            span.Hi = std::max(span.Hi, o.points[p].y);
        }
        spans.push_back(span);
    }
    std::sort(spans.begin(), spans.end(), [](const Part &a, const Part &b) { return a.Lo < b.Lo; });
    std::vector<Part> parts;
    for (const Part &span : spans) {
        if (!parts.empty() && span.Lo < parts.back().Hi - allowance) {
            parts.back().Hi = std::max(parts.back().Hi, span.Hi);
            parts.back().Contours.push_back(span.Contours.front());
        } else {
            parts.push_back(span);
        }
    }
    return parts;
}

// Returns the rows that part's contours take in o.
Part spanIn(const FT_Outline &o, std::vector<int> contours) {
    Part part{0, 0, 0, std::move(contours)};
    FT_Pos left = 0, right = 0;
    bool first = true;
    for (const int c : part.Contours)
        for (int p = firstPoint(o, c); p <= o.contours[c]; ++p) {
            part.Lo = first ? o.points[p].y : std::min(part.Lo, o.points[p].y);
            part.Hi = first ? o.points[p].y : std::max(part.Hi, o.points[p].y);
            left = first ? o.points[p].x : std::min(left, o.points[p].x);
            right = first ? o.points[p].x : std::max(right, o.points[p].x);
            first = false;
        }
    part.Width = right - left;
    return part;
}

// The pixels some contours of a glyph slot's outline cover, rendered as the slot's glyph itself
// is, in a frame of whole pixels around the glyph with room for the parts to move.
class Frame {
public:
    Frame(FT_GlyphSlot slot, FT_Render_Mode mode, int threshold)
        : slot_(slot), mode_(mode), threshold_(std::max(1, threshold)) {
        FT_BBox box;
        FT_Outline_Get_CBox(&slot->outline, &box);
        const int margin = kMostPixels + 2;
        left_ = static_cast<int>(box.xMin >> 6) - 2;
        top_ = static_cast<int>((box.yMax + 63) >> 6) + margin;
        width_ = static_cast<int>((box.xMax + 63) >> 6) + 2 - left_;
        height_ = top_ - static_cast<int>(box.yMin >> 6) + margin;
    }

    // Returns the ink of contours as they are now, one flag a pixel, top row first.
    std::vector<signed char> ink(const std::vector<int> &contours) const {
        std::vector<signed char> pixels(static_cast<std::size_t>(width_) * height_, 0);
        const FT_Outline &outline = slot_->outline;
        int points = 0;
        for (const int c : contours)
            points += outline.contours[c] - firstPoint(outline, c) + 1;
        FT_Glyph glyph = nullptr;
        FT_Outline part;
        if (FT_Get_Glyph(slot_, &glyph) != 0)
            return pixels;
        if (FT_Outline_New(slot_->library, points, static_cast<FT_Int>(contours.size()), &part) !=
            0) {
            FT_Done_Glyph(glyph);
            return pixels;
        }
        int at = 0, n = 0;
        for (const int c : contours) {
            for (int p = firstPoint(outline, c); p <= outline.contours[c]; ++p, ++at) {
                part.points[at] = outline.points[p];
                part.tags[at] = outline.tags[p];
            }
            part.contours[n++] = at - 1;
        }
        // The copy owns its points (FT_Outline_New's flag), so the glyph frees them with itself.
        part.flags = outline.flags | FT_OUTLINE_OWNER;
        FT_Outline &own = reinterpret_cast<FT_OutlineGlyph>(glyph)->outline;
        FT_Outline_Done(slot_->library, &own);
        own = part;
        // The renderer the slot's glyph goes through, which chooses its own bitmap box.
        if (FT_Glyph_To_Bitmap(&glyph, mode_, nullptr, 1) == 0) {
            const auto *drawn = reinterpret_cast<FT_BitmapGlyph>(glyph);
            const FT_Bitmap &b = drawn->bitmap;
            for (int by = 0; by < static_cast<int>(b.rows); ++by)
                for (int bx = 0; bx < static_cast<int>(b.width); ++bx) {
                    const unsigned char *row = b.buffer + static_cast<std::ptrdiff_t>(by) * b.pitch;
                    const bool inked = b.pixel_mode == FT_PIXEL_MODE_MONO
                                           ? (row[bx >> 3] & (0x80 >> (bx & 7))) != 0
                                           : row[bx] >= threshold_;
                    const int x = drawn->left + bx - left_, y = top_ - drawn->top + by;
                    if (inked && x >= 0 && y >= 0 && x < width_ && y < height_)
                        pixels[static_cast<std::size_t>(y) * width_ + x] = 1;
                }
        }
        FT_Done_Glyph(glyph);
        return pixels;
    }

    // Returns the number of 8-connected pieces of ink.
    int pieces(const std::vector<signed char> &ink) const {
        return ShapeOfPicture(ink, width_, height_).Parts;
    }

private:
    FT_GlyphSlot slot_;
    FT_Render_Mode mode_;
    int threshold_;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
};

// Returns the index of the letter among parts: the part of the largest box.
std::size_t letterOf(const std::vector<Part> &parts) {
    const auto box = [](const Part &p) { return double(p.Hi - p.Lo) * double(p.Width); };
    std::size_t letter = 0;
    for (std::size_t i = 1; i < parts.size(); ++i)
        if (box(parts[i]) > box(parts[letter]))
            letter = i;
    return letter;
}

void moveContours(FT_Outline &o, const std::vector<int> &contours, FT_Pos dy) {
    for (const int c : contours)
        for (int p = firstPoint(o, c); p <= o.contours[c]; ++p)
            o.points[p].y += dy;
}

} // namespace

// Returns true when parts whose rows end at hi (below) and start at lo (above) leave a row of
// pixels between them however they are rasterised: a pixel is inked only in a row the outline
// reaches.
bool rowsApart(FT_Pos hi, FT_Pos lo) {
    return (lo >> 6) - (hi >> 6) >= 2;
}

bool MayNeedParting(const FT_Outline &hinted) {
    // Hinting moves an edge by less than a pixel.
    const std::vector<Part> parts = partsOf(hinted, 64);
    for (std::size_t i = 1; i < parts.size(); ++i)
        if (!rowsApart(parts[i - 1].Hi, parts[i].Lo) || parts[i].Hi - parts[i].Lo < 64 ||
            parts[i - 1].Hi - parts[i - 1].Lo < 64)
            return true;
    return false;
}

std::vector<std::vector<int>> OutlineParts(const FT_Outline &outline) {
    std::vector<std::vector<int>> parts;
    for (Part &part : partsOf(outline, -1))
        parts.push_back(std::move(part.Contours));
    return parts;
}

void KeepPartsApart(FT_GlyphSlot slot, const std::vector<std::vector<int>> &partContours,
                    FT_Render_Mode mode, int threshold) {
    FT_Outline &outline = slot->outline;
    if (partContours.size() < 2)
        return;
    std::vector<Part> parts;
    for (const std::vector<int> &contours : partContours)
        parts.push_back(spanIn(outline, contours));
    // The others are moved away from the letter, nearest first, and each move takes the parts
    // beyond along.
    const std::size_t letter = letterOf(parts);
    const Frame frame(slot, mode, threshold);
    // A part that covers no pixel's centre (a dot of a pixel or less, placed across two) draws
    // nothing in the two-level mode, an accent lost: the glyph is drawn with FreeType's dropout
    // control for stubs too, which gives such a part pixels.
    if (mode == FT_RENDER_MODE_MONO)
        for (std::size_t i = 0; i < parts.size(); ++i)
            if (i != letter && frame.pieces(frame.ink(parts[i].Contours)) == 0) {
                outline.flags = (outline.flags & ~FT_OUTLINE_IGNORE_DROPOUTS) |
                                FT_OUTLINE_SMART_DROPOUTS | FT_OUTLINE_INCLUDE_STUBS;
                break;
            }
    // The whole glyph, its contours in their own order: the rasteriser's choices can follow it.
    std::vector<int> all(static_cast<std::size_t>(outline.n_contours));
    for (std::size_t c = 0; c < all.size(); ++c)
        all[c] = static_cast<int>(c);
    // A part is apart when the whole glyph falls into as many more pieces than the glyph without
    // it as the part alone has: the rasteriser places a thin stroke (dropout control) by the
    // glyph's box, so the pixels of a part alone need not be where the whole glyph has them.
    for (const int direction : {1, -1})
        for (std::size_t i = letter + direction; i < parts.size(); i += direction) {
            const Part &part = parts[i];
            const bool far = direction > 0 ? rowsApart(parts[i - 1].Hi, part.Lo)
                                           : rowsApart(part.Hi, parts[i + 1].Lo);
            if (far)
                continue;
            std::vector<int> others;
            for (const int c : all)
                if (std::find(part.Contours.begin(), part.Contours.end(), c) == part.Contours.end())
                    others.push_back(c);
            // Parts beyond move with this one, so the rest of the glyph changes with each move.
            const bool beyond = i + direction < parts.size();
            const int own = frame.pieces(frame.ink(part.Contours));
            int rest = frame.pieces(frame.ink(others));
            const auto apart = [&] {
                rest = beyond ? frame.pieces(frame.ink(others)) : rest;
                return own > 0 && frame.pieces(frame.ink(all)) >= own + rest;
            };
            int moved = 0;
            while (moved < kMostPixels && !apart()) {
                for (std::size_t j = i; j < parts.size(); j += direction)
                    moveContours(outline, parts[j].Contours, direction * 64);
                ++moved;
            }
            if (moved == kMostPixels && !apart())
                for (std::size_t j = i; j < parts.size(); j += direction)
                    moveContours(outline, parts[j].Contours, -direction * 64 * moved);
        }
}

void MovePartsOff(FT_GlyphSlot slot, const std::vector<std::vector<int>> &partContours,
                  int pixels) {
    FT_Outline &outline = slot->outline;
    if (partContours.size() < 2 || pixels <= 0)
        return;
    std::vector<Part> parts;
    for (const std::vector<int> &contours : partContours)
        parts.push_back(spanIn(outline, contours));
    const std::size_t letter = letterOf(parts);
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (i != letter)
            moveContours(outline, parts[i].Contours, (i > letter ? 64 : -64) * FT_Pos{pixels});
}
