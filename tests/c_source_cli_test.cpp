// C source from glyphorn-cli, compiled with the system's C compiler against libgd: the compiled
// font draws exactly what libgd draws from the .gdf of the same glyphs. Also --from, its
// refusals, and that the .c and .h are written both or neither.
#include "gdfont/gd_font_reader.h"
#include "gdfont/test_hooks.h"

#include "tests/process_run.h"
#include "tests/skip.h"
#include "tests/test_fonts.h"
#include <gd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Handed to child processes as FONTCONFIG_FILE by run(), so the command-line program picks its
// fonts through this configuration and not the machine's default one.
const QString kFontsConf = QString::fromUtf8(kTestFontsConf);

// Runs program with arguments in folder, off-screen with the fixture font installed.
RunResult run(const QString &program, const QStringList &arguments, const QString &folder = {}) {
    // The child starts from the full system environment because sh, cc, pkg-config and mount are
    // run through here too and need PATH and the like; the two inserts override just the display
    // platform and the font configuration.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("FONTCONFIG_FILE"), kFontsConf);
    return runProgram(program, arguments, env, folder);
}

// Passes no working folder, so the tests hand over full paths built with CSourceTest::path().
RunResult runCli(const QStringList &arguments) {
    return run(QStringLiteral(GLYPHORN_CLI), arguments);
}

