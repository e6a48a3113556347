// How well small text keeps the shapes of its face: every glyph of ASCII and the accented
// letters U+00C0 to U+00FF, as the .gdf stores it at 8 to 16 pixels, compared with the face's
// outline drawn unhinted at 64 pixels. A defect is any of:
//   - parts: the glyph's 8-connected ink parts are not as many as the outline's (a stroke
//     broken, two parts merged, an accent merged with its letter or gone);
//   - holes: its enclosed background regions are not as many (a counter filled, a stray hole);
//   - twins: two characters drawn with the same pixels where the outlines differ, per pair;
//   - stems: the spread, in pixels, of the stem widths of l i n m h u r halfway up the x-height;
//   - wobble: each of x z h k l n m i r whose foot is off the face's baseline, and each of
//     x z v w y whose top is off its x-height.
// It prints the defects per mode (hinting, cell, smoothing and threshold) and face, the hinting
// chosen by measurement per face and size, and how wide GD draws a pangram with the even cell
// against the width the face sets it in. With --check FILE it fails (exit 1) when a mode's total
// is above the figure FILE holds for this FreeType and these font files, when the default (the
// hinting chosen by measurement) draws more defects than the font's own hinting at any face and
// size, when the even cell draws more than 1.1 times the whole cell's defects, or when it draws
// the pangram more than 1.3 times as wide as the face at any face and size.
#include "gdfont/gd_font_file.h"
#include "graphics/canvas.h"
#include "graphics/glyph_set.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A two-level picture, row-major, true for ink.
struct Bitmap {
    int w = 0, h = 0;
    std::vector<bool> px;
    bool at(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && px[y * w + x]; }
    bool operator==(const Bitmap &o) const { return w == o.w && h == o.h && px == o.px; }
};

// Returns the number of connected regions of pixels whose ink is `ink`, 8-connected for ink and
// 4-connected for background; background regions that reach the border do not count (they are
// outside the glyph, not holes in it).
int regions(const Bitmap &b, bool ink) {
    const int w = b.w + 2, h = b.h + 2; // one pixel of background around the picture
    std::vector<char> seen(static_cast<std::size_t>(w) * h, 0);
    const auto value = [&](int x, int y) { return b.at(x - 1, y - 1); };
    int count = 0;
    std::vector<std::pair<int, int>> stack;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (seen[y * w + x] || value(x, y) != ink)
                continue;
            bool border = false;
            stack.assign(1, {x, y});
            seen[y * w + x] = 1;
            while (!stack.empty()) {
                const auto [cx, cy] = stack.back();
                stack.pop_back();
                border = border || cx == 0 || cy == 0 || cx == w - 1 || cy == h - 1;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = cx + dx, ny = cy + dy;
                        if ((dx == 0 && dy == 0) || (!ink && dx != 0 && dy != 0) || nx < 0 ||
                            ny < 0 || nx >= w || ny >= h || seen[ny * w + nx] ||
                            value(nx, ny) != ink)
                            continue;
                        seen[ny * w + nx] = 1;
                        stack.push_back({nx, ny});
                    }
            }
            if (ink || !border)
                ++count;
        }
    return count;
}

// The rows that hold ink: first and last, or -1 when there is none.
std::pair<int, int> inkRows(const Bitmap &b) {
    int top = -1, bottom = -1;
    for (int y = 0; y < b.h; ++y)
        for (int x = 0; x < b.w; ++x)
            if (b.at(x, y)) {
                top = top < 0 ? y : top;
                bottom = y;
            }
    return {top, bottom};
}

// One face of the corpus: a font file of a Debian package.
struct CorpusFace {
    std::string name, file;
};

const std::vector<CorpusFace> &corpus() {
    static const std::vector<CorpusFace> faces = [] {
        const std::string tt = "/usr/share/fonts/truetype/", otf = "/usr/share/fonts/opentype/";
        std::vector<CorpusFace> list = {
            {"DejaVu Sans", tt + "dejavu/DejaVuSans.ttf"},
            {"DejaVu Serif", tt + "dejavu/DejaVuSerif.ttf"},
            {"DejaVu Sans Mono", tt + "dejavu/DejaVuSansMono.ttf"},
            {"Liberation Sans", tt + "liberation2/LiberationSans-Regular.ttf"},
            {"Liberation Serif", tt + "liberation2/LiberationSerif-Regular.ttf"},
            {"FreeSans", tt + "freefont/FreeSans.ttf"},
            {"FreeSerif", tt + "freefont/FreeSerif.ttf"},
            {"Carlito", tt + "crosextra/Carlito-Regular.ttf"},
            {"Nimbus Sans (CFF)", otf + "urw-base35/NimbusSans-Regular.otf"},
            {"C059 (CFF)", otf + "urw-base35/C059-Roman.otf"},
            {"P052 (CFF)", otf + "urw-base35/P052-Roman.otf"},
        };
        // The variable Inter: version 3 (Debian 12) and 4 (Debian 13) name the file differently.
        for (const char *inter : {"inter-vf/Inter-roman.var.ttf", "inter-vf/InterVariable.ttf"})
            if (std::filesystem::exists(tt + inter))
                list.push_back({"Inter (variable)", tt + inter});
        return list;
    }();
    return faces;
}

