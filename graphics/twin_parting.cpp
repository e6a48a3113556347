// Accented letters that hinting draws alike (an E with a grave and one with an acute, an O with a
// double acute and one with a dieresis, when each accent is a pixel or two) are drawn apart: with
// another hinting, or with the accents moved a pixel or more further off the letter. Letters
// narrowed into a cell, which can merge what their full width kept apart, are parted again at
// that width.
#include "graphics/glyph_engine.h"
#include "graphics/glyph_ink.h"
#include "graphics/glyph_set.h"

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

namespace {

// The ems, in pixels, at which letters are drawn apart: below the least there are too few pixels
// for every accent to be told from every other, above the most each accent has pixels enough to
// be drawn as designed.
constexpr int kLeastPartedPixels = 10;
constexpr int kMostPartedPixels = 32;
// The least ems, in pixels, at which letters that lose a part are drawn again to keep it.
constexpr int kLeastKeptPixels = 12;
// The most pixels accents are moved off their letter to draw it apart: four accents of one
// pixel each (grave, acute, circumflex and tilde over a narrow O) take four rows.
constexpr int kMostLiftedPixels = 3;

// The narrowest advance at which narrowed letters are drawn apart: a quarter of the em.
constexpr int kNarrowestParted = 4;

// Each picture drawn so far, and the glyph it belongs to.
using Drawn = std::map<InkPixels, unsigned>;

// Returns pixels with their columns counted from the leftmost ink: a cell that centres each
// glyph's advance places glyphs drawn alike but for their place across on the same pixels.
InkPixels columnsFromInk(InkPixels pixels) {
    int left = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i)
        left = i == 0 ? pixels[i].first : std::min(left, pixels[i].first);
    for (auto &pixel : pixels)
        pixel.first -= left;
    return pixels;
}

// One letter to draw apart from those drawn: its glyph as first drawn and the picture drawn
// compares.
struct Letter {
    unsigned index;
    GlyphShape designed;
    RenderedGlyph glyph;
    InkPixels pixels;
};

// Draws letter each way in turn (draw, which returns nothing once the ways are tried), and keeps
// the first that gives it a picture of its own (picture of the glyph), keeps its foot where a
// hinting alone changes and breaks none of its outline's parts and holes its first drawing kept,
// or, for a letter that lost a part, has its outline's parts and holes. Returns true when one
// did, false when letter stays as it was.
bool drawApart(Letter &letter, const Drawn &drawn, int threshold, bool lost,
               const std::function<bool(RenderedGlyph &, bool &moved)> &draw,
               const std::function<InkPixels(const RenderedGlyph &)> &picture) {
    const bool shapeKept = lost || ShapeOfGlyph(letter.glyph, threshold) == letter.designed;
    RenderedGlyph redrawn;
    bool moved = false;
    while (draw(redrawn, moved)) {
        InkPixels pixels = picture(redrawn);
        if ((moved || redrawn.Ink.Bottom == letter.glyph.Ink.Bottom) && !drawn.count(pixels) &&
            (!shapeKept || ShapeOfGlyph(redrawn, threshold) == letter.designed)) {
            letter.glyph = std::move(redrawn);
            letter.pixels = std::move(pixels);
            return true;
        }
    }
    return false;
}

} // namespace

bool GlyphSet::partsTwins() const {
    return pixels_ >= kLeastPartedPixels && pixels_ <= kMostPartedPixels && Scalable();
}

unsigned GlyphSet::letterIndex(unsigned char byte, GlyphShape &designed) {
    const Engine &e = *engine_;
    // A font's own codes (a symbol set, a bitmap font's page) are no letters known here.
    const char32_t character =
        e.symbolMap || e.ownCodePage || e.byteCodes ? 0xFFFD : (*e.decode)[byte];
    // A letter from U+00C0 up (the accented letters of every page among them).
    const unsigned index = character >= 0xC0 && character != 0xFFFD ? GlyphIndex(byte) : 0;
    designed = index != 0 ? DesignedShape(byte) : GlyphShape{};
    return index;
}

