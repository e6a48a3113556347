// Glyphs drawn with FreeType: monochrome with the font's own hinting for crisp text, 8-bit grey
// coverage for smooth text.
//
// Synthetic styles, for a face that lacks them: bold widens each outline by 1/32 em (at least
// one pixel) to the right, keeping its left edge, and widens the advance by as much, the way an
// overstrike does; italic shears the outline by about 12 degrees around the baseline. Both work
// at every size and in both modes.
#include "graphics/glyph_set.h"
#include "graphics/glyph_engine.h"

#include "graphics/bitmap_codes.h"
#include "graphics/charset.h"
#include "graphics/font_face.h"
#include "graphics/glyph_bitmap.h"
#include "graphics/glyph_lines.h"
#include "graphics/graphics_error.h"
#include "graphics/hinting_choice.h"
#include "graphics/installed_fonts.h"
#include "graphics/part_spacing.h"
#include "graphics/test_hooks.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace {

// One lock for FreeType's library, its faces and the cache of glyph sets.
std::recursive_mutex engineMutex;

FT_Library library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0)
            throw GraphicsError("FreeType cannot start");
        return l;
    }();
    return lib;
}

// The most recently used glyph sets, newest first.
constexpr std::size_t kCachedSets = 4;
// The largest glyph bitmap a set keeps, in pixels; larger ones are rendered again when drawn.
constexpr std::size_t kKeptPixels = 256 * 256;
std::list<std::pair<std::string, std::shared_ptr<GlyphSet>>> cache;
// The hinting measured best for each face, size and style asked for with THinting::Best.
std::map<std::string, THinting> chosenHinting;
constexpr std::size_t kChosenKept = 1024;

std::string keyOf(const TFont &font) {
    return font.Name() + '\n' + font.FontFile + '\n' + std::to_string(font.FaceIndex) + '\n' +
           std::to_string(font.PixelSize()) + '\n' + std::to_string(font.Style.Bits()) + '\n' +
           font.EffectiveCodePage() + '\n' + (font.Smooth ? "smooth" : "crisp") + '\n' +
           std::to_string(font.Threshold) + '\n' + HintingName(font.Hinting) + '\n' +
           font.StyleName;
}

int roundPixels(FT_Pos value26_6) {
    return static_cast<int>((value26_6 + 32) >> 6);
}

// Returns FreeType's load flags for hinting, for a grey (smooth) or a monochrome rendering.
FT_Int32 loadFlags(bool smooth, THinting hinting) {
    const FT_Int32 target = smooth ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO;
    switch (hinting) {
    case THinting::Auto:
        return target | FT_LOAD_FORCE_AUTOHINT;
    case THinting::Light:
        return FT_LOAD_TARGET_LIGHT | FT_LOAD_FORCE_AUTOHINT;
    case THinting::None:
        return target | FT_LOAD_NO_HINTING;
    default:
        return target;
    }
}

// Makes the coverage below threshold (when above 0) of a grey glyph paper.
void dropBelow(RenderedGlyph &g, int threshold) {
    if (!g.Bits && threshold > 0)
        for (std::uint8_t &c : g.Coverage)
            c = c >= threshold ? c : 0;
}

} // namespace

namespace {

// Sets e to read a bitmap font whose codes are not Unicode (FreeType gives it no character map
// of its own): through the code page its header names, each character becoming the font's code
// for it. A symbol font's codes, and those of any such font in the symbol set, are the bytes
// themselves, also where the code page tables do not know the font's page (cursor and kana
// fonts).
void useOwnCodes(GlyphSet::Engine &e, bool symbolSet) {
    if (e.face->charmap || e.face->num_charmaps == 0)
        return;
    const BitmapCodes codes = BitmapCodesOf(e.face);
    if ((codes.page.empty() && !codes.symbol && !symbolSet) ||
        FT_Set_Charmap(e.face, e.face->charmaps[0]) != 0)
        return;
    if (symbolSet)
        return;
    if (codes.symbol) {
        e.byteCodes = true;
        return;
    }
    const ByteDecodeTable &own = DecodeTableOf(codes.page);
    for (int code = 255; code >= 0; --code) // the lowest code wins where two share a character
        if (own[code] != 0xFFFD)
            e.ownCodes[own[code]] = static_cast<unsigned>(code);
    e.ownCodePage = true;
}

void openFace(GlyphSet::Engine &e, const FontFace &face, int pixels, bool symbolSet) {
    e.file = ReadFontFile(face.File);
    const FT_Error error =
        FT_New_Memory_Face(library(), reinterpret_cast<const FT_Byte *>(e.file->data()),
                           static_cast<FT_Long>(e.file->size()), face.Index, &e.face);
    if (error != 0) {
        e.face = nullptr;
        throw GraphicsError("Cannot load font file \"" + face.File + "\". FreeType error " +
                            std::to_string(error));
    }
    if (FT_IS_SCALABLE(e.face)) {
        FT_Set_Pixel_Sizes(e.face, 0, static_cast<FT_UInt>(pixels));
    } else if (e.face->num_fixed_sizes > 0) {
        // A bitmap font is drawn at its strike nearest to the size asked for.
        int best = 0;
        for (int i = 1; i < e.face->num_fixed_sizes; ++i)
            if (std::abs(e.face->available_sizes[i].height - pixels) <
                std::abs(e.face->available_sizes[best].height - pixels))
                best = i;
        FT_Select_Size(e.face, best);
    }
    useOwnCodes(e, symbolSet);
    if (!e.face->charmap && FT_Select_Charmap(e.face, FT_ENCODING_MS_SYMBOL) == 0)
        e.symbolMap = true;
}

} // namespace