constexpr int kReferencePixels = 64;

// The scored characters, one byte each in windows-1252, which is Unicode for all of them.
std::vector<unsigned char> scoredBytes() {
    std::vector<unsigned char> bytes;
    for (int b = 33; b <= 126; ++b)
        bytes.push_back(static_cast<unsigned char>(b));
    for (int b = 0xC0; b <= 0xFF; ++b)
        bytes.push_back(static_cast<unsigned char>(b));
    return bytes;
}

// The face's outlines, unhinted at 64 pixels, ink where coverage is at least a half.
class Reference {
public:
    Reference(FT_Library library, const std::string &file) {
        if (FT_New_Face(library, file.c_str(), 0, &face_) != 0)
            throw std::runtime_error("cannot open " + file);
        FT_Set_Pixel_Sizes(face_, 0, kReferencePixels);
    }
    ~Reference() { FT_Done_Face(face_); }
    Reference(const Reference &) = delete;
    Reference &operator=(const Reference &) = delete;

    bool has(unsigned char byte) const { return FT_Get_Char_Index(face_, byte) != 0; }
    Bitmap glyph(unsigned char byte) const {
        Bitmap b;
        if (FT_Load_Char(face_, byte, FT_LOAD_NO_HINTING | FT_LOAD_RENDER) != 0)
            return b;
        const FT_Bitmap &bm = face_->glyph->bitmap;
        b.w = static_cast<int>(bm.width);
        b.h = static_cast<int>(bm.rows);
        b.px.resize(static_cast<std::size_t>(b.w) * b.h);
        for (int y = 0; y < b.h; ++y)
            for (int x = 0; x < b.w; ++x)
                b.px[y * b.w + x] = bm.buffer[y * bm.pitch + x] >= 128;
        return b;
    }

private:
    FT_Face face_ = nullptr;
};

// One way of writing the file that is scored.
struct Mode {
    const char *name;
    std::function<void(TFont &, CellChoice &)> apply;
};

const std::vector<Mode> &modes() {
    static const std::vector<Mode> list = {
        {"crisp", [](TFont &, CellChoice &) {}},
        {"crisp-native", [](TFont &font, CellChoice &) { font.Hinting = THinting::Native; }},
        {"crisp-auto", [](TFont &font, CellChoice &) { font.Hinting = THinting::Auto; }},
        {"crisp-light", [](TFont &font, CellChoice &) { font.Hinting = THinting::Light; }},
        {"crisp-none", [](TFont &font, CellChoice &) { font.Hinting = THinting::None; }},
        {"crisp-even", [](TFont &, CellChoice &cell) { cell = CellMode::Even; }},
        {"smooth", [](TFont &font, CellChoice &) { font.Smooth = true; }},
        {"smooth-64",
         [](TFont &font, CellChoice &) {
             font.Smooth = true;
             font.Threshold = 64;
         }},
    };
    return list;
}

// Returns each glyph of the codes 32 to 255 as the file written for font and cell stores it.
std::map<unsigned char, Bitmap> storedGlyphs(const TFont &font, const CellChoice &cell) {
    std::string bytes;
    WriteGdFont(
        [&](const void *data, std::size_t n) { bytes.append(static_cast<const char *>(data), n); },
        font, {}, cell);
    std::int32_t header[4];
    std::memcpy(header, bytes.data(), sizeof header);
    const int first = header[1], w = header[2], h = header[3];
    std::map<unsigned char, Bitmap> glyphs;
    for (int i = 0; i < header[0]; ++i) {
        Bitmap b{w, h, std::vector<bool>(static_cast<std::size_t>(w) * h)};
        const char *cellBytes = bytes.data() + 16 + static_cast<std::size_t>(i) * w * h;
        for (int p = 0; p < w * h; ++p)
            b.px[p] = cellBytes[p] != 0;
        glyphs[static_cast<unsigned char>(first + i)] = std::move(b);
    }
    return glyphs;
}

// The defects of one face at one size, by kind.
struct Defects {
    int parts = 0, accents = 0, holes = 0, twins = 0, stems = 0, wobble = 0;
    int total() const { return parts + holes + twins + stems + wobble; }
};

// What the outline says of each scored character: its parts and holes, and its picture.
struct Outline {
    int parts = 0, holes = 0;
    Bitmap picture;
};

