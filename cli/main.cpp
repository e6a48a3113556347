// glyphorn-cli: turns a font into a GD bitmap font file (.gdf) from the command line, checks
// .gdf files against GD's loaders and draws sample text with them.
#include "canvas.h"
#include "charset.h"
#include "font.h"
#include "gd_font_error.h"
#include "gd_font_file.h"
#include "gd_font_reader.h"
#include "gd_font_sample.h"
#include "preview.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

const char kProgram[] = "glyphorn-cli";

// The largest file info and sample read: the biggest file GD can load, plus one byte so that a
// file with trailing bytes is still read and diagnosed.
constexpr std::uint64_t kReadLimit = kGdHeaderBytes + 2147483647ull + 1;

// Largest accepted sizes; larger cells exceed what GD can load anyway.
constexpr int kMaxPixelSize = 5000;
constexpr int kMaxPoints = kMaxPixelSize * 72 / 96;
constexpr int kMaxPreviewSide = 10000;
constexpr int kMaxScale = 64;

// A mistake in the command line: reported with the usage text and exit code 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A failure of the requested work: reported on one line with exit code 1.
class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string quoted(const QString &s) {
    return "\"" + s.toStdString() + "\"";
}

void printOut(const QString &text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
}

const char kOverview[] = "Usage: glyphorn-cli <command> [options]\n"
                         "Turns a font into a GD bitmap font file (.gdf) and inspects such files.\n"
                         "\n"
                         "Commands:\n"
                         "  convert   Write the .gdf file of a font\n"
                         "  info      Tell whether GD's loaders accept a .gdf file\n"
                         "  sample    Draw text with a .gdf file into a PNG picture\n"
                         "  fonts     List the installed font families\n"
                         "\n"
                         "Run \"glyphorn-cli <command> --help\" for the options of a command.\n";

// ---- Command-line helpers -------------------------------------------------------------------

// A parser for one command; its help text starts with "Usage: glyphorn-cli <command>".
struct CommandParser {
    QCommandLineParser parser;
    QString command;
    QString syntax; // the positional arguments as the usage line shows them

    CommandParser(const QString &name, const QString &description, const QString &positional = {})
        : command(name), syntax(positional) {
        parser.setApplicationDescription(description);
        parser.addHelpOption();
        parser.addVersionOption();
    }

    // Returns the help text with a usage line naming the command.
    QString helpText() const {
        QString text = parser.helpText();
        const qsizetype end = text.indexOf(QLatin1Char('\n'));
        text.replace(0, end,
                     QStringLiteral("Usage: %1 %2 [options]%3")
                         .arg(QLatin1String(kProgram), command,
                              syntax.isEmpty() ? QString() : QLatin1Char(' ') + syntax));
        return text;
    }

    // Parses arguments (the program name, the command, the rest) and sets usage to the help
    // text; returns the positional arguments, or an empty optional when help or version was
    // printed.
    std::optional<QStringList> parse(QStringList arguments, QString &usage) {
        usage = helpText();
        arguments.removeAt(1); // the command
        if (!parser.parse(arguments))
            throw UsageError(parser.errorText().toStdString());
        if (parser.isSet(QStringLiteral("help"))) {
            printOut(usage);
            return std::nullopt;
        }
        if (parser.isSet(QStringLiteral("version"))) {
            printOut(QStringLiteral("%1 %2\n").arg(QLatin1String(kProgram),
                                                   QCoreApplication::applicationVersion()));
            return std::nullopt;
        }
        return parser.positionalArguments();
    }
};

// Returns the whole number value of option, which must lie in [low, high].
int intOption(const QCommandLineParser &p, const QString &option, int low, int high) {
    bool ok = false;
    const int value = p.value(option).toInt(&ok);
    if (!ok || value < low || value > high)
        throw UsageError("--" + option.toStdString() + " must be a whole number from " +
                         std::to_string(low) + " to " + std::to_string(high) + ", not " +
                         quoted(p.value(option)));
    return value;
}