std::vector<TwinParting> GlyphSet::partingWays(const TwinParting &from) const {
    // Another hinting first, unless the letter's accents are moved already: the letter as its
    // face draws it at another setting; then the accents further off the letter, which stays.
    std::vector<TwinParting> ways;
    for (const THinting other : {THinting::Auto, THinting::Native, THinting::Light, THinting::None})
        if (other != from.Hinting && from.Lift == 0)
            ways.push_back({other, 0});
    for (int lift = 1; lift <= kMostLiftedPixels; ++lift)
        ways.push_back({from.Hinting, from.Lift + lift});
    return ways;
}

void GlyphSet::partTwins() {
    twinsParted_ = true;
    if (partsTwins())
        partLetters(0, parted_);
}

void GlyphSet::partNarrowedTwins(int maxAdvance) {
    std::map<unsigned char, TwinParting> &parted = narrowedParted_[maxAdvance];
    // Letters squeezed into less than a quarter of their em are past reading: their accents are
    // not moved for them, so such a cell keeps its height.
    if (partsTwins() && kNarrowestParted * maxAdvance >= pixels_)
        partLetters(maxAdvance, parted);
}

void GlyphSet::partLetters(int maxAdvance, std::map<unsigned char, TwinParting> &parted) {
    const int threshold = engine_->smooth ? engine_->threshold : 0;
    // At their full width glyphs are compared where they stand; in a narrow cell, which centres
    // them, by their columns from their ink.
    const auto picture = [&](const RenderedGlyph &g) {
        InkPixels pixels = InkPixelsOf(g, threshold);
        return maxAdvance > 0 ? columnsFromInk(std::move(pixels)) : pixels;
    };
    Drawn drawn;
    for (int code = 0; code < 256; ++code) {
        const auto byte = static_cast<unsigned char>(code);
        Letter letter;
        letter.index = letterIndex(byte, letter.designed);
        if (letter.index == 0)
            continue;
        // A letter that fits a narrow cell is drawn at its full width, as parted there, unless
        // it is drawn apart here.
        const bool fits = maxAdvance > 0 && Glyph(byte).Advance <= maxAdvance;
        letter.glyph = fits ? Glyph(byte) : Render(byte, maxAdvance);
        letter.pixels = picture(letter.glyph);
        const auto twin = drawn.find(letter.pixels);
        // From 12 pixels up, a letter whose hinting loses a part of it (the dots of an Ü that
        // hinting flattens to nothing) is drawn again as a twin is, until it has them all.
        const bool lost = pixels_ >= kLeastKeptPixels && letter.designed.Parts > 1 &&
                          ShapeOfGlyph(letter.glyph, threshold).Parts < letter.designed.Parts;
        const bool alike = twin != drawn.end() && twin->second != letter.index;
        bool apart = false;
        if ((alike || lost) && letter.designed.Parts > 1) {
            // Narrowed, a letter goes on from the way it is drawn there: as parted at its full
            // width, with the hinting that drew it apart from other narrowed glyphs.
            TwinParting from{Hinting(), 0};
            if (const auto own = parted_.find(byte); maxAdvance > 0 && own != parted_.end())
                from = own->second;
            if (const auto width = narrowHinting_.find(maxAdvance); width != narrowHinting_.end())
                if (const auto way = width->second.find(byte); way != width->second.end())
                    from.Hinting = way->second;
            const std::vector<TwinParting> ways = partingWays(from);
            std::size_t next = 0;
            // A letter that lost a part is drawn with all of them where a way does; one that is
            // drawn like another, with pixels of its own where all of them do not.
            const auto draw = [&](RenderedGlyph &glyph, bool &moved) {
                if (next == ways.size())
                    return false;
                parted[byte] = ways[next];
                moved = ways[next++].Lift > 0;
                glyph = Render(byte, maxAdvance);
                return true;
            };
            apart = lost && drawApart(letter, drawn, threshold, true, draw, picture);
            next = 0;
            apart = apart || (alike && drawApart(letter, drawn, threshold, false, draw, picture));
            if (!apart)
                parted.erase(byte);
        }
        drawn.emplace(std::move(letter.pixels), letter.index);
        if (maxAdvance == 0)
            keep(byte, std::move(letter.glyph));
        else if (!fits || apart)
            keepNarrowed(byte, maxAdvance, std::move(letter.glyph));
    }
}