// Returns the most common of values (the smallest among equals), or -1 for none.
int mostCommon(const std::vector<int> &values) {
    std::map<int, int> counts;
    for (const int v : values)
        ++counts[v];
    int best = -1, seen = 0;
    for (const auto &[v, n] : counts)
        if (n > seen)
            best = v, seen = n;
    return best;
}

Defects score(const std::map<unsigned char, Bitmap> &stored,
              const std::map<unsigned char, Outline> &outlines) {
    Defects d;
    for (const auto &[byte, outline] : outlines) {
        const Bitmap &glyph = stored.at(byte);
        if (regions(glyph, true) != outline.parts) {
            ++d.parts;
            d.accents += byte >= 0xC0 ? 1 : 0;
        }
        d.holes += regions(glyph, false) != outline.holes ? 1 : 0;
    }
    for (auto a = outlines.begin(); a != outlines.end(); ++a)
        for (auto b = std::next(a); b != outlines.end(); ++b)
            if (stored.at(a->first) == stored.at(b->first) &&
                !(a->second.picture == b->second.picture))
                ++d.twins;
    // Baseline and x-height, as most of the flat letters place them; each letter off is a defect.
    const auto line = [&](const char *letters, bool foot) {
        std::vector<int> rows;
        for (const char *c = letters; *c; ++c)
            if (outlines.count(static_cast<unsigned char>(*c))) {
                const auto [top, bottom] = inkRows(stored.at(static_cast<unsigned char>(*c)));
                rows.push_back(foot ? bottom : top);
            }
        const int row = mostCommon(rows);
        d.wobble += static_cast<int>(rows.size() - std::count(rows.begin(), rows.end(), row));
        return row;
    };
    const int baseline = line("xzhklnmir", true), xHeight = line("xzvwy", false);
    std::vector<int> widths;
    const int middle = (baseline + xHeight) / 2;
    for (const char *c = "linmhur"; *c && baseline >= 0 && xHeight >= 0; ++c) {
        if (!outlines.count(static_cast<unsigned char>(*c)))
            continue;
        const Bitmap &glyph = stored.at(static_cast<unsigned char>(*c));
        for (int x = 0, run = 0; x <= glyph.w; ++x) {
            if (glyph.at(x, middle)) {
                ++run;
            } else if (run > 0) {
                widths.push_back(run);
                run = 0;
            }
        }
    }
    if (!widths.empty())
        d.stems = *std::max_element(widths.begin(), widths.end()) -
                  *std::min_element(widths.begin(), widths.end());
    return d;
}

// A key that changes with FreeType's version and the corpus's files, so figures are compared
// only where they were made.
std::string fingerprint(FT_Library library) {
    FT_Int major, minor, patch;
    FT_Library_Version(library, &major, &minor, &patch);
    std::ostringstream key;
    key << "freetype-" << major << '.' << minor << '.' << patch;
    std::uintmax_t bytes = 0;
    for (const CorpusFace &face : corpus())
        bytes += std::filesystem::file_size(face.file);
    key << "-faces-" << corpus().size() << '-' << bytes;
    return key.str();
}

// The text whose width the even cell is measured by.
constexpr char kPangram[] = "The quick brown fox jumps over the lazy dog";

// Returns how many times as wide as font's face sets it GD draws the pangram with the even cell:
// every character one cell wide, against the sum of the face's own advances.
double pangramRatio(const TFont &font) {
    TCanvas canvas;
    canvas.SetFont(font);
    int set = 0;
    for (const char &ch : std::string_view(kPangram))
        set += canvas.TextWidth(std::string_view(&ch, 1));
    const int cell = LayoutCell(canvas, CellMode::Even).Size.Width;
    return set > 0 ? double(std::strlen(kPangram)) * cell / set : 0;
}

// Returns the totals the figures file holds for key, by mode; empty when it holds none.
std::map<std::string, int> committedTotals(const std::string &file, const std::string &key) {
    std::ifstream in(file);
    std::map<std::string, int> totals;
    std::string line;
    bool mine = false;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string first, second;
        if (!(words >> first) || first[0] == '#')
            continue;
        words >> second;
        if (first == "fingerprint")
            mine = second == key;
        else if (mine)
            totals[first] = std::stoi(second);
    }
    return totals;
}

} // namespace

