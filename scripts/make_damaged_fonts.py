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
  FlippedLoca.ttf     head.indexToLocFormat flipped (short offsets read as long): the
                      character map is sound, every outline is read from the wrong place and
                      no glyph draws a pixel, though each keeps its advance.
  CutShort.ttf        the file cut after 3,624 bytes, in the middle of its outlines: the
                      character map and the advances are there, the outlines draw nothing.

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


def main():
    tests = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests")
    source = os.path.join(tests, "fixtures", "GlyphornFixture.ttf")
    folder = os.path.join(tests, "damaged")
    os.makedirs(folder, exist_ok=True)
    with_prep(source, ENDLESS, os.path.join(folder, "EndlessHinting.ttf"))
    with_prep(source, GARBAGE, os.path.join(folder, "BadPrep.ttf"))
    without_glyphs(source, os.path.join(folder, "NoGlyphs.ttf"))
    with_flipped_loca(source, os.path.join(folder, "FlippedLoca.ttf"))
    cut_short(source, os.path.join(folder, "CutShort.ttf"), 3624)


if __name__ == "__main__":
    main()