// Returns the code page's canonical name when the codec knows it and every character becomes at
// most one byte in it; a usage error otherwise.
QString eightBitCodePage(const QString &name) {
    const QByteArray latin = name.toLatin1();
    QStringEncoder encoder(latin.constData());
    if (!encoder.isValid() || !IsKnownCodePage(latin.toStdString()))
        throw UsageError("unknown encoding " + quoted(name) +
                         " (try e.g. windows-1252, ISO-8859-2, KOI8-R or IBM866)");
    // An 8-bit code page turns each character into one byte (or a substitute byte); a multi-byte
    // one needs more for some. Probe the whole Basic Multilingual Plane at once.
    QString all;
    all.reserve(0xF800);
    for (char32_t c = 1; c < 0x10000; ++c)
        if (c < 0xD800 || c >= 0xE000)
            all.append(QChar(static_cast<char16_t>(c)));
    const QByteArray encoded = encoder.encode(all);
    if (encoded.size() > all.size())
        throw UsageError("encoding " + quoted(name) +
                         " uses more than one byte per character; a GD font needs an 8-bit "
                         "code page");
    return QString::fromLatin1(encoder.name());
}

// Returns the bytes of text in codePage; fails naming every character the code page lacks.
QByteArray encodeText(const QString &text, const QString &codePage) {
    const QByteArray name = codePage.toLatin1();
    QByteArray out;
    QStringList missing;
    for (const char32_t c : text.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        QStringEncoder encoder(name.constData());
        const QByteArray bytes = encoder.encode(one);
        QStringDecoder decoder(name.constData());
        const QString back = bytes.size() == 1 ? QString(decoder.decode(bytes)) : QString();
        if (encoder.hasError() || back != one) {
            missing << QStringLiteral("\"%1\" (U+%2)")
                           .arg(one, QString::number(static_cast<uint>(c), 16)
                                         .toUpper()
                                         .rightJustified(4, QLatin1Char('0')));
            continue;
        }
        out += bytes;
    }
    if (!missing.isEmpty())
        throw Failure("the text has characters that " + codePage.toStdString() +
                      " cannot encode: " + missing.join(QStringLiteral(", ")).toStdString());
    return out;
}

// ---- Font families ---------------------------------------------------------------------------

// Returns a family as the database lists it without any " [Foundry]" suffix.
QString plainFamily(const QString &family) {
    const qsizetype bracket = family.indexOf(QStringLiteral(" ["));
    return bracket < 0 ? family : family.left(bracket);
}

int editDistance(const QString &a, const QString &b) {
    std::vector<int> row(static_cast<std::size_t>(b.size()) + 1);
    for (std::size_t j = 0; j < row.size(); ++j)
        row[j] = static_cast<int>(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = static_cast<int>(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int above = row[static_cast<std::size_t>(j)];
            const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
            row[static_cast<std::size_t>(j)] =
                std::min({above + 1, row[static_cast<std::size_t>(j - 1)] + 1, diagonal + cost});
            diagonal = above;
        }
    }
    return row.back();
}

// Returns the installed family spelled as the database spells it, or an empty string.
QString installedFamily(const QString &family, const QStringList &families) {
    for (const QString &f : families)
        if (plainFamily(f).compare(family, Qt::CaseInsensitive) == 0)
            return plainFamily(f);
    return {};
}

QString closestFamily(const QString &family, const QStringList &families) {
    QString best;
    int bestDistance = 0;
    const QString wanted = family.toLower();
    for (const QString &f : families) {
        const int d = editDistance(wanted, plainFamily(f).toLower());
        if (best.isEmpty() || d < bestDistance) {
            best = plainFamily(f);
            bestDistance = d;
        }
    }
    return best;
}