// Truncates a file that is already there. The ASSERT macros return from the function they stand
// in, which is why this one returns void; a failure here is recorded, but the calling test goes
// on.
void writeFile(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Builds a .gdf by hand: four 32-bit header fields, lowest byte first, then the glyph bytes as
// given. Nothing checks that the glyph count fits the header, which lets the tests build broken
// files as well as good ones.
QByteArray gdfBytes(std::int32_t nchars, std::int32_t offset, std::int32_t w, std::int32_t h,
                    const std::vector<std::uint8_t> &glyphs) {
    QByteArray b;
    // Each value goes through an unsigned type before shifting, so its bits are taken as they are.
    // For nchars 224 the bytes are E0 00 00 00.
    for (std::int32_t v : {nchars, offset, w, h})
        for (int i = 0; i < 4; ++i)
            b.append(static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
    b.append(reinterpret_cast<const char *>(glyphs.data()), static_cast<qsizetype>(glyphs.size()));
    return b;
}

// What a program drew: the font's four fields and the picture, '#' for ink.
struct Drawing {
    // Holds "nchars offset w h" separated by single spaces. The printf in the generated program
    // and the string built in drawFromGdf() must keep this same form, since the two are compared
    // as text.
    std::string fields;
    // One string per pixel row from the top, each w times the number of characters long.
    std::vector<std::string> rows;
};

// Returns text as a C string literal, with octal escapes for everything but letters and digits.
std::string cLiteral(const std::string &text) {
    std::string s = "\"";
    // Taken as unsigned char because std::isalnum is undefined for negative values, and a negative
    // char would also print as a long octal number below.
    for (unsigned char c : text) {
        if (std::isalnum(c)) {
            s += static_cast<char>(c);
        } else {
            // An escape needs five bytes: backslash, three digits and the terminating zero. The
            // digits are padded to three because C ends an octal escape there, so a space followed
            // by "1" becomes \0401 and the 1 stays a character of its own.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\%03o", c);
            s += escape;
        }
    }
    return s + "\"";
}

// Compiles source (a .c file in folder) with the system C compiler against libgd, together with
// a C++ program that includes header, draws text with gdImageString and gdFontGet<name>() and
// prints what it drew.
Drawing drawCompiled(const QString &folder, const QString &source, const QString &header,
                     const std::string &name, const std::string &text) {
    // The generated program prints the four fields on the first line and then one line per pixel
    // row, which is the order the parsing below relies on. It takes the character count from
    // sizeof text minus the closing zero, so the image is exactly as wide as the text.
    const std::string program =
        "#include \"" + header.toStdString() +
        "\"\n#include <cstdio>\n\nint main() {\n"
        "    static const char text[] = " +
        cLiteral(text) + ";\n    const gdFontPtr f = gdFontGet" + name +
        "();\n"
        "    const int n = static_cast<int>(sizeof text - 1);\n"
        "    gdImagePtr im = gdImageCreate(f->w * n, f->h);\n"
        "    gdImageColorAllocate(im, 255, 255, 255);\n"
        "    const int black = gdImageColorAllocate(im, 0, 0, 0);\n"
        "    gdImageString(im, f, 0, 0, (unsigned char *)text, black);\n"
        "    std::printf(\"%d %d %d %d\\n\", f->nchars, f->offset, f->w, f->h);\n"
        "    for (int y = 0; y < f->h; ++y) {\n"
        "        for (int x = 0; x < f->w * n; ++x)\n"
        "            std::putchar(gdImageGetPixel(im, x, y) == black ? '#' : '.');\n"
        "        std::putchar('\\n');\n"
        "    }\n"
        "    gdImageDestroy(im);\n"
        "    return 0;\n}\n";
    // The file goes into the folder the shell script runs in. The generated #include and the
    // source argument can therefore be bare file names, looked up beside draw.cpp.
    writeFile(QDir(folder).filePath(QStringLiteral("draw.cpp")),
              QByteArray::fromStdString(program));
    // The font compiles as strict C without a warning; the program is C++, so the header's
    // extern "C" guard is needed for it to link.
    const QString script =
        QStringLiteral("set -e; gd=\"$(pkg-config --cflags gdlib)\"; "
                       "cc -std=c99 -Wall -Wextra -pedantic -Werror $gd -c -x c \"$1\" -o font.o; "
                       "c++ -Wall -Wextra -Werror $gd draw.cpp font.o $(pkg-config --libs "
                       "gdlib) -o draw; ./draw");
    // After -c and the script, "sh" fills $0 and source becomes $1. Passing the name as an
    // argument and quoting it keeps "72 serif.c" in one piece, and -x c in the script lets a
    // source without a .c suffix, such as "dejavu-src", compile as C.
    const RunResult r = run(QStringLiteral("sh"), {"-c", script, "sh", source}, folder);
    Drawing d;
    // ADD_FAILURE is used because ASSERT macros cannot stand in a function that returns a value.
    // The empty Drawing returned here then fails the comparison in expectSameDrawing() too.
    if (r.exitCode != 0) {
        ADD_FAILURE() << "compiling and running failed:\n" << r.err.toStdString();
        return d;
    }
    // The output ends with a newline, so a plain split would leave an empty last element that
    // counts as one pixel row too many.
    QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (!lines.isEmpty())
        d.fields = lines.takeFirst().toStdString();
    for (const QString &line : lines)
        d.rows.push_back(line.toStdString());
    return d;
}

// Draws text as libgd does with the font of the .gdf at path.
Drawing drawFromGdf(const QString &path, const std::string &text) {
    // The font is read with ParseGdFont and then drawn by libgd in this process, so the expected
    // picture does not depend on the C source or its compilation.
    const std::vector<std::uint8_t> bytes = fileBytes(path);
    const GdFont loaded = ParseGdFont(bytes.data(), bytes.size(), path.toStdString());
    // gdFont holds a plain non-const char pointer to its glyphs, so they are copied into a
    // writable vector. The vector must live until gdImageString has finished, as the font only
    // points into it.
    std::vector<char> data(loaded.Glyphs.begin(), loaded.Glyphs.end());
    gdFont font{loaded.Header.nchars, loaded.Header.offset, loaded.Header.w, loaded.Header.h,
                data.data()};
    const int n = static_cast<int>(text.size());
    std::unique_ptr<gdImage, void (*)(gdImagePtr)> image(gdImageCreate(font.w * n, font.h),
                                                         gdImageDestroy);
    // In a palette image the first colour allocated becomes the background, so white has to come
    // before black.
    gdImageColorAllocate(image.get(), 255, 255, 255);
    const int black = gdImageColorAllocate(image.get(), 0, 0, 0);
    // gdImageString takes a non-const, zero-terminated string. The zero is added to this copy
    // alone, so n still counts just the characters drawn.
    std::vector<unsigned char> s(text.begin(), text.end());
    s.push_back(0);
    gdImageString(image.get(), &font, 0, 0, s.data(), black);
    Drawing d;
    d.fields = std::to_string(font.nchars) + " " + std::to_string(font.offset) + " " +
               std::to_string(font.w) + " " + std::to_string(font.h);
    for (int y = 0; y < font.h; ++y) {
        std::string row;
        for (int x = 0; x < font.w * n; ++x)
            row += gdImageGetPixel(image.get(), x, y) == black ? '#' : '.';
        d.rows.push_back(row);
    }
    return d;
}

// Checks that two drawings are the same, naming the first pixel that differs.
void expectSameDrawing(const Drawing &compiled, const Drawing &fromGdf) {
    EXPECT_EQ(compiled.fields, fromGdf.fields) << "nchars offset w h";
    // Stops here on a different row count, because the loop indexes both drawings with the same y.
    ASSERT_EQ(compiled.rows.size(), fromGdf.rows.size());
    // Ink is counted over the whole picture because two blank drawings would compare equal and
    // prove nothing.
    std::size_t ink = 0;
    for (std::size_t y = 0; y < fromGdf.rows.size(); ++y) {
        const std::string &a = compiled.rows[y], &b = fromGdf.rows[y];
        // The std::mismatch call below gets no end for b and reads as many characters from it as a
        // has, so the lengths must be equal first.
        ASSERT_EQ(a.size(), b.size()) << "row " << y;
        const auto diff = std::mismatch(a.begin(), a.end(), b.begin());
        ASSERT_TRUE(diff.first == a.end())
            << "pixel " << (diff.first - a.begin()) << "," << y << " differs";
        ink += static_cast<std::size_t>(std::count(b.begin(), b.end(), '#'));
    }
    EXPECT_GT(ink, 50u) << "too little ink to show anything";
}

// Returns every byte code from first to last, in order.
std::string codes(int first, int last) {
    // The counter is an int, so the loop ends when last is 255; an unsigned char would wrap to 0
    // and go on for ever. codes(32, 255) gives 224 characters.
    std::string s;
    for (int c = first; c <= last; ++c)
        s += static_cast<char>(c);
    return s;
}

// A file system mounted for one test and unmounted when it ends.
class Mount {
public:
    // Runs mount with arguments, which mount something on target.
    Mount(const QStringList &arguments, const QString &target) : target_(target) {
        // A negative exit code is reported as mount not having run at all; otherwise the error
        // text is what mount wrote to its error output. Failure is not a test failure here: the
        // caller checks mounted() and skips.
        const RunResult r = run(QStringLiteral("mount"), arguments);
        mounted_ = r.exitCode == 0;
        error_ = r.exitCode < 0 ? "mount did not run" : r.err.trimmed().toStdString();
    }
    // Unmounts only what the constructor mounted. A Mount local to a test body is destroyed before
    // the fixture's dir_, so the mount is released before the temporary folder is removed.
    ~Mount() {
        if (mounted_)
            run(QStringLiteral("umount"), {target_});
    }
    // A copy would unmount the same target a second time.
    Mount(const Mount &) = delete;
    Mount &operator=(const Mount &) = delete;

    bool mounted() const { return mounted_; }
    const std::string &error() const { return error_; }

private:
    QString target_;
    bool mounted_ = false;
    std::string error_;
};

// A file that cannot be opened reads as "(missing)", so one comparison can check either the
// content or the absence of a file.
std::string contentOf(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : "(missing)";
}

// Each test gets an object of this class and with it a fresh temporary folder, which is deleted
// along with its content afterwards. Tests compare listing() with the exact set of names expected,
// so a leftover file shows up.
class CSourceTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString path(const QString &name) const { return dir_.filePath(name); }
    // Returns every entry of the folder, hidden ones (temporary files) included.
    QStringList entries(const QString &sub = {}) const {
        // Sorting by name gives listing() a fixed order to compare with.
        return QDir(sub.isEmpty() ? dir_.path() : path(sub))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    // Returns the entries as one line, for comparing.
    std::string listing(const QString &sub = {}) const {
        return entries(sub).join(QLatin1Char(' ')).toStdString();
    }

    QTemporaryDir dir_;
};

// Converts each font twice with the same font options, once to .gdf and once to C, and compares
// the two drawings. The rows also fix how names are derived: "72 serif.c" gives gdFontGet72Serif,
// where the leading digit is fine because it follows other letters.
TEST_F(CSourceTest, CompiledFontDrawsEveryGlyphLikeTheGdf) {
    const struct {
        const char *title;
        QStringList font;
        QStringList cOptions;
        // With a .c suffix the header name replaces it, as in fixture.c and fixture.h; a name
        // without one, like "dejavu-src", gets .h appended.
        QString source;
        QString header;
        std::string name;
    } cases[] = {
        {"the fixture, 10 pixels",
         {"--font", "Glyphorn Fixture", "--pixel-size", "10"},
         {},
         "fixture.c",
         "fixture.h",
         "Fixture"},
        {"DejaVu Sans 12 pt bold in ISO-8859-2, --format c and --c-name",
         {"--font", "DejaVu Sans", "--size", "12", "--bold", "--encoding", "ISO-8859-2"},
         {"--format", "c", "--c-name", "latin2 bold"},
         "dejavu-src",
         "dejavu-src.h",
         "Latin2Bold"},
        {"Liberation Serif 72 pt italic, a name starting with a digit",
         {"--font", "Liberation Serif", "--size", "72", "--italic"},
         {},
         "72 serif.c",
         "72 serif.h",
         "72Serif"},
    };
    // Starting at 32 keeps the zero byte out, which would end the text early in gdImageString.
    const std::string text = codes(32, 255);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        const RunResult gdf = runCli(QStringList{"convert", "-o", path("font.gdf")} + c.font);
        ASSERT_EQ(gdf.exitCode, 0) << gdf.err.toStdString();
        const RunResult src =
            runCli(QStringList{"convert", "-o", path(c.source)} + c.font + c.cOptions);
        ASSERT_EQ(src.exitCode, 0) << src.err.toStdString();
        EXPECT_TRUE(src.out.contains(QString::fromStdString("gdFontGet" + c.name + "()")))
            << src.out.toStdString();
        ASSERT_TRUE(QFile::exists(path(c.header)));
        expectSameDrawing(drawCompiled(dir_.path(), c.source, c.header, c.name, text),
                          drawFromGdf(path("font.gdf"), text));
    }
}

TEST_F(CSourceTest, FromGdfKeepsAnyGlyphRangeAndDrawsTheSame) {
    // Five glyphs for "A".."E", 3 x 4 pixels, with ink bytes other than 1 as old files have.
    std::vector<std::uint8_t> glyphs(5 * 12);
    // Any non-zero byte is ink to GD. Column 0 of each 3-pixel row has i % 3 == 0, so a glyph has
    // at least 4 ink pixels; the text below holds 27 letters from A to E, giving at least 108,
    // above the minimum of 50 in expectSameDrawing().
    for (std::size_t i = 0; i < glyphs.size(); ++i)
        glyphs[i] = (i % 3 == 0) ? 1 : (i % 7 == 0) ? 255 : (i % 5 == 0) ? 2 : 0;
    const QByteArray original = gdfBytes(5, 'A', 3, 4, glyphs);
    writeFile(path("old.gdf"), original);

    const RunResult r = runCli({"convert", "--from", path("old.gdf"), "-o", path("old.c")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Codes around the font's range are skipped but still advance, as GD does.
    const std::string text = "@ABCDEFZ EDCBA ABCDE AAAA EEEE DDDD";
    expectSameDrawing(drawCompiled(dir_.path(), "old.c", "old.h", "Old", text),
                      drawFromGdf(path("old.gdf"), text));

    // The output name has no suffix and no --format is given, so the result is a .gdf and the
    // suffix is added: the file to look for is copy.gdf.
    const RunResult copy = runCli({"convert", "--from", path("old.gdf"), "-o", path("copy")});
    ASSERT_EQ(copy.exitCode, 0) << copy.err.toStdString();
    EXPECT_TRUE(contentOf(path("copy.gdf")) == original.toStdString())
        << ".gdf to .gdf is a copy, byte for byte";
}

TEST_F(CSourceTest, FromRefusesWhatGdCannotLoadWithItsReasonAndWritesNothing) {
    // 224 glyphs of 2 x 2 pixels make 896 bytes, so the valid file is 912 bytes with its 16-byte
    // header. The broken cases are cut from or added to this one.
    std::vector<std::uint8_t> cell(224 * 2 * 2, 1);
    const QByteArray valid = gdfBytes(224, 32, 2, 2, cell);
    QByteArray bigEndian = valid;
    // Reverses the four bytes of each header field in place. nchars 224 becomes 00 00 00 E0, which
    // read lowest byte first is -536870912.
    for (int field = 0; field < 4; ++field)
        std::reverse(bigEndian.begin() + 4 * field, bigEndian.begin() + 4 * field + 4);
    const struct {
        const char *title;
        QByteArray bytes;
    } cases[] = {
        {"empty", {}},
        {"shorter than the header", valid.left(10)},
        {"glyphs cut short", valid.left(valid.size() - 3)},
        {"a byte after the last glyph", valid + QByteArray(1, '\0')},
        {"big-endian header", bigEndian},
        {"zero width", gdfBytes(224, 32, 0, 2, {})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        // Both output formats are tried, because .gdf to .gdf writes a plain copy and must still
        // refuse a file that GD cannot load.
        for (const QString &output : {QStringLiteral("out.c"), QStringLiteral("out.gdf")}) {
            SCOPED_TRACE(output.toStdString());
            // The folder is shared by all rounds, so it is emptied first; otherwise the listing
            // check could see files of an earlier round.
            for (const QString &name : entries())
                QFile::remove(path(name));
            writeFile(path("bad.gdf"), c.bytes);
            writeFile(path("out.c"), "old");
            // info's first problem is the reason convert gives.
            const RunResult info = runCli({"info", path("bad.gdf")});
            ASSERT_EQ(info.exitCode, 1);
            // The label is 11 characters long, its three spaces included, which is the 11 used
            // below. With the label at 20 and the line ending at 40, mid(31, 9) takes characters
            // 31 to 39.
            const qsizetype at = info.out.indexOf(QLatin1String("problem:   "));
            ASSERT_GE(at, 0) << info.out.toStdString();
            const QString reason =
                info.out.mid(at + 11, info.out.indexOf(QLatin1Char('\n'), at) - at - 11);

            const RunResult r = runCli({"convert", "--from", path("bad.gdf"), "-o", path(output)});
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_EQ(r.err, "glyphorn-cli: \"" + path("bad.gdf") +
                                 "\" is not a loadable GD font: " + reason + "\n");
            // Neither out.gdf, out.h nor a hidden temporary file may appear, and the old out.c
            // keeps its content.
            EXPECT_EQ(listing(), "bad.gdf out.c");
            EXPECT_EQ(contentOf(path("out.c")), "old");
        }
    }
}

TEST_F(CSourceTest, UsageErrors) {
    // A loadable font of one 1 x 1 glyph, so that the refusals come from the options and not from
    // the file.
    writeFile(path("ok.gdf"), gdfBytes(1, 65, 1, 1, {1}));
    const QString from = path("ok.gdf"), out = path("out.c");
    const struct {
        QStringList arguments;
        const char *message;
    } cases[] = {
        {{"--from", from, "--font", "DejaVu Sans", "-o", out},
         "--from takes the glyphs from a .gdf file; --font cannot be used with it"},
        {{"--from", from, "--size", "12", "-o", out},
         "--from takes the glyphs from a .gdf file; --size cannot be used with it"},
        {{"--from", from, "--preview", path("p.png"), "-o", out},
         "--from takes the glyphs from a .gdf file; --preview cannot be used with it"},
        {{"--c-name", "Foo", "-o", path("out.gdf")},
         "--c-name needs C output (-o FILE.c or --format c)"},
        {{"--from", from, "--c-name", "Foo", "-o", path("out")},
         "--c-name needs C output (-o FILE.c or --format c)"},
        {{"--format", "pdf", "-o", out}, "unknown --format \"pdf\"; use gdf or c"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        const RunResult r = runCli(QStringList{"convert"} + c.arguments);
        // Wrong usage exits with 2, while a file that cannot be read or written exits with 1 in
        // the other tests.
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(
            r.err.startsWith(QStringLiteral("glyphorn-cli: %1\n\nUsage: glyphorn-cli convert")
                                 .arg(QLatin1String(c.message))))
            << r.err.toStdString();
        // Also shows that a refused --preview left no p.png behind.
        EXPECT_EQ(listing(), "ok.gdf");
    }
}

// The refusal reads the same whatever the output format; only the file named differs.
TEST_F(CSourceTest, CellTooLargeForGdIsRefusedBeforeDrawingInOneWording) {
    QStringList reasons;
    for (const QString &name : QStringList{"huge.c", "huge.gdf"}) {
        const RunResult r =
            runCli({"convert", "--font", "DejaVu Sans", "--pixel-size", "5000", "-o", path(name)});
        EXPECT_EQ(r.exitCode, 1);
        const QString prefix = "glyphorn-cli: Cannot write \"" + path(name) + "\": ";
        EXPECT_TRUE(r.err.startsWith(prefix)) << r.err.toStdString();
        reasons << r.err.mid(prefix.size());
    }
    // With 224 glyphs the limit is passed once a cell has more than 9,586,980 pixels: 2000 x 5000
    // would already need 2,240,000,000 bytes.
    EXPECT_TRUE(reasons[0].startsWith("224 glyphs of ") &&
                reasons[0].endsWith(" bytes, more than GD can load (2,147,483,647).\n"))
        << reasons[0].toStdString();
    EXPECT_EQ(reasons[0], reasons[1]);
    EXPECT_EQ(listing(), "");
}

TEST_F(CSourceTest, AFullDiskReplacesNeitherFile) {
    if (::geteuid() != 0)
        GLYPHORN_SKIP("mounting a small tmpfs needs root");
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("small")));
    const QString small = path(QStringLiteral("small"));
    // Must be mounted before the old files are written: the mount hides whatever the folder held,
    // and the files have to lie on the small file system for the conversion to meet them there.
    const Mount tmpfs({"-t", "tmpfs", "-o", "size=16k", "tmpfs", small}, small);
    if (!tmpfs.mounted())
        GLYPHORN_SKIP("cannot mount a tmpfs here: " << tmpfs.error());
    writeFile(small + "/font.c", "old source");
    writeFile(small + "/font.h", "old header");

    // The source (about 50 KB) does not fit in 16 KB.
    const RunResult r = runCli(
        {"convert", "--font", "Glyphorn Fixture", "--pixel-size", "10", "-o", small + "/font.c"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(small + "/font.c") && r.err.contains("No space left on device"))
        << r.err.toStdString();
    EXPECT_EQ(contentOf(small + "/font.c"), "old source");
    EXPECT_EQ(contentOf(small + "/font.h"), "old header");
    // Hidden entries are listed too, so this also shows that no partly written temporary file
    // stays on the full disk.
    EXPECT_EQ(listing(QStringLiteral("small")), "font.c font.h");
}

TEST_F(CSourceTest, HeaderThatCannotBeReplacedPutsTheSourceBack) {
    if (::geteuid() != 0)
        GLYPHORN_SKIP("bind-mounting a file needs root");
    // Undoing the source has two forms: the old content must come back if there was a file, and
    // the new file must go if there was none.
    for (const bool sourceExisted : {true, false}) {
        SCOPED_TRACE(sourceExisted ? "over an existing source" : "no source before");
        // The Mount of the previous round ended with its loop body, so font.h is an ordinary file
        // again and can be removed.
        for (const QString &name : entries())
            QFile::remove(path(name));
        // font.h must exist before the bind mount, which needs a file to mount onto.
        writeFile(path("font.h"), "old header");
        writeFile(path("pinned"), "pinned header");
        if (sourceExisted)
            writeFile(path("font.c"), "old source");
        // A file mounted over font.h cannot be renamed over: the header's turn fails after
        // the source is already in place.
        const Mount pin({"--bind", path("pinned"), path("font.h")}, path("font.h"));
        if (!pin.mounted())
            GLYPHORN_SKIP("cannot bind-mount a file here: " << pin.error());

        const RunResult r = runCli(
            {"convert", "--font", "Glyphorn Fixture", "--pixel-size", "10", "-o", path("font.c")});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(path("font.h"))) << r.err.toStdString();
        EXPECT_EQ(contentOf(path("font.c")), sourceExisted ? "old source" : "(missing)");
        // While the mount lasts, font.h shows the content of "pinned", which is why "old header"
        // is not expected here.
        EXPECT_EQ(contentOf(path("font.h")), "pinned header");
        EXPECT_EQ(listing(), sourceExisted ? "font.c font.h pinned" : "font.h pinned");
    }
}

} // namespace
