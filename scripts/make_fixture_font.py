#!/usr/bin/python3
"""Generate the tiny TrueType fonts of the tests in tests/fixtures/.

Every glyph is made of axis-aligned rectangles whose edges lie on multiples of
100 font units, so at pixel size 10 (1 pixel = 100 units) and pixel size 20
(1 pixel = 50 units) each edge falls exactly on a pixel boundary.

Font-wide metrics (font units, unitsPerEm = 1000):
  - ascender 800 and descender -200 in hhea, OS/2 typo and OS/2 win fields,
    line gap 0, fsSelection USE_TYPO_METRICS.
  - At pixel size P the ascent is 0.8*P pixels, the descent 0.2*P pixels and
    the height (ascent + descent) P pixels; at size 10 that is 8, 2 and 10.
  - Underline: top 100 units below the baseline, 100 units thick (post table).
    Strikeout: top 300 units above the baseline, 100 units thick (OS/2 table).

Fonts written:
  GlyphornFixture.ttf       family "Glyphorn Fixture", style Regular.
  GlyphornFixture-Bold.ttf  family "Glyphorn Fixture", style Bold (weight 700):
                            every rectangle 200 units (2 pixels at size 10)
                            wider than the Regular's, so a real bold face can
                            be told from a synthetic one.
  GlyphornFixtureInk.ttf    family "Glyphorn Fixture Ink", Regular only, with
                            glyphs whose ink lies outside the font's metrics.
  GlyphornFixtureLong.ttf   the Regular's glyphs under a family name longer
                            than the 31 characters a font description holds.

Mapped characters of "Glyphorn Fixture" (cmap format 4, Unicode):
  - U+0020 space: no outline, advance 600 units.
  - U+0057 'W': advance 800 units, one rectangle covering the whole cell,
    x 0..800 and y -200..800 units.
  - U+00AD soft hyphen: advance 600, x 100..500, y 300..400 (a visible hyphen).
  - Every other code point c in U+0021..U+007E and U+00C0..U+00FF:
    advance 600 units and one rectangle with
        x from 100 to 100 + 100 * ((c % 4) + 1) units (Bold: + 200 more),
        y from 0 (the baseline) to 100 * ((c % 8) + 1) units.
  - .notdef: no outline, advance 600 units. Nothing else is mapped.

"Glyphorn Fixture Ink" maps the same characters by the same rule, except that
'W' is an ordinary rectangle (still 800 units wide), plus four glyphs whose ink
leaves the metrics (advance 600 each):
  - U+00A1: x -200..100, y 0..300      (2 pixels left of the pen at size 10)
  - U+00A2: x 100..300, y 500..1000    (2 pixels above the ascent)
  - U+00A3: x 100..300, y -400..0      (2 pixels below the descent)
  - U+00A4: x 100..1000, y 0..200      (past its advance and the widest one)

Expected pixels at pixel size 10, with the glyph drawn at (0, ascent) in a
cell 10 pixels tall: with w = (c % 4) + 1 and k = (c % 8) + 1, the set pixels
are columns 1 .. w and rows 8 - k .. 7 (row 0 is the top of the cell).
At pixel size 20 every pixel count doubles.

Usage: scripts/make_fixture_font.py [output-folder]
The default folder is tests/fixtures/ beside this script's parent directory.
The output is byte-for-byte reproducible.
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
SOFT_HYPHEN = 0xAD
BOLD_EXTRA = 200  # extra width of every rectangle in the Bold face
LONG_FAMILY = "Glyphorn Fixture Whose Family Name Is Longer"  # 44 characters

# Ink outside the metrics, in "Glyphorn Fixture Ink".
OVERHANGS = {
    0xA1: (-200, 0, 100, 300),  # left of the pen
    0xA2: (100, 500, 300, 1000),  # above the ascent
    0xA3: (100, -400, 300, 0),  # below the descent
    0xA4: (100, 0, 1000, 200),  # past the advance width
}

# Fixed timestamp for the head table, in seconds since 1904-01-01, so that the
# generated files do not change from run to run.
FIXED_TIMESTAMP = 3786825600  # 2024-01-01 00:00:00 UTC


def mapped_code_points(ink):
    """Return the code points that get a cmap entry, in ascending order."""
    extra = sorted(OVERHANGS) if ink else []
    return list(range(0x20, 0x7F)) + extra + [SOFT_HYPHEN] + list(range(0xC0, 0x100))


def rectangle_for(c, bold, ink):
    """Return (x0, y0, x1, y1) in font units for code point c, or None."""
    if c == 0x20:
        return None
    if ink and c in OVERHANGS:
        return OVERHANGS[c]
    if c == SOFT_HYPHEN:
        return (100, 300, 500, 400)
    if c == WIDE_CHAR and not ink:
        return (0, -DESCENT, WIDE_ADVANCE, ASCENT)
    width = 100 * ((c % 4) + 1) + (BOLD_EXTRA if bold else 0)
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


def build(path, family, style, bold=False, ink=False):
    ps_name = (family + "-" + style).replace(" ", "")
    codes = mapped_code_points(ink)
    glyph_order = [".notdef"] + [glyph_name(c) for c in codes]

    glyphs = {".notdef": draw_glyph(None)}
    metrics = {".notdef": (ADVANCE, 0)}
    cmap = {}
    for c in codes:
        name = glyph_name(c)
        rect = rectangle_for(c, bold, ink)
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
            "familyName": family,
            "styleName": style,
            "uniqueFontIdentifier": "%s;%s" % (ps_name, "1.000"),
            "fullName": "%s %s" % (family, style),
            "psName": ps_name,
            "version": "Version 1.000",
        }
    )
    selection = (1 << 5) if bold else (1 << 6)  # BOLD or REGULAR
    fb.setupOS2(
        sTypoAscender=ASCENT,
        sTypoDescender=-DESCENT,
        sTypoLineGap=0,
        usWinAscent=ASCENT,
        usWinDescent=DESCENT,
        yStrikeoutPosition=300,
        yStrikeoutSize=100,
        fsSelection=selection | (1 << 7),  # and USE_TYPO_METRICS
        usWeightClass=700 if bold else 400,
        achVendID="NONE",
        version=4,
    )
    fb.setupPost(underlinePosition=-100, underlineThickness=100)
    head = fb.font["head"]
    head.macStyle = 1 if bold else 0
    head.created = FIXED_TIMESTAMP
    head.modified = FIXED_TIMESTAMP
    fb.font.recalcTimestamp = False
    fb.save(path)
    print(path)


def main():
    if len(sys.argv) > 1:
        out = sys.argv[1]
    else:
        root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
        out = os.path.join(root, "tests", "fixtures")
    os.makedirs(out, exist_ok=True)
    build(os.path.join(out, "GlyphornFixture.ttf"), "Glyphorn Fixture", "Regular")
    build(os.path.join(out, "GlyphornFixture-Bold.ttf"), "Glyphorn Fixture", "Bold", bold=True)
    build(os.path.join(out, "GlyphornFixtureInk.ttf"), "Glyphorn Fixture Ink", "Regular", ink=True)
    build(os.path.join(out, "GlyphornFixtureLong.ttf"), LONG_FAMILY, "Regular")


if __name__ == "__main__":
    main()