// Returns the family to draw with for --font and --font-file, checking that the platform has it.
QString resolveFamily(const QCommandLineParser &p, const TFont &font) {
    const QString requested = p.value(QStringLiteral("font"));
    const bool allowSubstitute = p.isSet(QStringLiteral("allow-substitute"));
    QString family;
    if (p.isSet(QStringLiteral("font-file"))) {
        const QString path = p.value(QStringLiteral("font-file"));
        const QFileInfo info(path);
        if (!info.isFile() || !info.isReadable())
            throw Failure("Cannot read font file " + quoted(path) + ". " +
                          (info.exists() ? "It is not a readable file" : "No such file"));
        const int id = QFontDatabase::addApplicationFont(path);
        const QStringList families =
            id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty())
            throw Failure("Cannot load font file " + quoted(path) +
                          ". It holds no font the platform can read");
        family = families.first();
        if (!requested.isEmpty()) {
            family = installedFamily(requested, families);
            if (family.isEmpty())
                throw Failure("font file " + quoted(path) + " has no family " + quoted(requested) +
                              "; it has " + families.join(QStringLiteral(", ")).toStdString());
        }
    } else {
        const QStringList families = QFontDatabase::families();
        family = installedFamily(requested, families);
        if (family.isEmpty()) {
            if (!allowSubstitute)
                throw Failure("no installed font family " + quoted(requested) +
                              "; the closest is " + quoted(closestFamily(requested, families)) +
                              " (--allow-substitute accepts whatever the platform draws instead)");
            family = requested;
        }
    }
    QFont probe(family);
    probe.setPixelSize(std::max(1, font.PixelSize()));
    probe.setBold(font.Style.Contains(fsBold));
    probe.setItalic(font.Style.Contains(fsItalic));
    const QString drawn = QFontInfo(probe).family();
    if (!allowSubstitute && plainFamily(drawn).compare(family, Qt::CaseInsensitive) != 0)
        throw Failure("the platform draws font family " + quoted(family) + " as " + quoted(drawn) +
                      " (--allow-substitute accepts that)");
    return family;
}

// ---- convert ---------------------------------------------------------------------------------

TFontCharset parseCharset(const QString &value) {
    bool isNumber = false;
    const int number = value.toInt(&isNumber);
    if (isNumber) {
        if (number < 0 || number > 255)
            throw UsageError("--charset number must be from 0 to 255, not " + quoted(value));
        return static_cast<TFontCharset>(number);
    }
    QStringList keys;
    for (const CharsetInfo &c : KnownCharsets()) {
        if (value.compare(QLatin1String(c.key), Qt::CaseInsensitive) == 0)
            return c.charset;
        keys << QLatin1String(c.key);
    }
    throw UsageError("unknown --charset " + quoted(value) + "; use a number 0..255 or one of " +
                     keys.join(QStringLiteral(", ")).toStdString());
}

TColor parseColor(const QString &value) {
    static const QRegularExpression pattern(QStringLiteral("^#?([0-9A-Fa-f]{6})$"));
    const QRegularExpressionMatch m = pattern.match(value);
    if (!m.hasMatch())
        throw UsageError("--color must be six hex digits RRGGBB (red first), not " + quoted(value));
    const uint rgb = m.captured(1).toUInt(nullptr, 16);
    return RGBColor(static_cast<int>(rgb >> 16), static_cast<int>(rgb >> 8), static_cast<int>(rgb));
}

QSize parsePreviewSize(const QString &value) {
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,5})x(\\d{1,5})$"));
    const QRegularExpressionMatch m = pattern.match(value);
    const int w = m.hasMatch() ? m.captured(1).toInt() : 0;
    const int h = m.hasMatch() ? m.captured(2).toInt() : 0;
    if (w < 1 || h < 1 || w > kMaxPreviewSide || h > kMaxPreviewSide)
        throw UsageError("--preview-size must be WIDTHxHEIGHT, each from 1 to " +
                         std::to_string(kMaxPreviewSide) + ", not " + quoted(value));
    return {w, h};
}