int main(int argc, char **argv) {
    const std::string check = argc == 3 && std::string(argv[1]) == "--check" ? argv[2] : "";
    for (const CorpusFace &face : corpus())
        if (!std::filesystem::exists(face.file)) {
            std::printf("SKIPPED: %s is not installed (scripts/install-deps.sh --tests)\n",
                        face.file.c_str());
            return 77;
        }
    FT_Library library;
    if (FT_Init_FreeType(&library) != 0)
        return 2;
    const std::vector<unsigned char> bytes = scoredBytes();
    std::map<std::string, Defects> perMode;
    // The faces and sizes where the chosen hinting does worse than the font's own, and where the
    // even cell draws the pangram too wide.
    std::vector<std::string> chosenWorse, evenTooWide;
    std::printf("%-18s %-12s %6s %6s %6s %6s %6s %6s %7s\n", "face", "mode", "parts", "accent",
                "holes", "twins", "stems", "wobble", "total");
    for (const CorpusFace &face : corpus()) {
        Reference reference(library, face.file);
        std::map<unsigned char, Outline> outlines;
        for (const unsigned char byte : bytes)
            if (reference.has(byte)) {
                Bitmap picture = reference.glyph(byte);
                outlines[byte] = {regions(picture, true), regions(picture, false), picture};
            }
        std::map<std::string, std::map<int, int>> sized; // total by mode and size
        for (const Mode &mode : modes()) {
            Defects sum;
            for (int pixels = 8; pixels <= 16; ++pixels) {
                TFont font;
                font.FontFile = face.file;
                font.SetHeight(-pixels);
                CellChoice cell;
                mode.apply(font, cell);
                const Defects d = score(storedGlyphs(font, cell), outlines);
                sized[mode.name][pixels] = d.total();
                sum.parts += d.parts, sum.accents += d.accents, sum.holes += d.holes;
                sum.twins += d.twins, sum.stems += d.stems, sum.wobble += d.wobble;
            }
            Defects &all = perMode[mode.name];
            all.parts += sum.parts, all.accents += sum.accents, all.holes += sum.holes;
            all.twins += sum.twins, all.stems += sum.stems, all.wobble += sum.wobble;
            std::printf("%-18s %-12s %6d %6d %6d %6d %6d %6d %7d\n", face.name.c_str(), mode.name,
                        sum.parts, sum.accents, sum.holes, sum.twins, sum.stems, sum.wobble,
                        sum.total());
        }
        std::string chosen, widths;
        for (int pixels = 8; pixels <= 16; ++pixels) {
            TFont font;
            font.FontFile = face.file;
            font.SetHeight(-pixels);
            font.Hinting = THinting::Best;
            const THinting drawn = HintingDrawn(font);
            chosen += std::string(chosen.empty() ? "" : " ") + std::to_string(pixels) + ":" +
                      (drawn == THinting::Auto ? "auto" : HintingName(drawn));
            if (sized["crisp"][pixels] > sized["crisp-native"][pixels])
                chosenWorse.push_back(face.name + " at " + std::to_string(pixels) + " px");
            const double ratio = pangramRatio(font);
            char figure[16];
            std::snprintf(figure, sizeof figure, "%s%d:%.2f", widths.empty() ? "" : " ", pixels,
                          ratio);
            widths += figure;
            if (ratio > 1.3)
                evenTooWide.push_back(face.name + " at " + std::to_string(pixels) + " px");
        }
        std::printf("%-18s chosen hinting  %s\n", face.name.c_str(), chosen.c_str());
        std::printf("%-18s even pangram    %s\n", face.name.c_str(), widths.c_str());
    }
    const std::string key = fingerprint(library);
    FT_Done_FreeType(library);
    std::printf("\ntotals (%zu faces, 8-16 px; %s)\n", corpus().size(), key.c_str());
    for (const auto &[mode, d] : perMode)
        std::printf("%-12s %7d  (accents merged or lost: %d)\n", mode.c_str(), d.total(),
                    d.accents);
    if (check.empty())
        return 0;
    const std::map<std::string, int> committed = committedTotals(check, key);
    if (committed.empty()) {
        std::printf("SKIPPED: %s holds no figures for %s\n", check.c_str(), key.c_str());
        return 77;
    }
    int worse = 0;
    for (const std::string &where : chosenWorse) {
        std::printf("crisp: more defects than crisp-native in %s\n", where.c_str());
        ++worse;
    }
    for (const std::string &where : evenTooWide) {
        std::printf("crisp-even: the pangram more than 1.3 times as wide as the face in %s\n",
                    where.c_str());
        ++worse;
    }
    if (perMode["crisp-even"].total() * 10 > perMode["crisp"].total() * 11) {
        std::printf("crisp-even: %d defects, more than 1.1 times crisp's %d\n",
                    perMode["crisp-even"].total(), perMode["crisp"].total());
        ++worse;
    }
    for (const auto &[mode, d] : perMode) {
        const auto it = committed.find(mode);
        if (it == committed.end() || d.total() > it->second) {
            std::printf("%s: %d defects, above the committed %s\n", mode.c_str(), d.total(),
                        it == committed.end() ? "(none)" : std::to_string(it->second).c_str());
            ++worse;
        }
    }
    return worse == 0 ? 0 : 1;
}