std::shared_ptr<GlyphSet> GlyphSet::Of(const TFont &font) {
    const std::string key = keyOf(font);
    std::shared_ptr<GlyphSet> evicted; // released after the cache is consistent again
    std::list<std::pair<std::string, std::shared_ptr<GlyphSet>>> stale;
    std::lock_guard<std::recursive_mutex> lock(engineMutex);
    // A font file installed since the sets were made may draw some of their names now.
    static unsigned filesSeen = 0;
    if (FontFilesAdded() != filesSeen) {
        filesSeen = FontFilesAdded();
        stale.swap(cache);
        chosenHinting.clear();
    }
    if (font.Hinting == THinting::Best) {
        auto chosen = chosenHinting.find(key);
        if (chosen == chosenHinting.end()) {
            if (chosenHinting.size() >= kChosenKept)
                chosenHinting.clear();
            chosen = chosenHinting.emplace(key, MeasuredHinting(font)).first;
        }
        TFont drawn = font;
        drawn.Hinting = chosen->second;
        return Of(drawn);
    }
    for (auto it = cache.begin(); it != cache.end(); ++it)
        if (it->first == key) {
            cache.splice(cache.begin(), cache, it);
            return it->second;
        }
    std::shared_ptr<GlyphSet> set(new GlyphSet);
    set->engine_ = std::make_unique<Engine>();
    Engine &e = *set->engine_;
    e.decode = &DecodeTableOf(font.EffectiveCodePage());
    e.smooth = font.Smooth;
    e.threshold = font.Smooth ? font.Threshold : 0;
    e.hinting = font.Hinting;
    set->hinting_ = font.Hinting;
    if (font.PixelSize() > 0) {
        const FontFace face = DrawnFace(font);
        openFace(e, face, font.PixelSize(), font.EffectiveCodePage().empty());
        e.pixels = font.PixelSize();
        set->pixels_ = e.pixels;
        const FT_Size_Metrics &m = e.face->size->metrics;
        set->ascent_ = roundPixels(m.ascender);
        set->height_ = set->ascent_ + roundPixels(-m.descender);
        if (face.SyntheticBold)
            e.boldPixels = std::max(1, (font.PixelSize() + 16) / 32);
        e.italic = face.SyntheticItalic;
        set->lines_ = LinesOf(e.face, set->ascent_, font.Style);
    }
    cache.emplace_front(key, set);
    if (cache.size() > kCachedSets) {
        evicted = std::move(cache.back().second);
        cache.pop_back();
    }
    return set;
}

GlyphSet::~GlyphSet() {
    std::lock_guard<std::recursive_mutex> lock(engineMutex);
    engine_.reset();
}

namespace {

// Returns glyph, whose coverage is dropped when it is huge: such glyphs keep only their
// measures, so a set stays small at any size.
std::unique_ptr<RenderedGlyph> keptGlyph(RenderedGlyph glyph) {
    auto g = std::make_unique<RenderedGlyph>(std::move(glyph));
    if (static_cast<std::size_t>(g->Width) * g->Height > kKeptPixels) {
        g->Coverage = std::vector<std::uint8_t>(); // not = {}, which keeps the buffer
        g->Kept = false;
    }
    return g;
}

} // namespace

const RenderedGlyph &GlyphSet::Glyph(unsigned char byte) {
    std::lock_guard<std::recursive_mutex> lock(engineMutex);
    if (!twinsParted_)
        partTwins();
    if (!glyphs_[byte])
        glyphs_[byte] = keptGlyph(render(byte, 0, kKeptPixels));
    return *glyphs_[byte];
}