// Opens a QSaveFile for path holding png; nothing appears under path until it is committed.
std::unique_ptr<QSaveFile> stagePng(const QString &path, const QImage &image) {
    auto file = std::make_unique<QSaveFile>(path);
    if (!file->open(QIODevice::WriteOnly))
        throw Failure("Cannot create file " + quoted(path) + ". " +
                      file->errorString().toStdString());
    if (!image.save(file.get(), "PNG"))
        throw Failure("Cannot write file " + quoted(path) + ". " +
                      (file->error() != QFileDevice::NoError ? file->errorString().toStdString()
                                                             : std::string("PNG encoding failed")));
    return file;
}

void commitPng(QSaveFile &file) {
    if (!file.commit())
        throw Failure("Cannot write file " + quoted(file.fileName()) + ". " +
                      file.errorString().toStdString());
}

int runConvert(const QStringList &arguments, QString &usage) {
    CommandParser cp(
        QStringLiteral("convert"),
        QStringLiteral("Writes the GD font file (.gdf) of a font: codes 32 to 255, each glyph a "
                       "cell of bytes, 1 for ink and 0 for background.\n"
                       "Without --font or --font-file the font is the window's design font, "
                       "\"MS Sans Serif\" 10 pt bold as the platform resolves it. With either "
                       "the style is regular unless --bold etc. are given."));
    QCommandLineParser &p = cp.parser;
    p.addOptions({
        {QStringLiteral("font"), QStringLiteral("Installed font family."),
         QStringLiteral("family")},
        {QStringLiteral("font-file"),
         QStringLiteral("Font file to use without installing it (.ttf, .otf, .pcf...)."),
         QStringLiteral("path")},
        {QStringLiteral("allow-substitute"),
         QStringLiteral("Accept the platform's replacement for a family it lacks.")},
        {QStringLiteral("size"),
         QStringLiteral("Size in points at 96 pixels per inch (default 10)."),
         QStringLiteral("points")},
        {QStringLiteral("pixel-size"), QStringLiteral("Size in pixels (the em height)."),
         QStringLiteral("px")},
        {QStringLiteral("bold"), QStringLiteral("Bold.")},
        {QStringLiteral("italic"), QStringLiteral("Italic.")},
        {QStringLiteral("underline"), QStringLiteral("Underlined.")},
        {QStringLiteral("strikeout"), QStringLiteral("Struck out.")},
        {QStringLiteral("charset"),
         QStringLiteral("Character set: ansi, default, symbol, easteurope, russian, greek, "
                        "turkish, hebrew, arabic, baltic, vietnamese, thai, oem, or 0..255."),
         QStringLiteral("name")},
        {QStringLiteral("encoding"),
         QStringLiteral("8-bit code page of the bytes, overriding the charset's (e.g. "
                        "ISO-8859-2, KOI8-R, IBM866, windows-1251)."),
         QStringLiteral("name")},
        {QStringLiteral("color"),
         QStringLiteral("Ink colour RRGGBB, red first; pure white draws nothing."),
         QStringLiteral("rrggbb")},
        {QStringLiteral("smooth"),
         QStringLiteral("Anti-aliased rendering; any non-white pixel is ink.")},
        {{QStringLiteral("o"), QStringLiteral("output")},
         QStringLiteral("File to write; \".gdf\" is appended unless present."),
         QStringLiteral("file")},
        {QStringLiteral("preview"),
         QStringLiteral("Also write the window's preview picture as PNG."), QStringLiteral("png")},
        {QStringLiteral("preview-size"), QStringLiteral("Preview size (default 471x180)."),
         QStringLiteral("WxH"), QStringLiteral("471x180")},
        {{QStringLiteral("q"), QStringLiteral("quiet")},
         QStringLiteral("Print nothing on success.")},
    });
    const std::optional<QStringList> rest = cp.parse(arguments, usage);
    if (!rest)
        return 0;
    if (!rest->isEmpty())
        throw UsageError("unexpected argument " + quoted(rest->first()));
    if (!p.isSet(QStringLiteral("output")) || p.value(QStringLiteral("output")).isEmpty())
        throw UsageError("missing -o/--output FILE");
    if (p.isSet(QStringLiteral("size")) && p.isSet(QStringLiteral("pixel-size")))
        throw UsageError("give either --size or --pixel-size, not both");
    if (p.isSet(QStringLiteral("font")) && p.value(QStringLiteral("font")).isEmpty())
        throw UsageError("--font needs a family name");

    // The window's design font unless a font is named; a named font starts out regular.
    TFont font;
    font.PixelsPerInch = 96;
    const bool fontGiven = p.isSet(QStringLiteral("font")) || p.isSet(QStringLiteral("font-file"));
    if (fontGiven) {
        font.SetSize(10);
        font.Style = {};
    } else {
        font.SetName("MS Sans Serif");
        font.SetHeight(-13);
        font.Style = {fsBold};
    }
    font.Color = clWindowText;
    font.Charset = DEFAULT_CHARSET;
    if (p.isSet(QStringLiteral("size")))
        font.SetSize(intOption(p, QStringLiteral("size"), 1, kMaxPoints));
    if (p.isSet(QStringLiteral("pixel-size")))
        font.SetHeight(-intOption(p, QStringLiteral("pixel-size"), 1, kMaxPixelSize));
    const struct {
        const char *option;
        TFontStyle style;
    } styles[] = {{"bold", fsBold},
                  {"italic", fsItalic},
                  {"underline", fsUnderline},
                  {"strikeout", fsStrikeOut}};
    for (const auto &s : styles)
        if (p.isSet(QLatin1String(s.option)))
            font.Style.Include(s.style);
    if (p.isSet(QStringLiteral("charset")))
        font.Charset = parseCharset(p.value(QStringLiteral("charset")));
    if (p.isSet(QStringLiteral("encoding")))
        font.CodePage = eightBitCodePage(p.value(QStringLiteral("encoding"))).toStdString();
    if (p.isSet(QStringLiteral("color")))
        font.Color = parseColor(p.value(QStringLiteral("color")));
    font.Smooth = p.isSet(QStringLiteral("smooth"));
    const QSize previewSize = parsePreviewSize(p.value(QStringLiteral("preview-size")));
    const std::string output =
        EnsureGdfExtension(QFile::encodeName(p.value(QStringLiteral("output"))).toStdString());

    if (fontGiven) {
        const QString family = resolveFamily(p, font);
        font.SetName(family.toStdString());
        if (QString::fromStdString(font.Name()) != family)
            throw Failure("font family " + quoted(family) +
                          " has more than 31 characters, more than a font description holds");
    }

    std::unique_ptr<QSaveFile> preview;
    if (p.isSet(QStringLiteral("preview"))) {
        TBitmap work(previewSize.width(), previewSize.height());
        RenderPreview(work, font, GdCharacterSet());
        const QImage view(reinterpret_cast<const uchar *>(work.ScanLine(0)), work.Width(),
                          work.Height(), work.BytesPerLine(), QImage::Format_RGB32);
        preview = stagePng(p.value(QStringLiteral("preview")), view);
    }
    WriteGdFontFile(output, font);
    if (preview)
        commitPng(*preview);

    if (!p.isSet(QStringLiteral("quiet"))) {
        TCanvas canvas;
        canvas.SetFont(font);
        const CellSize cell = MeasureCell(canvas);
        printOut(QStringLiteral("%1: cell %2 x %3 pixels, %4 bytes\n")
                     .arg(QString::fromStdString(output))
                     .arg(cell.Width)
                     .arg(cell.Height)
                     .arg(GdFontFileSize(cell)));
        if (preview)
            printOut(QStringLiteral("%1: preview %2 x %3 pixels\n")
                         .arg(p.value(QStringLiteral("preview")))
                         .arg(previewSize.width())
                         .arg(previewSize.height()));
    }
    return 0;
}

