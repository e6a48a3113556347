#!/usr/bin/python3
"""Generate the damaged fonts in tests/damaged/ from tests/fixtures/GlyphornFixture.ttf.

They live outside tests/fixtures/, which the tests install, and their family is renamed
"Glyphorn Damaged", so that no test asking for "Glyphorn Fixture" gets one of them. Each is the
fixture font with a fault a font file met in the wild can have:
  EndlessHinting.ttf  a control-value program (prep) that jumps back to its own start for
                      ever; FreeType stops it and fails every hinted glyph.
  BadPrep.ttf         a prep of a few bytes that are no instructions.
  NoGlyphs.ttf        every advance width 0 and the first two bytes of every outline (its
                      contour count) overwritten with 0x7FFF: no glyph has a width or any ink.
  NoBitmap.bdf        a bitmap font of ASCII, each glyph a 4 x 6 block, whose "A" has a box
                      (BBX) but no BITMAP lines.
  Grey2.bdf           the same font without the fault, in 2-bit greys (the block in full ink,
                      a column of half ink beside it).
  FlippedLoca.ttf     head.indexToLocFormat flipped (short offsets read as long): the
                      character map is sound, every outline is read from the wrong place and
                      no glyph draws a pixel, though each keeps its advance.
  CutShort.ttf        the file cut after 3,624 bytes, in the middle of its outlines: the
                      character map and the advances are there, the outlines draw nothing.
  HugeGlyph.ttf       the outline of "B" stretched 80 times, to 32 by 24 em (its
                      coordinates near the largest a TrueType outline holds); the rest sound.

Usage: scripts/make_damaged_fonts.py
The output is byte-for-byte reproducible.
"""

import os

from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables import ttProgram

# PUSHW -3, JMPR: back to the PUSHW, for ever.
ENDLESS = bytes([0xB8, 0xFF, 0xFD, 0x1C])
# Bytes that are no TrueType instruction (0x28, 0x8F, 0x90 are undefined opcodes).
GARBAGE = bytes([0x28, 0x8F, 0x90, 0x28])


def renamed(source):
    font = TTFont(source, recalcTimestamp=False)
    for record in font["name"].names:
        if record.nameID in (1, 3, 4, 6, 16):
            text = record.toUnicode().replace("Glyphorn Fixture", "Glyphorn Damaged")
            record.string = text.replace("GlyphornFixture", "GlyphornDamaged")
    return font


def with_prep(source, code, target):
    font = renamed(source)
    prep = newTable("prep")
    prep.program = ttProgram.Program()
    prep.program.fromBytecode(code)
    font["prep"] = prep
    font.save(target, reorderTables=True)


def without_glyphs(source, target):
    font = renamed(source)
    metrics = font["hmtx"].metrics
    for name in metrics:
        metrics[name] = (0, metrics[name][1])
    font.save(target, reorderTables=True)
    font = TTFont(target)
    loca, glyf = font["loca"], font.reader.tables["glyf"].offset
    data = bytearray(open(target, "rb").read())
    for i in range(len(loca) - 1):
        if loca[i + 1] > loca[i]:
            data[glyf + loca[i] : glyf + loca[i] + 2] = b"\x7f\xff"
    with open(target, "wb") as out:
        out.write(data)


def bitmap_font(target, bits, bare=(), codes=range(32, 127)):
    """Writes a BDF font of codes (32 to 126) with `bits` bits a pixel; codes in bare get a box
    but no bitmap. Each glyph is 6 x 8 pixels: a 4 x 6 block of full ink at column 1, row 1, and
    for more than one bit a pixel a column of half ink at column 5."""
    full = (1 << bits) - 1
    half = (full + 1) // 2
    rows = []
    for y in range(8):
        pixels = [full if 1 <= x <= 4 and 1 <= y <= 6 else 0 for x in range(6)]
        if bits > 1 and 1 <= y <= 6:
            pixels[5] = half
        value = 0
        for p in pixels:
            value = value << bits | p
        width = (6 * bits + 7) // 8 * 8
        rows.append("%0*X" % (width // 4, value << (width - 6 * bits)))
    space = ["%0*X" % (len(rows[0]), 0)] * 8
    lines = [
        "STARTFONT 2.1",
        "FONT -misc-Glyphorn Damaged-medium-r-normal--8-80-75-75-c-60-iso10646-1",
        "SIZE 8 75 75" + ("" if bits == 1 else " %d" % bits),
        "FONTBOUNDINGBOX 6 8 0 -1",
        "STARTPROPERTIES 4",
        'FAMILY_NAME "Glyphorn Damaged"',
        "FONT_ASCENT 7",
        "FONT_DESCENT 1",
        "DEFAULT_CHAR 32",
        "ENDPROPERTIES",
        "CHARS %d" % len(codes),
    ]
    for code in codes:
        lines += ["STARTCHAR U+%04X" % code, "ENCODING %d" % code, "SWIDTH 750 0",
                  "DWIDTH 6 0", "BBX 6 8 0 -1"]
        if chr(code) not in bare:
            lines += ["BITMAP"] + (space if code == 32 else rows)
        lines.append("ENDCHAR")
    lines.append("ENDFONT")
    with open(target, "w", newline="\n") as out:
        out.write("\n".join(lines) + "\n")


def with_flipped_loca(source, target):
    font = renamed(source)
    font.save(target, reorderTables=True)
    font = TTFont(target)
    head = font.reader.tables["head"].offset
    data = bytearray(open(target, "rb").read())
    # indexToLocFormat, a 16-bit field at byte 50 of the head table.
    data[head + 50 : head + 52] = (1 - int.from_bytes(data[head + 50 : head + 52], "big")).to_bytes(
        2, "big"
    )
    with open(target, "wb") as out:
        out.write(data)


def cut_short(source, target, length):
    font = renamed(source)
    font.save(target, reorderTables=True)
    data = open(target, "rb").read()[:length]
    with open(target, "wb") as out:
        out.write(data)


def with_huge_glyph(source, target):
    font = renamed(source)
    glyph = font["glyf"]["uni0042"]
    glyph.coordinates.scale((80, 80))
    glyph.recalcBounds(font["glyf"])
    font.save(target, reorderTables=True)


def main():
    tests = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests")
    source = os.path.join(tests, "fixtures", "GlyphornFixture.ttf")
    folder = os.path.join(tests, "damaged")
    os.makedirs(folder, exist_ok=True)
    with_prep(source, ENDLESS, os.path.join(folder, "EndlessHinting.ttf"))
    with_prep(source, GARBAGE, os.path.join(folder, "BadPrep.ttf"))
    without_glyphs(source, os.path.join(folder, "NoGlyphs.ttf"))
    bitmap_font(os.path.join(folder, "NoBitmap.bdf"), 1, bare="A")
    bitmap_font(os.path.join(folder, "Grey2.bdf"), 2)
    with_flipped_loca(source, os.path.join(folder, "FlippedLoca.ttf"))
    cut_short(source, os.path.join(folder, "CutShort.ttf"), 3624)
    with_huge_glyph(source, os.path.join(folder, "HugeGlyph.ttf"))


if __name__ == "__main__":
    main()