const RenderedGlyph &GlyphSet::Glyph(unsigned char byte, int maxAdvance) {
    std::lock_guard<std::recursive_mutex> lock(engineMutex);
    if (!twinsParted_)
        partTwins();
    if (maxAdvance <= 0)
        return Glyph(byte);
    // Narrowed glyphs drawn like another glyph are drawn with another hinting first; accented
    // letters still drawn alike then have their accents moved.
    if (!narrowHinting_.count(maxAdvance))
        drawNarrowedApart(maxAdvance);
    if (!narrowedParted_.count(maxAdvance))
        partNarrowedTwins(maxAdvance);
    if (narrowed_[byte] && narrowedTo_[byte] == maxAdvance)
        return *narrowed_[byte];
    // A letter drawn apart at this advance is its own here, whether narrowed or not.
    const bool parted = narrowedParted_[maxAdvance].count(byte) != 0;
    if (glyphs_[byte] && glyphs_[byte]->Advance <= maxAdvance && !parted)
        return Glyph(byte);
    // Rendered narrow from the start, a glyph that turns out to fit is the face's own: a
    // character that is only ever drawn narrowed is rendered once.
    RenderedGlyph glyph = render(byte, maxAdvance, kKeptPixels);
    if (!glyph.Narrowed && !parted) {
        glyphs_[byte] = keptGlyph(std::move(glyph));
        return *glyphs_[byte];
    }
    keepNarrowed(byte, maxAdvance, std::move(glyph));
    return *narrowed_[byte];
}

namespace {

std::atomic<void (*)()> renderObserver{nullptr};

} // namespace

void SetRenderObserver(void (*observer)()) {
    renderObserver.store(observer);
}

RenderedGlyph DrawGlyph(GlyphSet::Engine &e, int ascent, unsigned char byte, int maxAdvance) {
    RenderedGlyph result;
    RenderedGlyph *g = &result;
    const FT_Int32 load = loadFlags(e.smooth, e.hinting);
    // A glyph whose hinting fails (a damaged program, or one that never ends and is stopped) is
    // drawn from its outline as it is, rather than not at all.
    const auto loaded = [&](FT_UInt index) {
        return FT_Load_Glyph(e.face, index, load) == 0 ||
               FT_Load_Glyph(e.face, index, load | FT_LOAD_NO_HINTING) == 0;
    };
    // A character the face lacks is drawn as the face's own missing glyph, glyph 0.
    FT_UInt index = e.face ? e.glyphIndex(byte) : 0;
    if (e.face && (loaded(index) || loaded(index = 0))) {
        FT_GlyphSlot slot = e.face->glyph;
        bool rendered = false; // slot's bitmap is one FreeType rendered from the outline
        // Parts the glyph draws apart (an accent and its letter) are known from its outline as
        // designed, which hinting may have moved together.
        std::vector<std::vector<int>> parts;
        if (slot->format == FT_GLYPH_FORMAT_OUTLINE &&
            (e.accentLift > 0 || MayNeedParting(slot->outline)) &&
            FT_Load_Glyph(e.face, index, load | FT_LOAD_NO_HINTING) == 0) {
            parts = OutlineParts(slot->outline);
            loaded(index);
        }
        g->Advance = roundPixels(slot->advance.x) + e.boldPixels;
        if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
            // FreeType widens the outline to the right and keeps its left edge.
            if (e.boldPixels > 0)
                FT_Outline_EmboldenXY(&slot->outline, e.boldPixels * 64, 0);
            if (e.italic) {
                FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};
                FT_Outline_Transform(&slot->outline, &shear);
            }
            // Narrowing scales the hinted outline around the pen: the rows the hinting placed
            // stay where they are, so the glyph keeps its full height.
            if (maxAdvance > 0 && g->Advance > maxAdvance) {
                const FT_Matrix narrow{FT_DivFix(maxAdvance, g->Advance), 0, 0, 0x10000};
                FT_Outline_Transform(&slot->outline, &narrow);
                g->Advance = maxAdvance;
                g->Narrowed = true;
            }
            // A glyph drawn out of all proportion is left empty, with nothing to keep apart.
            const FT_Render_Mode mode = e.smooth ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO;
            if (!drawnOutOfAllProportion(slot)) {
                KeepPartsApart(slot, parts, mode, e.threshold);
                MovePartsOff(slot, parts, e.accentLift);
                // A large smooth glyph whose ink is all that is needed goes straight into bits.
                if (e.smooth && renderInkBits(slot, e.threshold, e.levelsUpTo, ascent, *g)) {
                    g->Ink = coverageBox(*g);
                    return result;
                }
                rendered = FT_Render_Glyph(slot, mode) == 0;
            }
        } else if (slot->format == FT_GLYPH_FORMAT_BITMAP && e.boldPixels > 0 &&
                   FT_GlyphSlot_Own_Bitmap(slot) == 0) {
            FT_Bitmap_Embolden(library(), &slot->bitmap, e.boldPixels * 64, 0);
        }
        if (slot->format == FT_GLYPH_FORMAT_BITMAP) {
            g->X = slot->bitmap_left;
            g->Y = ascent - slot->bitmap_top;
            takeCoverage(slot->bitmap, *g, e.threshold, e.levelsUpTo);
            dropBelow(*g, e.threshold);
            g->Ink = coverageBox(*g);
        }
        // The bitmap FreeType rendered into is freed at once rather than at the next glyph, so
        // that a huge glyph's bitmap and the copy taken from it are not held for longer than
        // the copy takes. The slot owns what it rendered: FreeType frees nothing more once the
        // buffer is gone.
        if (rendered)
            FT_Bitmap_Done(library(), &slot->bitmap);
    }
    return result;
}