// ---- info ------------------------------------------------------------------------------------

int runInfo(const QStringList &arguments, QString &usage) {
    CommandParser cp(QStringLiteral("info"),
                     QStringLiteral("Describes a GD font file and tells whether GD's loaders "
                                    "accept it. Exit code 0 when they do, 1 when not."),
                     QStringLiteral("FILE"));
    cp.parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The .gdf file."));
    const std::optional<QStringList> rest = cp.parse(arguments, usage);
    if (!rest)
        return 0;
    if (rest->size() != 1)
        throw UsageError("info needs exactly one FILE");
    const QString path = rest->first();
    const std::vector<std::uint8_t> data =
        ReadFileBytes(QFile::encodeName(path).toStdString(), kReadLimit);
    const GdFontDiagnosis d = DiagnoseGdFont(data.data(), data.size());

    QString report = QStringLiteral("file:      %1\n").arg(path);
    if (d.HasHeader) {
        const GdFontHeader &h = d.Header;
        report += QStringLiteral("glyphs:    %1, first code %2\n").arg(h.Count).arg(h.FirstCode);
        report += QStringLiteral("cell:      %1 x %2 pixels\n").arg(h.Width).arg(h.Height);
    }
    report += QStringLiteral("size:      %1 bytes").arg(d.FileSize);
    if (d.FieldsValid)
        report += QStringLiteral(" (the header announces %1)").arg(d.ExpectedSize);
    report += QLatin1Char('\n');
    if (d.Loadable)
        report += QStringLiteral("verdict:   loadable by GD (PHP imageloadfont, Perl "
                                 "GD::Font->load, libgd)\n");
    else
        report += QStringLiteral("verdict:   not loadable by GD\n");
    for (const std::string &problem : d.Problems)
        report += QStringLiteral("problem:   %1\n").arg(QString::fromStdString(problem));
    for (const std::string &note : d.Notes)
        report += QStringLiteral("note:      %1\n").arg(QString::fromStdString(note));
    printOut(report);
    if (!d.Loadable)
        throw Failure(quoted(path) + " is not a loadable GD font: " + d.Problems.front());
    return 0;
}

