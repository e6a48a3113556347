#include "app/font_scripts.h"

#include "gdfont/preview.h"
#include "graphics/canvas.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

// The writing system a face must cover to offer a charset's script: the Latin-based code pages
// need Latin letters. Picking a writing system in the chooser picks the first script listed for
// it.
const std::pair<TFontCharset, QFontDatabase::WritingSystem> kScriptSystems[] = {
    {ANSI_CHARSET, QFontDatabase::Latin},    {EASTEUROPE_CHARSET, QFontDatabase::Latin},
    {TURKISH_CHARSET, QFontDatabase::Latin}, {BALTIC_CHARSET, QFontDatabase::Latin},
    {OEM_CHARSET, QFontDatabase::Latin},     {RUSSIAN_CHARSET, QFontDatabase::Cyrillic},
    {GREEK_CHARSET, QFontDatabase::Greek},   {HEBREW_CHARSET, QFontDatabase::Hebrew},
    {ARABIC_CHARSET, QFontDatabase::Arabic}, {VIETNAMESE_CHARSET, QFontDatabase::Vietnamese},
    {THAI_CHARSET, QFontDatabase::Thai},     {SYMBOL_CHARSET, QFontDatabase::Symbol},
};

// Returns the bytes that stand for text's characters in font's code page (a symbol font's bytes
// are its own codes), leaving out those the page lacks.
std::string sampleBytes(const QString &text, const TFont &font) {
    const std::string page = font.EffectiveCodePage();
    const ByteDecodeTable &decode = DecodeTableOf(page);
    std::string bytes;
    for (const char32_t c : text.toStdU32String()) {
        for (int byte = 32; byte < 256; ++byte)
            if (decode[byte] == c) {
                bytes += static_cast<char>(byte);
                break;
            }
    }
    return bytes;
}

} // namespace

std::vector<CharsetInfo> scriptsOf(const QString &family) {
    const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
    std::vector<CharsetInfo> scripts;
    for (const CharsetInfo &info : KnownCharsets()) {
        // The default set is the system's code page, which every face can be drawn in.
        if (info.charset == DEFAULT_CHARSET)
            scripts.push_back(info);
        for (const auto &[charset, system] : kScriptSystems)
            if (charset == info.charset && systems.contains(system))
                scripts.push_back(info);
    }
    if (scripts.front().charset == DEFAULT_CHARSET)
        scripts.insert(scripts.begin(), KnownCharsets().front());
    return scripts;
}

std::optional<TFontCharset> scriptForWritingSystem(QFontDatabase::WritingSystem system,
                                                   TFontCharset current) {
    // The default set is windows-1252, a Latin page too.
    if (system == QFontDatabase::Latin && current == DEFAULT_CHARSET)
        return current;
    std::optional<TFontCharset> first;
    for (const auto &[charset, s] : kScriptSystems) {
        if (s != system)
            continue;
        if (charset == current)
            return current;
        if (!first)
            first = charset;
    }
    return first;
}

QImage drawnSample(const TFont &font, QSize size) {
    QString letters = QStringLiteral("AaBbYyZz");
    for (const auto &[charset, system] : kScriptSystems)
        if (charset == font.Charset && system != QFontDatabase::Latin &&
            system != QFontDatabase::Symbol)
            letters = QFontDatabase::writingSystemSample(system);
    const std::string bytes = sampleBytes(letters, font);
    TBitmap bitmap(size.width(), size.height());
    TCanvas &canvas = bitmap.Canvas();
    canvas.SetFont(font);
    canvas.Brush.Color = PreviewBackground(font.Color);
    canvas.FillRect(canvas.ClipRect());
    const int width = canvas.TextWidth(bytes), height = canvas.TextHeight(bytes);
    canvas.TextOut(std::max(4, (size.width() - width) / 2), (size.height() - height) / 2, bytes);
    return QImage(reinterpret_cast<const uchar *>(bitmap.ScanLine(0)), bitmap.Width(),
                  bitmap.Height(), bitmap.BytesPerLine(), QImage::Format_RGB32)
        .copy();
}
