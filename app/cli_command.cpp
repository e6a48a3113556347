#include "app/cli_command.h"

#include "graphics/font_face.h"
#include "graphics/graphics_error.h"

#include <QFile>
#include <QStringList>

#include <vector>

namespace {

// Returns the style of the face of font's file that font draws, for a variable font's named
// instance, or an empty string.
QString instanceStyle(const TFont &font) {
    if ((font.FaceIndex >> 16) == 0)
        return QString();
    try {
        for (const FontFace &face : FacesInFile(font.FontFile))
            if (face.Index == font.FaceIndex)
                return QString::fromStdString(face.Style);
    } catch (const GraphicsError &) {
        // A file gone since it was opened: the command names the file, which says why.
    }
    return QString();
}

// Returns the options that say which face font draws.
QStringList faceOptions(const TFont &font) {
    if (!font.FontFile.empty()) {
        QStringList options{QStringLiteral("--font-file"),
                            QFile::decodeName(QByteArray::fromStdString(font.FontFile))};
        if ((font.FaceIndex & 0xFFFF) > 0)
            options << QStringLiteral("--face-index") << QString::number(font.FaceIndex & 0xFFFF);
        const QString instance = instanceStyle(font);
        if (!instance.isEmpty())
            options << QStringLiteral("--style") << instance;
        return options;
    }
    QStringList options{QStringLiteral("--font"), QString::fromStdString(font.Name())};
    if (!font.StyleName.empty())
        options << QStringLiteral("--style") << QString::fromStdString(font.StyleName);
    try {
        // The command line refuses a substitute unless told to take it, as the window takes it.
        if (DrawnFace(font).Substitute)
            options << QStringLiteral("--allow-substitute");
    } catch (const GraphicsError &) {
        // Nothing draws the font: the command says why, as the window does.
    }
    return options;
}

} // namespace

QString ShellQuoted(const QString &text) {
    static const QString plain = QStringLiteral("-_./:=@%+,");
    bool bare = !text.isEmpty();
    for (const QChar c : text)
        bare = bare && c.unicode() < 128 && (c.isLetterOrNumber() || plain.contains(c));
    if (bare)
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString EquivalentCommand(const TFont &font, const CellChoice &cell, const GdCodeRange &codes,
                          const QString &output, bool cSource) {
    QStringList words{QStringLiteral("glyphorn-cli"), QStringLiteral("convert")};
    words << faceOptions(font);
    // Points are the command line's at 96 pixels per inch; other screens give the pixels.
    if (font.PixelsPerInch == 96 && -MulDiv(font.Size(), 96, 72) == font.Height())
        words << QStringLiteral("--size") << QString::number(font.Size());
    else
        words << QStringLiteral("--pixel-size") << QString::number(font.PixelSize());
    const std::pair<TFontStyle, const char *> styles[] = {{fsBold, "--bold"},
                                                          {fsItalic, "--italic"},
                                                          {fsUnderline, "--underline"},
                                                          {fsStrikeOut, "--strikeout"}};
    for (const auto &[style, option] : styles)
        if (font.Style.Contains(style))
            words << QString::fromLatin1(option);
    if (!font.CodePage.empty())
        words << QStringLiteral("--encoding") << QString::fromStdString(font.CodePage);
    else if (font.Charset != DEFAULT_CHARSET)
        words << QStringLiteral("--charset") << QString::number(int(font.Charset));
    if (font.Smooth)
        words << QStringLiteral("--smooth");
    // Crisp glyphs have no coverage to cut: the threshold kept for smoothing says nothing then.
    if (font.Smooth && font.Threshold > 0)
        words << QStringLiteral("--threshold") << QString::number(font.Threshold);
    if (font.Hinting != THinting::Best)
        words << QStringLiteral("--hinting") << QString::fromLatin1(HintingName(font.Hinting));
    if (cell.Mode != kDefaultCellMode)
        words << QStringLiteral("--cell") << QString::fromLatin1(CellModeName(cell.Mode));
    if (cell.Mode == CellMode::Even && cell.Width > 0)
        words << QStringLiteral("--cell-width") << QString::number(cell.Width);
    if (!(codes == GdCodeRange{}))
        words << QStringLiteral("--codes")
              << QStringLiteral("%1-%2").arg(codes.First).arg(codes.Last);
    if (cSource)
        words << QStringLiteral("--format") << QStringLiteral("c");
    words << QStringLiteral("-o") << output;
    for (QString &word : words)
        word = ShellQuoted(word);
    return words.join(QLatin1Char(' '));
}
