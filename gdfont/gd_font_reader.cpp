#include "gd_font_reader.h"

#include "gd_font_error.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace {

constexpr std::int64_t kMaxGlyphBytes = 2147483647;

std::int32_t readInt32(const std::uint8_t *p, bool bigEndian) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= std::uint32_t{p[bigEndian ? 3 - i : i]} << (8 * i);
    return static_cast<std::int32_t>(v);
}

GdFontHeader readHeader(const std::uint8_t *p, bool bigEndian) {
    GdFontHeader h;
    h.nchars = readInt32(p + 0, bigEndian);
    h.offset = readInt32(p + 4, bigEndian);
    h.w = readInt32(p + 8, bigEndian);
    h.h = readInt32(p + 12, bigEndian);
    return h;
}

// Returns count x width x height, or -1 when a field is not positive or the product exceeds
// what GD's loaders accept.
std::int64_t glyphBytes(const GdFontHeader &h) {
    if (h.nchars <= 0 || h.w <= 0 || h.h <= 0)
        return -1;
    const std::int64_t perRow = std::int64_t{h.nchars} * h.w; // < 2^62
    if (perRow > kMaxGlyphBytes)
        return -1;
    const std::int64_t all = perRow * h.h; // < 2^62
    return all > kMaxGlyphBytes ? -1 : all;
}

// Returns 2 when h is valid and announces exactly size bytes, 1 when only valid, 0 otherwise.
int plausibility(const GdFontHeader &h, std::size_t size) {
    const std::int64_t data = glyphBytes(h);
    if (data < 0)
        return 0;
    return static_cast<std::uint64_t>(data) + kGdHeaderBytes == size ? 2 : 1;
}

std::string describe(const GdFontHeader &h) {
    return "count " + std::to_string(h.nchars) + ", first code " + std::to_string(h.offset) +
           ", cell " + std::to_string(h.w) + " x " + std::to_string(h.h);
}

std::string bytes(std::uint64_t n) {
    return std::to_string(n) + (n == 1 ? " byte" : " bytes");
}

void addFieldProblems(const GdFontHeader &h, std::vector<std::string> &problems) {
    const struct {
        const char *name;
        std::int32_t value;
    } fields[] = {{"glyph count", h.nchars}, {"cell width", h.w}, {"cell height", h.h}};
    bool allPositive = true;
    for (const auto &f : fields)
        if (f.value <= 0) {
            allPositive = false;
            problems.push_back(std::string("the ") + f.name + " is " + std::to_string(f.value) +
                               "; it must be positive");
        }
    if (allPositive)
        problems.push_back("count x width x height (" + std::to_string(h.nchars) + " x " +
                           std::to_string(h.w) + " x " + std::to_string(h.h) +
                           ") exceeds 2,147,483,647 bytes of glyphs");
}

void addSizeProblem(std::int64_t expected, std::uint64_t size, const std::string &prefix,
                    std::vector<std::string> &problems) {
    const auto want = static_cast<std::uint64_t>(expected);
    if (size < want)
        problems.push_back(prefix + "the glyph data is " + bytes(want - size) +
                           " short: the header announces " + bytes(want) +
                           " in all, the file has " + std::to_string(size));
    else if (size > want)
        problems.push_back(prefix + "the file has " + bytes(size - want) +
                           " after the last glyph (" + std::to_string(want) +
                           " expected); PHP's imageloadfont refuses it, Perl's GD::Font->load "
                           "ignores the extra bytes");
}

} // namespace

