/*
 * Turns a GD font, given as a byte stream of header then glyphs, into a C source file and a
 * matching header for compiling into a program that uses libgd. A font description and a C-safe
 * name are made first, and both go into the generated text. The streaming writer collects the
 * header, checks it, and then converts glyph bytes one at a time, buffering text and handing it to
 * a sink in pieces. Each step depends on the one before: glyph bytes mean nothing until the header
 * has fixed the cell size, and the closing structure may only follow the last glyph. For files on
 * disk, source and header are both finished beside their targets before either is put in place.
 */
#include "gdfont/gd_font_c_source.h"

#include "gdfont/gd_font_error.h"
#include "graphics/glyph_set.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

// The getters of libgd's own fonts are gdFontGet followed by these.
const char *const kLibGdFontNames[] = {"Tiny", "Small", "MediumBold", "Large", "Giant"};

// Glyph bytes per line of the array when a row does not fit: 4 spaces and 48 x "0," make 100
// columns.
constexpr std::size_t kBytesPerLine = 48;
// The text is handed on in pieces of about this many bytes, whatever the font's size.
constexpr std::size_t kFlushBytes = 64 * 1024;
// Room for one glyph comment and one byte's text past a full piece.
constexpr std::size_t kGlyphCommentBytes = 64;

// Takes an unsigned char and compares ranges itself, so the result does not depend on the locale
// and bytes from 0x80 up are plainly refused.
bool isAsciiAlnum(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Returns text made safe for one line of a block comment: no line breaks, no "*/".
std::string commentText(const std::string &text) {
    std::string out;
    for (char c : text) {
        if (c == '\n' || c == '\r' || c == '\t')
            c = ' ';
        if (c == '/' && !out.empty() && out.back() == '*')
            out += ' ';
        out += c;
    }
    return out;
}

std::string orUnknown(const std::string &text) {
    return text.empty() ? "unknown" : commentText(text);
}

// The last code is computed in 64 bits, since offset plus nchars could overflow an int. With
// offset 32 and nchars 224 the text is "224 glyphs, codes 32 to 255".
std::string codeRange(const GdFontHeader &h) {
    return std::to_string(h.nchars) + (h.nchars == 1 ? " glyph" : " glyphs") + ", codes " +
           std::to_string(h.offset) + " to " +
           std::to_string(std::int64_t{h.offset} + h.nchars - 1);
}

// Returns the comment both files start with.
std::string topComment(const GdFontHeader &header, const std::string &name,
                       const GdFontCDescription &d) {
    // The name goes in without commentText, which holds because gdFontCName leaves only letters,
    // digits and underscores; free text from the description has to be cleaned first.
    std::string c = "/*\n * GD font " + name + " for libgd, made with Glyphorn.\n *\n";
    c += " * Face:      " + orUnknown(d.Face) + "\n";
    c += " * Size:      " + orUnknown(d.Size) + "\n";
    c += " * Code page: " + orUnknown(d.CodePage) + "\n";
    c += " * Cell:      " + std::to_string(header.w) + " x " + std::to_string(header.h) +
         " pixels; " + codeRange(header) + "\n";
    if (!d.Source.empty())
        c += " * Source:    " + commentText(d.Source) + "\n";
    c += " *\n * Text is drawn one byte per character, so pass it in the code page above:\n"
         " *     gdImageString(im, gdFontGet" +
         name + "(), x, y, (unsigned char *)text, color);\n */\n";
    return c;
}

void put(const GdByteSink &sink, const std::string &text) {
    sink(text.data(), text.size());
}

// Returns the comment line that names glyph code.
std::string glyphComment(std::int64_t code) {
    std::string c = "    /* " + std::to_string(code);
    // Only printable ASCII is shown as a character; the meaning of other codes depends on the code
    // page, so they get their number alone. The quotes also keep a '*' or '/' from forming the end
    // of the comment.
    if (code >= 32 && code <= 126)
        c += std::string(" '") + static_cast<char>(code) + "'";
    return c + " */\n";
}

// Returns the gdFont structure and the getter.
std::string fontStructure(const GdFontHeader &header, const std::string &name) {
    const std::string data = "gdFont" + name + "Data";
    // The C initializer is positional, so this order must stay that of the members of gdFont in
    // gd.h.
    const std::string fields[][2] = {
        {std::to_string(header.nchars), "nchars: number of glyphs"},
        {std::to_string(header.offset), "offset: code of the first glyph"},
        {std::to_string(header.w), "w: cell width in pixels"},
        {std::to_string(header.h), "h: cell height in pixels"},
        {data, "data: each glyph h rows of w bytes, 1 for ink"},
    };
    // The longest value plus room for a comma sets the column of the comments. With the name
    // MyFont12 the data value has 18 characters, so width is 19: it gets 2 spaces and "16," gets
    // 17. No value is longer than width, so the subtraction below cannot wrap around.
    std::size_t width = 0;
    for (const auto &f : fields)
        width = std::max(width, f[0].size() + 1);
    std::string s = "static gdFont gdFont" + name + "Rep = {\n";
    for (const auto &f : fields) {
        // The last field is recognised by its address, which works only while f is a reference
        // into the array; adding a field means changing the index 4 too.
        const std::string value = f[0] + (&f == &fields[4] ? "" : ",");
        s += "    " + value + std::string(width - value.size() + 1, ' ') + "/* " + f[1] + " */\n";
    }
    s += "};\n\ngdFontPtr gdFontGet" + name + "(void)\n{\n    return &gdFont" + name + "Rep;\n}\n";
    return s;
}

// Returns the part of path after its last "/".
std::string baseName(const std::string &path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

std::string gdFontCName(const std::string &text) {
    std::string name;
    // A digit or underscore also ends the start of a word, so "a_b c" gives "A_bC" and "9lives"
    // stays as it is. Bytes from 0x80 up neither enter the name nor start a word.
    bool wordStart = true;
    for (unsigned char c : text) {
        if (isAsciiAlnum(c) || c == '_') {
            name += static_cast<char>(wordStart && c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
            wordStart = false;
        } else if (c < 0x80) {
            wordStart = true;
        }
    }
    if (name.empty())
        return "Font";
    // The comparison comes after capitalising, so "medium bold" is caught as MediumBold and
    // becomes "MediumBoldFont".
    for (const char *taken : kLibGdFontNames)
        if (name == taken)
            return name + "Font";
    return name;
}

std::string gdFontCNameOfPath(const std::string &sourcePath) {
    std::string base = baseName(sourcePath);
    // Only the last extension is cut, so "my.font.c" gives "MyFont". A dot in first place is no
    // extension: ".c" is kept whole and gives "C".
    const std::size_t dot = base.rfind('.');
    if (dot != std::string::npos && dot > 0)
        base.erase(dot);
    return gdFontCName(base);
}

GdFontCDescription describeFont(const TFont &font) {
    GdFontCDescription d;
    d.Face = font.Name();
    if (!font.StyleName.empty())
        d.Face += " " + font.StyleName;
    const struct {
        TFontStyle style;
        const char *word;
    } styles[] = {{fsBold, "bold"},
                  {fsItalic, "italic"},
                  {fsUnderline, "underlined"},
                  {fsStrikeOut, "struck out"}};
    // Words are joined by spaces and follow the face after one comma. A bold, smooth font with
    // threshold 128 and native hinting ends in ", bold anti-aliased (ink from coverage 128/255)".
    std::string style;
    for (const auto &s : styles)
        if (font.Style.Contains(s.style))
            style += std::string(style.empty() ? "" : " ") + s.word;
    if (font.Smooth)
        style += std::string(style.empty() ? "" : " ") + "anti-aliased";
    if (font.Smooth && font.Threshold > 0)
        style += " (ink from coverage " + std::to_string(font.Threshold) + "/255)";
    // The font's own hinting goes without saying; a choice by measurement is named as made.
    static const char *const hinting[] = {"", "autohinted", "light hinting", "unhinted"};
    const THinting drawn = HintingDrawn(font);
    // The word is picked by the enumerator's number, so the array must be kept in the order of
    // THinting.
    if (drawn != THinting::Native)
        style += std::string(style.empty() ? "" : " ") + hinting[static_cast<int>(drawn)];
    if (!style.empty())
        d.Face += ", " + style;
    d.Size = std::to_string(font.PixelSize()) + " pixels (" + std::to_string(font.Size()) +
             " pt at " + std::to_string(font.PixelsPerInch) + " pixels per inch)";
    d.CodePage = font.EffectiveCodePage();
    return d;
}

GdFont renderGdFont(const TFont &font, const std::string &targetName, const CellChoice &cell,
                    const std::function<void()> &afterEachGlyph, const GdCodeRange &codes) {
    std::vector<std::uint8_t> bytes;
    GdFontDiagnosis header;
    WriteGdFont(
        [&](const void *data, std::size_t size) {
            const auto *p = static_cast<const std::uint8_t *>(data);
            bytes.insert(bytes.end(), p, p + size);
            // The header comes first and alone: refuse an impossible cell before the glyphs
            // are drawn into memory.
            if (bytes.size() == kGdHeaderBytes) {
                // This runs only when a call ends exactly at the header's last byte, so the header
                // must not arrive in one piece with glyph bytes.
                header = DiagnoseGdFont(bytes.data(), bytes.size());
                RequireGdLoadable(targetName, header.Header);
                if (!header.FieldsValid)
                    throw GdFontError(
                        fileio::CannotWriteMessage(targetName, header.Problems.front()));
                // Reserving waits until the header has passed its checks, so that its announced
                // size is not used for an allocation before then.
                bytes.reserve(static_cast<std::size_t>(header.ExpectedSize));
            }
        },
        font, afterEachGlyph, cell, codes);
    GdFont result;
    result.Header = header.Header;
    // Glyphs must begin with the first glyph, because producerOf encodes the header separately and
    // sends it ahead of them.
    bytes.erase(bytes.begin(), bytes.begin() + kGdHeaderBytes);
    result.Glyphs = std::move(bytes);
    return result;
}

GdFontCSourceWriter::GdFontCSourceWriter(GdByteSink sink, std::string targetName, std::string name,
                                         std::string headerName, GdFontCDescription description)
    : sink_(std::move(sink)), target_(std::move(targetName)), name_(std::move(name)),
      headerName_(std::move(headerName)), description_(std::move(description)) {
    // The buffer is tested after every glyph byte, so at most a glyph comment, an indent, two
    // characters and a line break come on top of an almost full piece, well under the extra 64.
    out_.reserve(kFlushBytes + kGlyphCommentBytes);
}

void GdFontCSourceWriter::Write(const void *data, std::size_t size) {
    const auto *p = static_cast<const std::uint8_t *>(data);
    // takeHeader moves p and size past what it used, so a piece may straddle the border: after
    // pieces of 10 and 20 bytes, 14 are left as glyph bytes. While the header is incomplete, size
    // falls to 0 and the rest does nothing.
    if (headBytes_ < kGdHeaderBytes)
        takeHeader(p, size);
    // taken_ never exceeds glyphBytes_, so the subtraction cannot wrap around. A piece that is too
    // long is refused before any of it is turned into text.
    if (size > glyphBytes_ - taken_)
        throw GdFontError(
            fileio::CannotWriteMessage(target_, "more glyph bytes came than the header announces"));
    takeGlyphBytes(p, size);
}

void GdFontCSourceWriter::takeHeader(const std::uint8_t *&p, std::size_t &size) {
    const std::size_t n = std::min(size, kGdHeaderBytes - headBytes_);
    std::copy(p, p + n, head_ + headBytes_);
    headBytes_ += n;
    p += n;
    size -= n;
    if (headBytes_ < kGdHeaderBytes)
        return;
    header_ = DecodeGdFontHeader(head_);
    // An impossible cell is refused before any text is made.
    const GdFontDiagnosis d = DiagnoseGdFont(head_, sizeof head_);
    RequireGdLoadable(target_, header_);
    if (!d.FieldsValid)
        throw GdFontError(fileio::CannotWriteMessage(target_, d.Problems.front()));
    // Both products are formed in 64 bits, as an int could overflow. An 8 x 16 cell has 128 bytes,
    // and 256 such glyphs have 32768.
    cellBytes_ = static_cast<std::uint64_t>(header_.w) * static_cast<std::uint64_t>(header_.h);
    glyphBytes_ = cellBytes_ * static_cast<std::uint64_t>(header_.nchars);
    out_ += topComment(header_, name_, description_) + "\n#include \"" + headerName_ +
            "\"\n\nstatic char gdFont" + name_ + "Data[] = {\n";
}

void GdFontCSourceWriter::takeGlyphBytes(const std::uint8_t *p, std::size_t size) {
    const auto w = static_cast<std::uint64_t>(header_.w);
    for (; size > 0; ++p, --size, ++taken_) {
        // The position follows from taken_ alone, so pieces may be split anywhere. With 8 x 16
        // cells and offset 32, byte 300 is glyph 300 / 128 = 2, code 34, at inCell 44, which is
        // column 4 of row 5. Write lets bytes through only if glyphBytes_ is above 0, so neither
        // divisor is 0.
        const std::uint64_t inCell = taken_ % cellBytes_;
        if (inCell == 0)
            out_ += glyphComment(std::int64_t{header_.offset} +
                                 static_cast<std::int64_t>(taken_ / cellBytes_));
        // A line per row; a row wider than a line is wrapped.
        const std::uint64_t x = inCell % w;
        if (x % kBytesPerLine == 0)
            out_ += "    ";
        out_ += *p ? "1," : "0,";
        // A row 100 wide becomes lines of 48, 48 and 4 values. At a width of exactly 48 both
        // conditions hold together, but only one line break is written.
        if (x + 1 == w || (x + 1) % kBytesPerLine == 0)
            out_ += '\n';
        if (out_.size() >= kFlushBytes)
            flush();
    }
}

void GdFontCSourceWriter::flush() {
    // The buffer is reused after this call, so the sink must have finished with the bytes when it
    // returns. A piece can end in the middle of a line.
    sink_(out_.data(), out_.size());
    out_.clear();
}

void GdFontCSourceWriter::Finish() {
    // The header needs its own test, since before it is complete both counts are 0 and the second
    // test would pass. Write refuses any excess, so past this point the count is exact.
    if (headBytes_ < kGdHeaderBytes || taken_ < glyphBytes_)
        throw GdFontError(fileio::CannotWriteMessage(
            target_, "the glyph data ended sooner than the header announces"));
    // This text is added on each call, so Finish may be called only once, after the last Write.
    out_ += "};\n\n" + fontStructure(header_, name_);
    flush();
}

GdFontProducer producerOf(const GdFont &font) {
    // The font is captured by reference and must outlive the returned function; passing a
    // temporary is fine only if the producer is run within the same expression.
    return [&font](const GdByteSink &sink) {
        std::uint8_t header[kGdHeaderBytes];
        EncodeGdFontHeader(font.Header, header);
        sink(header, sizeof header);
        if (!font.Glyphs.empty())
            sink(font.Glyphs.data(), font.Glyphs.size());
    };
}

void writeGdFontCSource(const GdByteSink &sink, const GdFont &font, const std::string &name,
                        const std::string &headerName, const GdFontCDescription &description) {
    // There is no target file here, so the font's name also stands in for it in error messages.
    GdFontCSourceWriter writer(sink, name, name, headerName, description);
    producerOf(font)([&writer](const void *data, std::size_t size) { writer.Write(data, size); });
    writer.Finish();
}

void writeGdFontCHeader(const GdByteSink &sink, const GdFontHeader &header, const std::string &name,
                        const GdFontCDescription &description) {
    // The prefix keeps the guard a valid identifier even when the name starts with a digit. The
    // extern "C" block lets C++ callers link to a getter that was compiled as C.
    const std::string guard = "GDFONT_" + name + "_H";
    put(sink, topComment(header, name, description) + "\n#ifndef " + guard + "\n#define " + guard +
                  "\n\n#include \"gd.h\"\n\n#ifdef __cplusplus\nextern \"C\" {\n#endif\n\n"
                  "/* Returns the font, for gdImageString, gdImageChar and the like. */\n"
                  "gdFontPtr gdFontGet" +
                  name + "(void);\n\n#ifdef __cplusplus\n}\n#endif\n\n#endif\n");
}

std::string gdFontCHeaderPath(const std::string &sourcePath) {
    // A name that starts with its only dot (".c") has no extension.
    const std::size_t slash = sourcePath.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = sourcePath.rfind('.');
    // A dot in a folder name does not count: "a.b/font" becomes "a.b/font.h", while "a.b/font.c"
    // has its extension replaced. "dir/.c" becomes "dir/.c.h".
    if (dot != std::string::npos && dot > nameStart)
        return sourcePath.substr(0, dot) + ".h";
    return sourcePath + ".h";
}

PreparedGdFontCFiles prepareGdFontCFiles(const std::string &sourcePath, const std::string &name,
                                         const GdFontCDescription &description,
                                         const GdFontProducer &produce) {
    const std::string headerPath = gdFontCHeaderPath(sourcePath);
    // A header that is the source under another name (a link) would hold both in one file.
    if (headerPath == sourcePath || fileio::SameTarget(headerPath, sourcePath))
        throw GdFontError(fileio::CannotWriteMessage(
            sourcePath, "its header \"" + fileio::DisplayName(headerPath) + "\" is the same file"));
    const std::string headerName = baseName(headerPath);
    // The name is written between quotes on one line of the source, so a quote or line break in it
    // would end the #include early.
    if (headerName.find_first_of("\"\n\r") != std::string::npos)
        throw GdFontError(
            fileio::CannotWriteMessage(sourcePath, "its header's name " + headerName +
                                                       " cannot be written in an #include line"));
    PreparedGdFontCFiles prepared;
    std::vector<fileio::PendingFile> &files = prepared.Files;
    // Both entries must exist before sinkOf is used: its sinks hold references into the vector,
    // and a later emplace_back could move the elements away. The order, source then header, is
    // relied on by index.
    files.emplace_back(sourcePath);
    files.emplace_back(headerPath);
    auto sinkOf = [](fileio::PendingFile &file) {
        return [&file](const void *data, std::size_t size) { file.Write(data, size); };
    };
    GdFontCSourceWriter source(sinkOf(files[0]), sourcePath, name, headerName, description);
    produce([&source](const void *data, std::size_t size) { source.Write(data, size); });
    source.Finish();
    // The font's header is known only once the producer has run, so the C header is written
    // second.
    prepared.Header = source.Header();
    writeGdFontCHeader(sinkOf(files[1]), prepared.Header, name, description);
    // Both files are finished before returning, so an error here still comes before either is put
    // in place.
    for (fileio::PendingFile &file : files)
        file.Finish();
    return prepared;
}

GdFontHeader writeGdFontCFiles(const std::string &sourcePath, const std::string &name,
                               const GdFontCDescription &description,
                               const GdFontProducer &produce) {
    PreparedGdFontCFiles prepared = prepareGdFontCFiles(sourcePath, name, description, produce);
    // The pointers lead into prepared.Files, so prepared has to live until the commit is over.
    fileio::CommitTogether({&prepared.Files[0], &prepared.Files[1]});
    return prepared.Header;
}
