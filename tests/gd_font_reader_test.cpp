// The GD font reader on sound and damaged files, the text drawing that `sample` uses, and a
// seeded random run of the fuzz entry point.
#include "gdfont/gd_font_error.h"
#include "gdfont/gd_font_reader.h"
#include "gdfont/gd_font_sample.h"
#include "gdfont/test_hooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <random>
#include <string>
#ifndef _WIN32
#include <sys/stat.h>
#endif

// Builds small font files in memory byte by byte and compares what the reader says, parses and
// draws with tables of expected values. The byte helpers feed the tests: first the diagnosis and
// parsing of buffers, then the same bytes written to a temporary folder and read back as files,
// then text drawn from parsed fonts. The last test damages the two-glyph font over and over and
// passes each result to this function, which is defined with the fuzz target and so has to be
// linked into the test program.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Going through an unsigned value keeps the shifts well defined for negative fields. The byte
// order is chosen by the shift alone: 65 becomes 41 00 00 00 in hex by default and 00 00 00 41
// when bigEndian is set.
void putInt32(Bytes &out, std::int32_t value, bool bigEndian) {
    const auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * (bigEndian ? 3 - i : i))));
}

// Returns a font file with the given header and glyph bytes.
Bytes gdFile(std::int32_t count, std::int32_t first, std::int32_t w, std::int32_t h,
             const Bytes &glyphs, bool bigEndian = false) {
    // Nothing here checks the glyph bytes against the header, so a caller can announce 28 bytes
    // and deliver 16. The tables below depend on that to make damaged files.
    Bytes out;
    for (std::int32_t field : {count, first, w, h})
        putInt32(out, field, bigEndian);
    out.insert(out.end(), glyphs.begin(), glyphs.end());
    return out;
}

// Two glyphs of 3 x 2 pixels for 'A' and 'B': A is "#.#" over ".#.", B is "###" over "..#",
// the last of B's bytes a 2 that GD still draws as ink.
const Bytes kTwoGlyphs = {1, 0, 1, 0, 1, 0, 1, 1, 1, 0, 0, 2};
// The size is 16 header bytes plus 2 glyphs of 3 x 2 bytes, 28 in all, which is the number the
// expected messages quote.
Bytes twoGlyphFont() {
    return gdFile(2, 'A', 3, 2, kTwoGlyphs);
}

// Works on its own copy, so the caller's file stays whole. n must not exceed the size, because the
// unsigned subtraction would wrap to a huge length.
Bytes withoutLast(Bytes b, std::size_t n) {
    b.resize(b.size() - n);
    return b;
}

// An empty part is found in any line but not in an empty list, so callers handle "" themselves
// before asking.
bool contains(const std::vector<std::string> &lines, const std::string &part) {
    for (const std::string &line : lines)
        if (line.find(part) != std::string::npos)
            return true;
    return false;
}

// Ends each line with a newline, so that two lists can be compared as one string and a failed
// check prints them readably.
std::string joined(const std::vector<std::string> &lines) {
    std::string all;
    for (const std::string &line : lines)
        all += line + "\n";
    return all;
}

