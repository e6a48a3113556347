// Which installed face draws a font: family and style resolved to a font file through the
// platform's font configuration, with one substitution rule for the window and the command line.
#pragma once

#include "graphics/font.h"

#include <memory>
#include <string>
#include <vector>

// One face of a font file, as the drawing services use it.
struct FontFace {
    std::string Family; // the face's own family name
    std::string Style;  // the face's own style name ("Regular", "Bold Italic"...)
    std::string File;   // path of the font file
    // FreeType's index of the face: the face's place in the file (collections hold several) in
    // the low 16 bits, and for a named instance of a variable font the instance's number from 1
    // in the bits above.
    int Index = 0;
    // The face's own weight, 100 (thin) to 900 (black), 400 regular and 700 bold; its width
    // class, 1 (ultra-condensed) to 9 (ultra-expanded), 5 normal; and whether it is bold and
    // italic itself (its flags, or a named instance's axis values).
    int Weight = 400;
    int Width = 5;
    bool Bold = false;
    bool Italic = false;
    // For a face of one bitmap size (a PCF or BDF font, each face of a Windows .fon): its em size
    // in pixels; 0 for a face drawn at any size.
    int Strike = 0;
    // True when Family is not the family the font names: the platform substituted another one.
    bool Substitute = false;
    // True when bold (italic) is asked for but the face is not bold (italic) itself, so the
    // glyphs are emboldened (slanted) when drawn.
    bool SyntheticBold = false;
    bool SyntheticItalic = false;
};

// Returns the face that draws font: its font file's face FaceIndex when it names a file (among the
// file's faces that are that face at other bitmap sizes, as a .fon holds one face a size, the one
// nearest to font's pixel size), else the installed face that best matches its name, style name,
// bold and italic (another family when the name is not installed). Throws GraphicsError when no
// face can be found, the file cannot be read or the family has no style of font's StyleName.
FontFace DrawnFace(const TFont &font);

// Returns what a status line or a report says of the hinting font is drawn with: "hinting: auto
// (best for this size)" where the program chose it (THinting::Best), "hinting: none" where it was
// asked for, or an empty string for a bitmap face, which is drawn as it is, and for a size of 0
// pixels. Throws GraphicsError as DrawnFace does.
std::string HintingText(const TFont &font);

// Returns the faces in the font file at path, in index order, each face followed by its named
// instances when it is a variable font; throws GraphicsError naming the file when it cannot be
// read or holds no font.
std::vector<FontFace> FacesInFile(const std::string &path);

// Returns the face among faces (those of one file) that draws family (any family when empty) in
// style: the face whose style name is styleName when that is not empty, else the one nearest to
// bold and italic as asked, of normal width. Throws GraphicsError naming the families or the
// styles there are when none fits.
FontFace ChooseFace(const std::vector<FontFace> &faces, const std::string &family,
                    const std::string &styleName, bool bold, bool italic);

// Returns the style names of the installed faces of family (letter case aside), sorted, each once;
// empty when the family is not installed. Like every function here that asks fontconfig, it
// throws GraphicsError when the font configuration cannot be used (CheckFontConfigFile).
std::vector<std::string> InstalledStyles(const std::string &family);

// Returns the installed font families, sorted, each once.
std::vector<std::string> InstalledFamilies();

// Returns the whole font file at path, read into memory the program owns, so that a file changed
// or cut short while it is drawn changes nothing already read; throws GraphicsError with the
// reason (missing, not a regular file, not readable, a link loop, a name too long...). The last
// file read is shared with the next caller while it stays unchanged, so a conversion reads its
// font once.
std::shared_ptr<const std::string> ReadFontFile(const std::string &path);