// ---- sample ----------------------------------------------------------------------------------

int runSample(const QStringList &arguments, QString &usage) {
    CommandParser cp(QStringLiteral("sample"),
                     QStringLiteral("Draws TEXT with a GD font file the way GD draws a string: "
                                    "black ink on white, each character one cell wide."),
                     QStringLiteral("FILE TEXT -o PNG"));
    QCommandLineParser &p = cp.parser;
    cp.parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The .gdf file."));
    cp.parser.addPositionalArgument(QStringLiteral("text"), QStringLiteral("The text (UTF-8)."));
    p.addOptions({
        {{QStringLiteral("o"), QStringLiteral("output")},
         QStringLiteral("PNG picture to write."),
         QStringLiteral("png")},
        {QStringLiteral("encoding"),
         QStringLiteral("Code page of the font's bytes (default windows-1252)."),
         QStringLiteral("name"), QStringLiteral("windows-1252")},
        {QStringLiteral("scale"), QStringLiteral("Draw every pixel as N x N pixels (default 1)."),
         QStringLiteral("N"), QStringLiteral("1")},
    });
    const std::optional<QStringList> rest = cp.parse(arguments, usage);
    if (!rest)
        return 0;
    if (rest->size() != 2)
        throw UsageError("sample needs FILE and TEXT");
    if (!p.isSet(QStringLiteral("output")) || p.value(QStringLiteral("output")).isEmpty())
        throw UsageError("missing -o/--output PNG");
    if (rest->at(1).isEmpty())
        throw UsageError("TEXT is empty");
    const int scale = intOption(p, QStringLiteral("scale"), 1, kMaxScale);
    const QString codePage = eightBitCodePage(p.value(QStringLiteral("encoding")));

    const QString path = rest->at(0);
    const std::string file = QFile::encodeName(path).toStdString();
    const std::vector<std::uint8_t> data = ReadFileBytes(file, kReadLimit);
    const GdFont font = ParseGdFont(data.data(), data.size(), path.toStdString());
    const QByteArray bytes = encodeText(rest->at(1), codePage);
    const GdTextPicture picture = DrawGdText(
        font, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (std::int64_t{picture.Width} * picture.Height * scale * scale > kGdMaxTextPixels)
        throw Failure("the picture of " + std::to_string(picture.Width) + " x " +
                      std::to_string(picture.Height) + " pixels is too large at --scale " +
                      std::to_string(scale));

    QImage image(picture.Width * scale, picture.Height * scale, QImage::Format_Grayscale8);
    if (image.isNull())
        throw Failure("not enough memory for the picture");
    for (int y = 0; y < image.height(); ++y) {
        uchar *row = image.scanLine(y);
        const std::uint8_t *ink =
            picture.Ink.data() + static_cast<std::size_t>(y / scale) * picture.Width;
        for (int x = 0; x < image.width(); ++x)
            row[x] = ink[x / scale] ? 0 : 255;
    }
    const QString output = p.value(QStringLiteral("output"));
    commitPng(*stagePng(output, image));
    return 0;
}

// ---- fonts -----------------------------------------------------------------------------------

int runFonts(const QStringList &arguments, QString &usage) {
    CommandParser cp(QStringLiteral("fonts"),
                     QStringLiteral("Lists the installed font families, one a line."));
    const std::optional<QStringList> rest = cp.parse(arguments, usage);
    if (!rest)
        return 0;
    if (!rest->isEmpty())
        throw UsageError("unexpected argument " + quoted(rest->first()));
    QString list;
    for (const QString &family : QFontDatabase::families())
        if (!QFontDatabase::isPrivateFamily(family))
            list += family + QLatin1Char('\n');
    printOut(list);
    return 0;
}

// ---- main ------------------------------------------------------------------------------------

struct Command {
    const char *name;
    bool needsGui; // draws with fonts, so a QGuiApplication must exist
    int (*run)(const QStringList &arguments, QString &usage);
};

const Command kCommands[] = {
    {"convert", true, runConvert},
    {"info", false, runInfo},
    {"sample", false, runSample},
    {"fonts", true, runFonts},
};

// Passes Qt's messages on to stderr, except a notice about the session environment that
// headless runs always trigger and that says nothing about the work.
void forwardQtMessage(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    std::fprintf(stderr, "%s: %s\n", kProgram,
                 qFormatLogMessage(type, context, message).toUtf8().constData());
    if (type == QtFatalMsg)
        std::abort();
}

int usageError(const std::string &message, const QString &usage) {
    std::fprintf(stderr, "%s: %s\n\n%s", kProgram, message.c_str(), usage.toUtf8().constData());
    return 2;
}

} // namespace

