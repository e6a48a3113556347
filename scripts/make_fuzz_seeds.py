#!/usr/bin/python3
"""Generate the fuzzers' seed files in tests/fuzz_seeds/, one folder a fuzz target.

Each seed is a small input of the kind the target takes, sound or nearly so, from which the
fuzzer's mutations start:
  gd_font_reader/   .gdf files: two glyphs of 3 x 2, a header alone, a big-endian header.
  font_conversion/  BDF fonts of three glyphs in 1, 2 and 4 bits a pixel (one glyph without
                    BITMAP lines), as scripts/make_damaged_fonts.py draws them. The fuzz script adds the fixture and damaged fonts of tests/.
  settings_file/    settings files as the window writes them, in UTF-8 and UTF-16 of both byte
                    orders, with carriage returns and a byte order mark, quoted values, comments.

Usage: scripts/make_fuzz_seeds.py
The output is byte-for-byte reproducible.
"""

import os
import struct

from make_damaged_fonts import bitmap_font


def gd_seeds(folder):
    glyphs = bytes([1, 0, 1, 0, 1, 0, 1, 1, 1, 0, 0, 2])
    files = {
        "two-glyphs.gdf": struct.pack("<4i", 2, 65, 3, 2) + glyphs,
        "header-only.gdf": struct.pack("<4i", 224, 32, 8, 13),
        "big-endian.gdf": struct.pack(">4i", 2, 65, 3, 2) + glyphs,
    }
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


def font_seeds(folder):
    for name, bits, bare in (("mono.bdf", 1, "B"), ("grey2.bdf", 2, ""), ("grey4.bdf", 4, "")):
        bitmap_font(os.path.join(folder, name), bits, bare, codes=(32, 65, 66))


WINDOW = """[Font]
Name=DejaVu Sans
Size=10
Bold=1
Italic=0
Underline=0
Strikeout=0
Color=-16777208
Charset=1
File=
Encoding=windows-1251
Smooth=0
Cell=even
CellWidth=0
Codes=32-255
Style=Condensed Bold
[Window]
Left=100
Top=80
Width=420
Height=340
WindowState=Normal
[Preview]
Zoom=2
Grid=1
Sample=" The quick brown fox "
"""


def settings_seeds(folder):
    files = {
        "window.ini": WINDOW.encode("utf-8"),
        "utf16le.ini": b"\xff\xfe" + WINDOW.replace("\n", "\r\n").encode("utf-16-le"),
        "utf16be.ini": b"\xfe\xff" + "[Font]\r\nName=Caf\u00e9 \U0001F600\r\n".encode("utf-16-be"),
        "bom-crlf.ini": b"\xef\xbb\xbf; mine\r\n[Save]\r\nFolder=/home/u/fonts\r\n",
        "comments.ini": b"# only a comment\n[Font]\n; and another\n",
    }
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


def main():
    seeds = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "fuzz_seeds")
    for target, make in (("gd_font_reader", gd_seeds), ("font_conversion", font_seeds),
                         ("settings_file", settings_seeds)):
        folder = os.path.join(seeds, target)
        os.makedirs(folder, exist_ok=True)
        make(folder)


if __name__ == "__main__":
    main()
