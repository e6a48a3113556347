/*
 * Reads, writes and builds the font bytes that tests use as input, holding each file whole in
 * memory. Fonts can be written out in the GD format, or several font files joined into one
 * collection.
 */
#include "tests/test_files.h"

#include "gdfont/gd_font_file.h"

#include <QFile>

QByteArray readAll(const QString &path) {
    // A file that cannot be opened gives the same empty result as an empty one.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    // Flushing brings out errors on buffered bytes, which would otherwise go unseen when the file
    // closes.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

QByteArray gdFile(std::int32_t count, std::int32_t first, std::int32_t w, std::int32_t h,
                  const QByteArray &glyphs, bool bigEndian) {
    QByteArray out;
    for (std::int32_t field : {count, first, w, h}) {
        // Unsigned, so negative fields shift predictably. 258 becomes 00 00 01 02 in big-endian
        // and 02 01 00 00 in little-endian.
        const auto v = static_cast<std::uint32_t>(field);
        for (int i = 0; i < 4; ++i)
            out.append(char(v >> (8 * (bigEndian ? 3 - i : i))));
    }
    return out + glyphs;
}

QByteArray gdFontBytes(const TFont &font, const CellChoice &cell) {
    QByteArray bytes;
    WriteGdFont([&](const void *p,
                    std::size_t n) { bytes.append(static_cast<const char *>(p), qsizetype(n)); },
                font, {}, cell);
    return bytes;
}

TFontStyles fontStyles(int bits) {
    TFontStyles result;
    for (TFontStyle s : {fsBold, fsItalic, fsUnderline, fsStrikeOut})
        result.Set(s, (bits >> s) & 1);
    return result;
}

QByteArray collectionOf(const QStringList &files) {
    QList<QByteArray> fonts;
    for (const QString &file : files)
        fonts.append(readAll(file));
    const auto put32 = [](QByteArray &to, qsizetype at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            to[at + i] = char(v >> (24 - 8 * i));
    };
    const auto get32 = [](const QByteArray &from, qsizetype at) {
        quint32 v = 0;
        for (int i = 0; i < 4; ++i)
            v = (v << 8) | quint8(from[at + i]);
        return v;
    };
    QByteArray ttc("ttcf\0\1\0\0", 8);
    ttc.append(4, '\0');
    put32(ttc, 8, quint32(fonts.size()));
    ttc.append(4 * fonts.size(), '\0');
    for (qsizetype i = 0; i < fonts.size(); ++i) {
        while (ttc.size() % 4)
            ttc.append('\0');
        const quint32 base = quint32(ttc.size());
        put32(ttc, 12 + 4 * i, base);
        QByteArray font = fonts[i];
        const int tables = (quint8(font[4]) << 8) | quint8(font[5]);
        // Table offsets in a collection count from the start of the whole file, so each grows by
        // the font's position. With four fonts the first starts at 12 + 4 * 4 = 28, and its table
        // at 300 moves to 328.
        for (int t = 0; t < tables; ++t)
            put32(font, 12 + 16 * t + 8, get32(font, 12 + 16 * t + 8) + base);
        ttc.append(font);
    }
    return ttc;
}

QByteArray carlitoCollection() {
    const QString folder = QStringLiteral("/usr/share/fonts/truetype/crosextra/");
    return collectionOf({folder + "Carlito-Regular.ttf", folder + "Carlito-Bold.ttf",
                         folder + "Carlito-Italic.ttf", folder + "Carlito-BoldItalic.ttf"});
}