GdFontDiagnosis DiagnoseGdFont(const std::uint8_t *data, std::size_t size) {
    GdFontDiagnosis d;
    d.FileSize = size;
    if (size < kGdHeaderBytes) {
        d.Problems.push_back(size == 0 ? std::string("the file is empty")
                                       : "the file is " + bytes(size) +
                                             ", shorter than the 16-byte header");
        return d;
    }
    d.HasHeader = true;
    d.Header = readHeader(data, false);
    d.SwappedHeader = readHeader(data, true);
    const int native = plausibility(d.Header, size);
    const int swapped = plausibility(d.SwappedHeader, size);
    d.BigEndian = swapped > native;
    const std::int64_t glyphs = glyphBytes(d.Header);
    d.FieldsValid = glyphs >= 0;
    if (d.FieldsValid)
        d.ExpectedSize = glyphs + static_cast<std::int64_t>(kGdHeaderBytes);

    if (d.BigEndian) {
        d.Problems.push_back("the header is big-endian (read that way: " +
                             describe(d.SwappedHeader) + "); GD's loaders read it little-endian");
        addSizeProblem(glyphBytes(d.SwappedHeader) + kGdHeaderBytes, size, "read that way, ",
                       d.Problems);
    } else if (!d.FieldsValid) {
        addFieldProblems(d.Header, d.Problems);
    } else {
        addSizeProblem(d.ExpectedSize, size, "", d.Problems);
    }

    if (d.FieldsValid) {
        const std::size_t end = static_cast<std::size_t>(
            std::min<std::uint64_t>(size, static_cast<std::uint64_t>(d.ExpectedSize)));
        for (std::size_t i = kGdHeaderBytes; i < end; ++i)
            d.OtherBytes += data[i] > 1;
        if (d.OtherBytes > 0)
            d.Notes.push_back(bytes(d.OtherBytes) + " of glyph data " +
                              (d.OtherBytes == 1 ? "is" : "are") +
                              " neither 0 nor 1; GD draws every non-zero byte as ink");
        const std::int64_t first = d.Header.offset;
        const std::int64_t last = first + d.Header.nchars - 1;
        if (last < 0 || first > 255)
            d.Notes.push_back("no byte code 0..255 has a glyph (the font holds codes " +
                              std::to_string(first) + ".." + std::to_string(last) +
                              "), so text drawn with it shows nothing");
    }
    d.Loadable =
        d.FieldsValid && !d.BigEndian && size == static_cast<std::uint64_t>(d.ExpectedSize);
    return d;
}

bool GdFont::HasCode(std::int64_t code) const {
    return code >= Header.offset && code < std::int64_t{Header.offset} + Header.nchars;
}

bool GdFont::Ink(std::int64_t code, int x, int y) const {
    const std::size_t cell = static_cast<std::size_t>(Header.w) * Header.h;
    const auto index = static_cast<std::size_t>(code - Header.offset);
    return Glyphs[index * cell + static_cast<std::size_t>(y) * Header.w + x] != 0;
}

GdFont ParseGdFont(const std::uint8_t *data, std::size_t size, const std::string &name) {
    const GdFontDiagnosis d = DiagnoseGdFont(data, size);
    if (!d.Loadable)
        throw GdFontError("\"" + name + "\" is not a loadable GD font: " + d.Problems.front());
    GdFont font;
    font.Header = d.Header;
    // The size was checked against the header, so this copies only bytes that exist.
    font.Glyphs.assign(data + kGdHeaderBytes, data + size);
    return font;
}

std::vector<std::uint8_t> ReadFileBytes(const std::string &path, std::uint64_t maxBytes) {
    const auto fail = [&path](const std::string &reason) {
        return GdFontError("Cannot read file \"" + path + "\". " + reason);
    };
    const auto tooLarge = [&] { return fail("It is larger than " + bytes(maxBytes)); };
    // A folder opens as a file on some systems; its size says nothing about its content.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (std::filesystem::is_directory(status))
        throw fail(std::strerror(EISDIR));
    const bool regular = std::filesystem::is_regular_file(status);
    const std::uintmax_t size = regular ? std::filesystem::file_size(path, error) : 0;
    if (regular && !error && size > maxBytes)
        throw tooLarge();

    errno = 0;
    const std::unique_ptr<std::FILE, int (*)(std::FILE *)> file(std::fopen(path.c_str(), "rb"),
                                                                &std::fclose);
    if (!file)
        throw fail(std::strerror(errno != 0 ? errno : ENOENT));
    std::vector<std::uint8_t> content;
    if (regular && !error)
        content.reserve(static_cast<std::size_t>(size));
    std::uint8_t chunk[65536];
    for (;;) {
        const std::size_t n = std::fread(chunk, 1, sizeof chunk, file.get());
        if (content.size() + std::uint64_t{n} > maxBytes)
            throw tooLarge();
        content.insert(content.end(), chunk, chunk + n);
        if (n < sizeof chunk) {
            if (std::ferror(file.get()))
                throw fail(std::strerror(errno != 0 ? errno : EIO));
            break;
        }
    }
    return content;
}
