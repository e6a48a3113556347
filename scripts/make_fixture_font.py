#!/usr/bin/python3
"""Generate tests/fixtures/GlyphornFixture.ttf, a tiny TrueType font for tests.

Every glyph is made of axis-aligned rectangles whose edges lie on multiples of
100 font units, so at pixel size 10 (1 pixel = 100 units) and pixel size 20
(1 pixel = 50 units) each edge falls exactly on a pixel boundary.

Font-wide metrics (font units, unitsPerEm = 1000):
  - ascender 800 and descender -200 in hhea, OS/2 typo and OS/2 win fields,
    line gap 0, fsSelection USE_TYPO_METRICS.
  - At pixel size P the ascent is 0.8*P pixels, the descent 0.2*P pixels and
    the height (ascent + descent) P pixels; at size 10 that is 8, 2 and 10.

Mapped characters (cmap format 4, Unicode):
  - U+0020 space: no outline, advance 600 units.
  - U+0057 'W': advance 800 units, one rectangle covering the whole cell,
    x 0..800 and y -200..800 units.
  - Every other code point c in U+0021..U+007E and U+00C0..U+00FF:
    advance 600 units and one rectangle with
        x from 100 to 100 + 100 * ((c % 4) + 1) units,
        y from 0 (the baseline) to 100 * ((c % 8) + 1) units.
  - .notdef: no outline, advance 600 units. Nothing else is mapped.

Expected pixels at pixel size 10, with the glyph drawn at (0, ascent) in a
cell 10 pixels tall: with w = (c % 4) + 1 and k = (c % 8) + 1, the set pixels
are columns 1 .. w and rows 8 - k .. 7 (row 0 is the top of the cell).
At pixel size 20 every pixel count doubles: columns 2 .. 2*w + 1 and rows
16 - 2*k .. 15, in a cell 20 pixels tall and 12 pixels wide.
'W' fills its whole cell: 8 x 10 pixels at size 10, 16 x 20 at size 20.

Usage: scripts/make_fixture_font.py [output.ttf]
The default output is tests/fixtures/GlyphornFixture.ttf next to this script's
parent directory. The output is byte-for-byte reproducible.
"""

import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

UNITS_PER_EM = 1000
ASCENT = 800  # font units above the baseline
DESCENT = 200  # font units below the baseline, as a positive number
ADVANCE = 600  # advance width of every glyph except 'W', in font units
WIDE_ADVANCE = 800  # advance width of 'W', in font units
WIDE_CHAR = 0x57  # 'W'

FAMILY = "Glyphorn Fixture"
STYLE = "Regular"
PS_NAME = "GlyphornFixture-Regular"

# Fixed timestamp for the head table, in seconds since 1904-01-01, so that the
# generated file does not change from run to run.
FIXED_TIMESTAMP = 3786825600  # 2024-01-01 00:00:00 UTC


def mapped_code_points():
    """Return the code points that get a cmap entry, in ascending order."""
    return list(range(0x20, 0x7F)) + list(range(0xC0, 0x100))


def rectangle_for(c):
    """Return (x0, y0, x1, y1) in font units for code point c, or None."""
    if c == 0x20:
        return None
    if c == WIDE_CHAR:
        return (0, -DESCENT, WIDE_ADVANCE, ASCENT)
    width = 100 * ((c % 4) + 1)
    height = 100 * ((c % 8) + 1)
    return (100, 0, 100 + width, height)


def draw_glyph(rect):
    """Build a glyf glyph holding one rectangle (or nothing if rect is None).

    TrueType expects outer contours to run clockwise, which with the y axis
    pointing up means: bottom-left, top-left, top-right, bottom-right.
    """
    pen = TTGlyphPen(None)
    if rect is not None:
        x0, y0, x1, y1 = rect
        pen.moveTo((x0, y0))
        pen.lineTo((x0, y1))
        pen.lineTo((x1, y1))
        pen.lineTo((x1, y0))
        pen.closePath()
    return pen.glyph()


def glyph_name(c):
    return "uni%04X" % c


def build(path):
    codes = mapped_code_points()
    glyph_order = [".notdef"] + [glyph_name(c) for c in codes]

    glyphs = {".notdef": draw_glyph(None)}
    metrics = {".notdef": (ADVANCE, 0)}
    cmap = {}
    for c in codes:
        name = glyph_name(c)
        rect = rectangle_for(c)
        glyphs[name] = draw_glyph(rect)
        advance = WIDE_ADVANCE if c == WIDE_CHAR else ADVANCE
        lsb = rect[0] if rect is not None else 0
        metrics[name] = (advance, lsb)
        cmap[c] = name

    fb = FontBuilder(UNITS_PER_EM, isTTF=True)
    fb.setupGlyphOrder(glyph_order)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=ASCENT, descent=-DESCENT, lineGap=0)
    fb.setupNameTable(
        {
            "familyName": FAMILY,
            "styleName": STYLE,
            "uniqueFontIdentifier": "%s;%s" % (PS_NAME, "1.000"),
            "fullName": "%s %s" % (FAMILY, STYLE),
            "psName": PS_NAME,
            "version": "Version 1.000",
        }
    )
    fb.setupOS2(
        sTypoAscender=ASCENT,
        sTypoDescender=-DESCENT,
        sTypoLineGap=0,
        usWinAscent=ASCENT,
        usWinDescent=DESCENT,
        fsSelection=(1 << 6) | (1 << 7),  # REGULAR and USE_TYPO_METRICS
        usWeightClass=400,
        achVendID="NONE",
        version=4,
    )
    fb.setupPost()
    head = fb.font["head"]
    head.created = FIXED_TIMESTAMP
    head.modified = FIXED_TIMESTAMP
    fb.font.recalcTimestamp = False
    fb.save(path)


def main():
    if len(sys.argv) > 1:
        out = sys.argv[1]
    else:
        root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
        out = os.path.join(root, "tests", "fixtures", "GlyphornFixture.ttf")
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    build(out)
    print(out)


if __name__ == "__main__":
    main()
