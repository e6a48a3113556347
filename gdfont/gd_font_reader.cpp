#include "gdfont/gd_font_reader.h"

#include "gdfont/gd_font_error.h"
#include "gdfont/test_hooks.h"

#include "fileio/safe_file.h"

#include <algorithm>

namespace {

// Returns count x width x height, or -1 when a field is not positive or the product exceeds
// what GD's loaders accept.
std::int64_t glyphBytes(const GdFontHeader &h) {
    if (h.nchars <= 0 || h.w <= 0 || h.h <= 0 || ExceedsGdLimit(h))
        return -1;
    return std::int64_t{h.nchars} * h.w * h.h;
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
        problems.push_back(GdSizeLimitProblem(h));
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

namespace {

// Fills in everything a diagnosis says that the header and the size decide, for a file of size
// bytes that starts with the bytes at head (at least 16 of them when size allows).
GdFontDiagnosis judgeHeader(const std::uint8_t *head, std::uint64_t size) {
    GdFontDiagnosis d;
    d.FileSize = size;
    if (size < kGdHeaderBytes) {
        d.Problems.push_back(size == 0 ? std::string("the file is empty")
                                       : "the file is " + bytes(size) +
                                             ", shorter than the 16-byte header");
        return d;
    }
    d.HasHeader = true;
    d.Header = DecodeGdFontHeader(head);
    d.SwappedHeader = DecodeGdFontHeader(head, true);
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
    d.Loadable =
        d.FieldsValid && !d.BigEndian && size == static_cast<std::uint64_t>(d.ExpectedSize);
    return d;
}

// Returns the offset where the glyph data that is present ends: the announced end or the end of
// the file, whichever comes first.
std::uint64_t glyphDataEnd(const GdFontDiagnosis &d) {
    return std::min<std::uint64_t>(d.FileSize, static_cast<std::uint64_t>(d.ExpectedSize));
}

std::uint64_t countOtherBytes(const std::uint8_t *data, std::size_t size) {
    std::uint64_t count = 0;
    for (std::size_t i = 0; i < size; ++i)
        count += data[i] > 1;
    return count;
}

// Adds the remarks about the glyph bytes, once OtherBytes is counted.
void addNotes(GdFontDiagnosis &d) {
    if (!d.FieldsValid)
        return;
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

// Returns the message for a font called name that GD's loaders refuse, with the first reason.
std::string notLoadable(const std::string &name, const GdFontDiagnosis &d) {
    return "\"" + name + "\" is not a loadable GD font: " + d.Problems.front();
}

// Opens path and reads its header (fewer bytes when the file is shorter) into head.
GdFontDiagnosis judgeFile(fileio::InputFile &file, std::uint8_t (&head)[kGdHeaderBytes]) {
    const auto headBytes = static_cast<std::size_t>(std::min<std::uint64_t>(file.Size(), 16));
    file.ReadExactly(head, headBytes);
    return judgeHeader(head, file.Size());
}

} // namespace

GdFontDiagnosis DiagnoseGdFont(const std::uint8_t *data, std::size_t size) {
    GdFontDiagnosis d = judgeHeader(data, size);
    if (d.FieldsValid)
        d.OtherBytes = countOtherBytes(data + kGdHeaderBytes,
                                       static_cast<std::size_t>(glyphDataEnd(d)) - kGdHeaderBytes);
    addNotes(d);
    return d;
}

GdFontDiagnosis DiagnoseGdFontFile(const std::filesystem::path &path) {
    fileio::InputFile file(path);
    std::uint8_t head[kGdHeaderBytes] = {};
    GdFontDiagnosis d = judgeFile(file, head);
    if (d.FieldsValid) {
        std::vector<std::uint8_t> chunk(1 << 16);
        std::uint64_t left = glyphDataEnd(d) - kGdHeaderBytes;
        while (left > 0) {
            const std::size_t want =
                static_cast<std::size_t>(std::min<std::uint64_t>(left, chunk.size()));
            const std::size_t got = file.Read(chunk.data(), want);
            if (got == 0)
                break; // the file shrank while being read
            d.OtherBytes += countOtherBytes(chunk.data(), got);
            left -= got;
        }
    }
    addNotes(d);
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
        throw GdFontError(notLoadable(name, d));
    GdFont font;
    font.Header = d.Header;
    // The size was checked against the header, so this copies only bytes that exist.
    font.Glyphs.assign(data + kGdHeaderBytes, data + size);
    return font;
}

GdFontFileReader::GdFontFileReader(const std::filesystem::path &path) : file_(path) {
    const GdFontDiagnosis d = judgeFile(file_, head_);
    if (!d.Loadable)
        throw GdFontError(notLoadable(fileio::DisplayName(path), d));
    header_ = d.Header;
    // The size was checked against the header, so only bytes that exist are read.
    glyphBytes_ = static_cast<std::uint64_t>(d.ExpectedSize) - kGdHeaderBytes;
}

void GdFontFileReader::CopyTo(const GdByteSink &sink) {
    sink(head_, sizeof head_);
    std::vector<std::uint8_t> piece(
        static_cast<std::size_t>(std::min<std::uint64_t>(glyphBytes_, std::uint64_t{1} << 16)));
    for (std::uint64_t left = glyphBytes_; left > 0;) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(left, piece.size()));
        file_.ReadExactly(piece.data(), n);
        sink(piece.data(), n);
        left -= n;
    }
}

GdFont LoadGdFontFile(const std::filesystem::path &path) {
    GdFontFileReader reader(path);
    GdFont font;
    font.Header = reader.Header();
    font.Glyphs.reserve(
        static_cast<std::size_t>(std::int64_t{font.Header.nchars} * font.Header.w * font.Header.h));
    bool header = true;
    reader.CopyTo([&](const void *data, std::size_t size) {
        const auto *p = static_cast<const std::uint8_t *>(data);
        if (!header)
            font.Glyphs.insert(font.Glyphs.end(), p, p + size);
        header = false;
    });
    return font;
}
