// The fonts the browser test converts: packaged ones (fonts-dejavu-core, fonts-urw-base35,
// fonts-inter-variable, xfonts-base, Wine's Windows bitmap fonts, which scripts/install-deps.sh
// --tests installs), and the ones it makes from them in its work folder: a collection, WOFF and
// WOFF2 (with fontTools), a BDF bitmap font, and bad input.
"use strict";

const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const path = require("node:path");

const root = path.resolve(__dirname, "../..");
const dejavu = "/usr/share/fonts/truetype/dejavu/";
const interFolder = "/usr/share/fonts/truetype/inter-vf/";

const fonts = {
    ttf: dejavu + "DejaVuSans.ttf",
    otf: "/usr/share/fonts/opentype/urw-base35/C059-Roman.otf",
    type1: "/usr/share/fonts/type1/urw-base35/C059-Roman.t1",
    // Debian 12's Inter 3 and Debian 13's Inter 4 name their roman file differently.
    variable: ["Inter-roman.var.ttf", "InterVariable.ttf"]
        .map((name) => interFolder + name)
        .find((file) => fs.existsSync(file)),
    pcf: "/usr/share/fonts/X11/misc/6x13-ISO8859-2.pcf.gz",
    fon: "/usr/share/wine/fonts/sserife.fon",
    noGlyphs: path.join(root, "tests", "damaged", "NoGlyphs.ttf"),
};

// Returns a BDF font of 8 x 12 cells for the ASCII codes, each glyph a frame with the code's
// bits in its middle rows, so that every glyph differs from every other.
function bdfFont() {
    const lines = ["STARTFONT 2.1", "FONT -glyphorn-test-medium-r-normal--12-120-75-75-c-80-iso10646-1",
        "SIZE 12 75 75", "FONTBOUNDINGBOX 8 12 0 -2", "STARTPROPERTIES 4", "FAMILY_NAME \"Glyphorn Test\"",
        "FONT_ASCENT 10", "FONT_DESCENT 2", "DEFAULT_CHAR 32", "ENDPROPERTIES", "CHARS 95"];
    for (let code = 32; code < 127; ++code) {
        const rows = ["FF", "81"];
        for (let bit = 0; bit < 7; ++bit) rows.push(code & (1 << bit) ? "BD" : "81");
        rows.push("81", "81", "FF");
        lines.push(`STARTCHAR U+${code.toString(16).padStart(4, "0")}`, `ENCODING ${code}`, "SWIDTH 500 0",
            "DWIDTH 8 0", "BBX 8 12 0 -2", "BITMAP", ...rows, "ENDCHAR");
    }
    lines.push("ENDFONT", "");
    return lines.join("\n");
}

// Makes the fonts that are no package's in folder and adds them to fonts.
function makeFonts(folder) {
    for (const [name, file] of Object.entries(fonts))
        if (!file || !fs.existsSync(file)) throw new Error(`the test font ${name} (${file}) is not installed`);
    const make = (name) => path.join(folder, name);
    execFileSync("/usr/bin/python3", ["-c", `
import sys
from fontTools.ttLib import TTFont, TTCollection
regular, bold, folder = sys.argv[1:4]
collection = TTCollection()
collection.fonts = [TTFont(regular), TTFont(bold)]
collection.save(folder + "/DejaVuPair.ttc")
for flavor in ("woff", "woff2"):
    font = TTFont(regular)
    font.flavor = flavor
    font.save(folder + "/DejaVuSansWeb." + flavor)
`, fonts.ttf, dejavu + "DejaVuSans-Bold.ttf", folder]);
    fonts.ttc = make("DejaVuPair.ttc");
    fonts.woff = make("DejaVuSansWeb.woff");
    fonts.woff2 = make("DejaVuSansWeb.woff2");
    fonts.bdf = make("GlyphornTest.bdf");
    fs.writeFileSync(fonts.bdf, bdfFont());
    fonts.notAFont = make("notes.ttf");
    fs.writeFileSync(fonts.notAFont, "These are notes, not a font.\n");
    // A font cut off after its first 3,000 bytes, as an interrupted download leaves it.
    fonts.cut = make("Cut.ttf");
    fs.writeFileSync(fonts.cut, fs.readFileSync(fonts.ttf).subarray(0, 3000));
    // 1 GiB that takes no room on disk: only its size is ever looked at.
    fonts.huge = make("Huge.ttf");
    fs.writeFileSync(fonts.huge, "");
    fs.truncateSync(fonts.huge, 1 << 30);
}

module.exports = { fonts, makeFonts };
