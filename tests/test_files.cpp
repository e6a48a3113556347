#include "tests/test_files.h"

#include "gdfont/gd_font_file.h"

#include <QFile>

QByteArray readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

QByteArray gdFile(std::int32_t count, std::int32_t first, std::int32_t w, std::int32_t h,
                  const QByteArray &glyphs, bool bigEndian) {
    QByteArray out;
    for (std::int32_t field : {count, first, w, h}) {
        const auto v = static_cast<std::uint32_t>(field);
        for (int i = 0; i < 4; ++i)
            out.append(char(v >> (8 * (bigEndian ? 3 - i : i))));
    }
    return out + glyphs;
}

QByteArray gdFontBytes(const TFont &font) {
    QByteArray bytes;
    WriteGdFont([&](const void *p,
                    std::size_t n) { bytes.append(static_cast<const char *>(p), qsizetype(n)); },
                font);
    return bytes;
}

TFontStyles fontStyles(int bits) {
    TFontStyles result;
    for (TFontStyle s : {fsBold, fsItalic, fsUnderline, fsStrikeOut})
        result.Set(s, (bits >> s) & 1);
    return result;
}