TEST(GdFontReader, DiagnosesSoundAndDamagedFiles) {
    // Used as count, width and height at once it gives a product of about 2^93, beyond 64-bit
    // arithmetic. As the width of a single one-row glyph it is still a valid header, and only the
    // data is missing.
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    const struct {
        const char *name;
        Bytes bytes;
        bool loadable;
        bool fieldsValid;
        bool bigEndian;
        // Stays 0 when the fields are invalid, even if the body holds a 2, as in the big-endian
        // case. The short body also gives 0, because the byte cut off is the 2 itself.
        std::uint64_t otherBytes;
        const char *problem; // a part of one problem, or "" for none
        const char *note;    // a part of one note, or "" for none
    } cases[] = {
        {"sound", twoGlyphFont(), true, true, false, 1, "",
         "1 byte of glyph data is neither 0 nor 1"},
        {"empty", {}, false, false, false, 0, "the file is empty", ""},
        {"15 bytes", withoutLast(twoGlyphFont(), 13), false, false, false, 0,
         "15 bytes, shorter than the 16-byte header", ""},
        {"header only", gdFile(2, 'A', 3, 2, {}), false, true, false, 0,
         "12 bytes short: the header announces 28 bytes in all, the file has 16", ""},
        {"short body", withoutLast(twoGlyphFont(), 1), false, true, false, 0, "1 byte short", ""},
        {"one extra byte", gdFile(2, 'A', 3, 2, Bytes{1, 0, 1, 0, 1, 0, 1, 1, 1, 0, 0, 1, 0}),
         false, true, false, 0, "1 byte after the last glyph (28 expected)", ""},
        {"big-endian header", gdFile(2, 'A', 3, 2, kTwoGlyphs, true), false, false, true, 0,
         "big-endian (read that way: count 2, first code 65, cell 3 x 2)", ""},
        {"zero count", gdFile(0, 'A', 3, 2, {}), false, false, false, 0,
         "the glyph count is 0; it must be positive", ""},
        {"negative width", gdFile(2, 'A', -3, 2, kTwoGlyphs), false, false, false, 0,
         "the cell width is -3", ""},
        {"negative height", gdFile(2, 'A', 3, -2, kTwoGlyphs), false, false, false, 0,
         "the cell height is -2", ""},
        {"product over 2^31", gdFile(65536, 0, 65536, 1, {}), false, false, false, 0,
         "65536 glyphs of 65536 x 1 pixels need 4294967296 bytes, more than GD can load "
         "(2,147,483,647)",
         ""},
        {"2^31 x 2^31 pixels", gdFile(kMax, 0, kMax, kMax, {}), false, false, false, 0,
         "need 9903520300447984150353281023 bytes, more than GD can load", ""},
        {"largest cell, no data", gdFile(1, 0, kMax, 1, {}), false, true, false, 0,
         "2147483647 bytes short", ""},
        {"bytes of 255", gdFile(2, 'A', 3, 2, Bytes(12, 255)), true, true, false, 12, "",
         "12 bytes of glyph data are neither 0 nor 1"},
        {"codes above 255", gdFile(2, 256, 3, 2, kTwoGlyphs), true, true, false, 1, "",
         "no byte code 0..255 has a glyph (the font holds codes 256..257)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // For the empty case data() may be a null pointer, so this also covers a null buffer of
        // size 0.
        const GdFontDiagnosis d = DiagnoseGdFont(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(d.FileSize, c.bytes.size());
        EXPECT_EQ(d.HasHeader, c.bytes.size() >= 16);
        EXPECT_EQ(d.Loadable, c.loadable);
        EXPECT_EQ(d.FieldsValid, c.fieldsValid);
        EXPECT_EQ(d.BigEndian, c.bigEndian);
        EXPECT_EQ(d.OtherBytes, c.otherBytes);
        // An empty string here is a claim of its own: the diagnosis must list no problem at all.
        if (*c.problem) {
            EXPECT_TRUE(contains(d.Problems, c.problem)) << joined(d.Problems);
        } else {
            EXPECT_TRUE(d.Problems.empty()) << joined(d.Problems);
        }
        // An empty note, unlike an empty problem, leaves the list unchecked.
        if (*c.note) {
            EXPECT_TRUE(contains(d.Notes, c.note)) << joined(d.Notes);
        }
    }
}

TEST(GdFontReader, ReadsTheHeaderLittleEndian) {
    const Bytes file = twoGlyphFont();
    const GdFontDiagnosis d = DiagnoseGdFont(file.data(), file.size());
    EXPECT_EQ(d.Header.nchars, 2);
    EXPECT_EQ(d.Header.offset, 'A');
    EXPECT_EQ(d.Header.w, 3);
    EXPECT_EQ(d.Header.h, 2);
    EXPECT_EQ(d.ExpectedSize, 28);
}

TEST(GdFontReader, ParsesOnlyLoadableFiles) {
    const Bytes file = twoGlyphFont();
    const GdFont font = ParseGdFont(file.data(), file.size(), "two.gdf");
    EXPECT_EQ(font.Glyphs, kTwoGlyphs);
    EXPECT_TRUE(font.HasCode('A'));
    EXPECT_TRUE(font.HasCode('B'));
    // The codes just below 'A' and just above 'B' test both ends of the font's range.
    EXPECT_FALSE(font.HasCode('@'));
    EXPECT_FALSE(font.HasCode('C'));
    EXPECT_TRUE(font.Ink('B', 2, 1)); // the byte 2

    // Dropping one byte leaves 27 of the 28 announced, the numbers in the message below. The name
    // passed to ParseGdFont only labels that message; no such file exists.
    const Bytes damaged = withoutLast(file, 1);
    try {
        ParseGdFont(damaged.data(), damaged.size(), "cut.gdf");
        FAIL() << "a short file was accepted";
    } catch (const GdFontError &e) {
        EXPECT_STREQ(e.what(), "\"cut.gdf\" is not a loadable GD font: the glyph data is 1 byte "
                               "short: the header announces 28 bytes in all, the file has 27");
    }
}

// Gives each test a fresh folder and deletes it with everything inside afterwards, so tests can
// leave pipes and damaged files behind.
class GdFontFileTest : public testing::Test {
protected:
    void SetUp() override {
        // A folder of its own per run, so parallel runs do not meet.
        std::random_device random;
        const fs::path dir =
            fs::temp_directory_path() /
            ("gd_font_reader_test." + std::to_string(random()) + std::to_string(random()));
        // create_directory returns false for a folder that already exists, so a name clash stops
        // the test instead of sharing a folder that TearDown would delete.
        ASSERT_TRUE(fs::create_directory(dir)) << dir;
        // Set only after the folder has been created, since TearDown removes whatever dir_ names.
        // The generic form uses forward slashes, matching the "/" that the tests append.
        dir_ = dir.generic_string();
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Every call writes the same data.gdf and replaces its content, so a path returned earlier
    // then names the newer bytes.
    std::string write(const Bytes &content) {
        const std::string path = dir_ + "/data.gdf";
        FILE *f = std::fopen(path.c_str(), "wb");
        EXPECT_NE(f, nullptr);
        // An empty vector may have a null data(), so nothing is written and opening with "wb"
        // alone leaves a file of 0 bytes.
        if (!content.empty()) {
            EXPECT_EQ(std::fwrite(content.data(), 1, content.size(), f), content.size());
        }
        // The bytes may sit in the stream's buffer until it is closed, so this must come before a
        // reader opens the path.
        std::fclose(f);
        return path;
    }
    std::string dir_;
};

// The file readers agree with the in-memory diagnosis, on sound and damaged files alike.
TEST_F(GdFontFileTest, FileReadersAgreeWithTheBufferDiagnosis) {
    const Bytes cases[] = {twoGlyphFont(), withoutLast(twoGlyphFont(), 1), gdFile(1, 'A', 0, 1, {}),
                           Bytes{1, 2, 3}, Bytes{}};
    for (const Bytes &content : cases) {
        SCOPED_TRACE(content.size());
        const std::string path = write(content);
        const GdFontDiagnosis fromFile = DiagnoseGdFontFile(path);
        const GdFontDiagnosis fromMemory = DiagnoseGdFont(content.data(), content.size());
        EXPECT_EQ(fromFile.Loadable, fromMemory.Loadable);
        EXPECT_EQ(fromFile.FileSize, content.size());
        EXPECT_EQ(fromFile.OtherBytes, fromMemory.OtherBytes);
        EXPECT_EQ(joined(fromFile.Problems), joined(fromMemory.Problems));
        EXPECT_EQ(joined(fromFile.Notes), joined(fromMemory.Notes));
    }
    const std::string path = write(twoGlyphFont());
    EXPECT_EQ(LoadGdFontFile(path).Glyphs, kTwoGlyphs);
}

// A file is handed on in pieces of at most 64 KiB, header first, so copying one of any size
// holds no more than a piece; the pieces put together are the file. A file that shrinks after it
// was judged is an error, not a short copy (on Windows a file open for reading cannot shrink).
TEST_F(GdFontFileTest, CopiesInBoundedPiecesAndNoticesAFileThatShrinks) {
    Bytes glyphs(3 * 300 * 250);
    for (std::size_t i = 0; i < glyphs.size(); ++i)
        glyphs[i] = static_cast<std::uint8_t>(i % 3 == 0);
    const Bytes file = gdFile(3, 65, 300, 250, glyphs);
    const std::string path = write(file);
    GdFontFileReader reader(path);
    EXPECT_EQ(reader.Header().w, 300);
    Bytes copied;
    std::vector<std::size_t> pieces;
    reader.CopyTo([&](const void *data, std::size_t size) {
        const auto *p = static_cast<const std::uint8_t *>(data);
        copied.insert(copied.end(), p, p + size);
        pieces.push_back(size);
    });
    EXPECT_EQ(copied, file);
    ASSERT_GE(pieces.size(), 3u);
    EXPECT_EQ(pieces.front(), 16u);
    EXPECT_LE(*std::max_element(pieces.begin(), pieces.end()), std::size_t{1} << 16);

#ifndef _WIN32
    GdFontFileReader shrinking(path);
    fs::resize_file(path, file.size() - 1);
    try {
        shrinking.CopyTo([](const void *, std::size_t) {});
        ADD_FAILURE() << "no error";
    } catch (const fileio::FileError &e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot read \"" + path + "\": the file ended sooner than expected.");
    }
#endif
}

#ifndef _WIN32
// A pipe or folder is refused at once instead of being waited on or read without end. (The
// messages carry the system's own reasons, and named pipes are a Unix matter.)
TEST_F(GdFontFileTest, OnlyRegularFilesAreRead) {
    const std::string pipe = dir_ + "/pipe.gdf";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string damaged = write(withoutLast(twoGlyphFont(), 1));
    const struct {
        const char *name;
        std::string path;
        std::string message;
    } failures[] = {
        {"missing", dir_ + "/none.gdf",
         "Cannot read \"" + dir_ + "/none.gdf\": No such file or directory."},
        {"a folder", dir_, "Cannot read \"" + dir_ + "\": Is a directory."},
        {"a pipe", pipe,
         "Cannot read \"" + pipe + "\": it is a named pipe (FIFO), not a regular file."},
    };
    for (const auto &f : failures) {
        SCOPED_TRACE(f.name);
        for (const auto &read : {std::function<void()>([&] { DiagnoseGdFontFile(f.path); }),
                                 std::function<void()>([&] { LoadGdFontFile(f.path); })}) {
            try {
                read();
                ADD_FAILURE() << "no error";
            } catch (const fileio::FileError &e) {
                EXPECT_EQ(e.what(), f.message);
            }
        }
    }
    try {
        LoadGdFontFile(damaged);
        ADD_FAILURE() << "a damaged font was loaded";
    } catch (const GdFontError &e) {
        EXPECT_EQ(std::string(e.what()), "\"" + damaged +
                                             "\" is not a loadable GD font: the glyph data is 1 "
                                             "byte short: the header announces 28 bytes in all, "
                                             "the file has 27");
    }
}
#endif

TEST(DrawGdText, DrawsLikeGdsStringDrawing) {
    const Bytes file = twoGlyphFont();
    const GdFont ab = ParseGdFont(file.data(), file.size(), "ab");
    // The font's single glyph has code 255, which is -1 where char is signed. Drawing "\xff\xfe"
    // must therefore give ink for the first byte and an empty cell for code 254, "##..".
    const Bytes highFile = gdFile(1, 255, 2, 1, {1, 1});
    const GdFont high = ParseGdFont(highFile.data(), highFile.size(), "high");
    const struct {
        const char *name;
        const GdFont &font;
        // A std::string built with an explicit length keeps the NUL and what follows it, so the
        // drawing code itself has to stop there.
        std::string text;
        // One string per pixel row. Text that starts with NUL still has two rows, both empty,
        // because the height comes from the font and only the width from the text.
        std::vector<std::string> rows;
    } cases[] = {
        {"two glyphs", ab, "AB", {"#.####", ".#...#"}},
        {"other order", ab, "BA", {"####.#", "..#.#."}},
        {"code outside the font still advances", ab, "A?B", {"#.#...###", ".#......#"}},
        {"code above the font", ab, "\xc1", {"...", "..."}},
        {"NUL ends the text", ab, std::string("A\0B", 3), {"#.#", ".#."}},
        {"NUL first", ab, std::string("\0A", 2), {"", ""}},
        {"byte 255 is code 255", high, "\xff\xfe", {"##.."}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const GdTextPicture picture = DrawGdText(c.font, c.text);
        // These three checks end the test on a mismatch, because the loops below index Ink and
        // rows by the picture's own size.
        ASSERT_EQ(picture.Height, static_cast<int>(c.rows.size()));
        ASSERT_EQ(picture.Width, static_cast<int>(c.rows[0].size()));
        ASSERT_EQ(picture.Ink.size(), c.rows.size() * c.rows[0].size());
        for (int y = 0; y < picture.Height; ++y) {
            std::string row;
            for (int x = 0; x < picture.Width; ++x)
                row += picture.Ink[static_cast<std::size_t>(y) * picture.Width + x] ? '#' : '.';
            EXPECT_EQ(row, c.rows[static_cast<std::size_t>(y)]) << "row " << y;
        }
    }
}

TEST(DrawGdText, RefusesAnOversizedPicture) {
    const Bytes file = gdFile(1, 'A', 65536, 1, Bytes(65536, 1));
    const GdFont wide = ParseGdFont(file.data(), file.size(), "wide");
    EXPECT_EQ(DrawGdText(wide, "AA").Width, 2 * 65536);
    // The refusal comes before any glyph is read, so a header alone shows it for one huge cell.
    GdFont huge;
    huge.Header = {1, 'A', 16384, 16385};
    const struct {
        const GdFont &font;
        std::string text;
        const char *message;
    } cases[] = {
        // 4097 cells of 65536 pixels are just over 2^28 pixels.
        {wide, std::string(4097, 'A'),
         "Cannot draw 4097 characters of 65536 x 1 pixels: the picture would exceed 268435456 "
         "pixels"},
        {huge, "A",
         "Cannot draw 1 character of 16384 x 16385 pixels: the picture would exceed 268435456 "
         "pixels"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        try {
            DrawGdText(c.font, c.text);
            ADD_FAILURE() << "drawn";
        } catch (const GdFontError &e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

// Mutates a sound font at random, as a fuzzer would, and hands each result to the fuzz entry
// point, which aborts on any broken invariant; with AddressSanitizer builds it also catches
// reads out of bounds.
TEST(GdFontReaderFuzz, SurvivesRandomDamage) {
    const Bytes seed = twoGlyphFont();
    // Includes both ends of the 32-bit range and values whose products leave it: 46341 squared is
    // 2147488281, just over 2147483647. The last two are 1 and 2 with their bytes reversed.
    const std::int32_t interesting[] = {
        0,          1,         -1, 2, 3, 65, 255, 256, 46341, 65536, 0x7FFFFFFF, -0x7FFFFFFF - 1,
        0x01000000, 0x02000000};
    // The fixed seed makes a failure come back when the same build runs again.
    std::mt19937 random(20240517);
    // Returns 0 to n - 1. n must not be 0, as the remainder would be undefined, so the steps below
    // test for an empty buffer first.
    const auto below = [&random](std::size_t n) {
        return static_cast<std::size_t>(random() % static_cast<std::uint32_t>(n));
    };
    std::size_t loadable = 0;
    for (int i = 0; i < 20000; ++i) {
        Bytes b = seed;
        // One to four changes pile up on a fresh copy of the seed, so a later step can meet a
        // buffer that an earlier one cut short or emptied.
        const int steps = 1 + static_cast<int>(below(4));
        for (int s = 0; s < steps; ++s) {
            switch (below(7)) {
            case 0: // flip one bit
                if (!b.empty())
                    b[below(b.size())] ^= static_cast<std::uint8_t>(1u << below(8));
                break;
            case 1: // set one byte
                if (!b.empty())
                    b[below(b.size())] = static_cast<std::uint8_t>(random());
                break;
            case 2: // cut the file
                // The + 1 allows the full length as well as 0, and keeps the argument valid for an
                // empty buffer.
                b.resize(below(b.size() + 1));
                break;
            case 3: // append bytes
                for (std::size_t n = below(40); n > 0; --n)
                    b.push_back(static_cast<std::uint8_t>(below(3)));
                break;
            case 4: { // set a header field to a telling value, in either byte order
                // Without a whole header the copy below could run past the end, so the step does
                // nothing.
                if (b.size() < 16)
                    break;
                Bytes field;
                putInt32(field, interesting[below(std::size(interesting))], below(2) == 0);
                std::copy(field.begin(), field.end(), b.begin() + 4 * below(4));
                break;
            }
            case 5: // the body a header's worth of glyphs long
                if (b.size() >= 16) {
                    const GdFontDiagnosis d = DiagnoseGdFont(b.data(), b.size());
                    // A valid header may announce up to about 2 GB, so only small sizes are built.
                    // With the width changed from 3 to 65 the file becomes 16 + 2 * 65 * 2 = 276
                    // bytes; new bytes are 1, and a file that is too long is cut. This step is
                    // what makes many altered headers loadable.
                    if (d.FieldsValid && d.ExpectedSize < 4096)
                        b.resize(static_cast<std::size_t>(d.ExpectedSize), 1);
                }
                break;
            default: // reverse the header's byte order
                // Only whole fields are reversed: a buffer cut to 10 bytes has its first two
                // turned and the last 2 bytes left alone.
                for (std::size_t f = 0; f + 4 <= std::min<std::size_t>(b.size(), 16); f += 4)
                    std::reverse(b.begin() + f, b.begin() + f + 4);
                break;
            }
        }
        ASSERT_EQ(LLVMFuzzerTestOneInput(b.data(), b.size()), 0);
        // The entry point returns 0 whatever the verdict, so the file is diagnosed again to count
        // the loadable ones, true adding 1.
        loadable += DiagnoseGdFont(b.data(), b.size()).Loadable;
    }
    // The mutations must reach the loading and drawing paths, not only the refusals.
    EXPECT_GT(loadable, 1000u);
}

} // namespace