void GlyphSet::keep(unsigned char byte, RenderedGlyph glyph) {
    glyphs_[byte] = keptGlyph(std::move(glyph));
}

void GlyphSet::keepNarrowed(unsigned char byte, int maxAdvance, RenderedGlyph glyph) {
    narrowed_[byte] = keptGlyph(std::move(glyph));
    narrowedTo_[byte] = maxAdvance;
}

RenderedGlyph GlyphSet::Render(unsigned char byte, int maxAdvance, GlyphCoverage coverage) {
    return render(byte, maxAdvance, coverage == GlyphCoverage::Levels ? SIZE_MAX : 0);
}

RenderedGlyph GlyphSet::render(unsigned char byte, int maxAdvance, std::size_t levelsUpTo) {
    std::lock_guard<std::recursive_mutex> lock(engineMutex);
    Engine &e = *engine_;
    const THinting own = e.hinting;
    // A letter drawn apart at its full width is drawn as it was there; at a narrow advance, as
    // it was drawn apart there: with another hinting (drawNarrowedApart), and its accents moved
    // (partNarrowedTwins), which starts from that hinting.
    int lift = 0;
    if (const auto way = parted_.find(byte); way != parted_.end()) {
        e.hinting = way->second.Hinting;
        lift = way->second.Lift;
    }
    bool partedNarrow = false; // drawn with another hinting for this advance only
    if (const auto width = narrowHinting_.find(maxAdvance);
        maxAdvance > 0 && width != narrowHinting_.end())
        if (const auto way = width->second.find(byte); way != width->second.end()) {
            e.hinting = way->second;
            partedNarrow = true;
        }
    if (const auto narrowed = narrowedParted_.find(maxAdvance); narrowed != narrowedParted_.end())
        if (const auto way = narrowed->second.find(byte); way != narrowed->second.end()) {
            e.hinting = way->second.Hinting;
            lift = way->second.Lift;
        }
    e.accentLift = lift;
    e.levelsUpTo = levelsUpTo;
    RenderedGlyph result = DrawGlyph(e, ascent_, byte, maxAdvance);
    if (result.Narrowed)
        redrawNarrowed(byte, maxAdvance, result);
    // Another hinting can fit the advance without narrowing; the glyph is still this advance's
    // own, not the face's.
    result.Narrowed = result.Narrowed || partedNarrow;
    e.hinting = own;
    e.accentLift = 0;
    e.levelsUpTo = SIZE_MAX;
    for (const GlyphLine &line : lines_)
        if (result.Advance > 0)
            result.Ink =
                Unite(result.Ink, TRect{0, line.Top, result.Advance, line.Top + line.Rows});
    if (void (*observer)() = renderObserver.load())
        observer();
    return result;
}

bool GlyphSet::Scalable() const {
    std::lock_guard<std::recursive_mutex> lock(engineMutex);
    return engine_->face && FT_IS_SCALABLE(engine_->face);
}

bool GlyphSet::HasGlyph(unsigned char byte) const {
    return GlyphIndex(byte) != 0;
}

unsigned GlyphSet::GlyphIndex(unsigned char byte) const {
    std::lock_guard<std::recursive_mutex> lock(engineMutex);
    return engine_->face ? engine_->glyphIndex(byte) : 0;
}

GlyphShape GlyphSet::DesignedShape(unsigned char byte) {
    std::lock_guard<std::recursive_mutex> lock(engineMutex);
    FT_Face face = engine_->face;
    if (!face || FT_Load_Glyph(face, GlyphIndex(byte), FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return {};
    return ShapeOfOutline(face->glyph->outline);
}

void ForgetGlyphSets() {
    std::list<std::pair<std::string, std::shared_ptr<GlyphSet>>> dropped;
    std::lock_guard<std::recursive_mutex> lock(engineMutex);
    dropped.swap(cache);
    chosenHinting.clear();
}