int main(int argc, char *argv[]) {
    const std::string first = argc > 1 ? argv[1] : "";
    const Command *command = nullptr;
    for (const Command &c : kCommands)
        if (first == c.name)
            command = &c;

    std::unique_ptr<QCoreApplication> app;
    qInstallMessageHandler(forwardQtMessage);
    if (command && command->needsGui) {
        // Without any display the tool still works: Qt then draws off-screen.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
            qEnvironmentVariableIsEmpty("DISPLAY") &&
            qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QLatin1String(kProgram));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.1"));

    if (!command) {
        if (first == "-h" || first == "--help" || first == "help") {
            printOut(QLatin1String(kOverview));
            return 0;
        }
        if (first == "-v" || first == "--version") {
            printOut(QStringLiteral("%1 1.1\n").arg(QLatin1String(kProgram)));
            return 0;
        }
        return usageError(first.empty() ? "missing command" : "unknown command \"" + first + "\"",
                          QLatin1String(kOverview));
    }

    QString usage;
    try {
        try {
            const int code = command->run(QCoreApplication::arguments(), usage);
            // A report that did not reach its reader is a failure too.
            if (std::fflush(stdout) != 0 || std::ferror(stdout))
                throw Failure("Cannot write to standard output. " +
                              std::string(std::strerror(errno)));
            return code;
        } catch (const std::bad_alloc &) {
            throw Failure("not enough memory");
        }
    } catch (const UsageError &e) {
        return usageError(e.what(), usage);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s: %s\n", kProgram, e.what());
        return 1;
    }
}
