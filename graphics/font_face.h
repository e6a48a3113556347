// Which installed face draws a font: family and style resolved to a font file through the
// platform's font configuration, with one substitution rule for the window and the command line.
#pragma once

#include "font.h"

#include <string>
#include <vector>

// One face of a font file, as the drawing services use it.
struct FontFace {
    std::string Family; // the face's own family name
    std::string Style;  // the face's own style name ("Regular", "Bold Italic"...)
    std::string File;   // path of the font file
    int Index = 0;      // index of the face in the file (collections hold several)
    // True when Family is not the family the font names: the platform substituted another one.
    bool Substitute = false;
    // True when bold (italic) is asked for but the face is not bold (italic) itself, so the
    // glyphs are emboldened (slanted) when drawn.
    bool SyntheticBold = false;
    bool SyntheticItalic = false;
};

// Returns the face that draws font: its font file's face when it names one, else the installed
// face that best matches its name, bold and italic (another family when the name is not
// installed). Throws GraphicsError when no face can be found or the file cannot be read.
FontFace DrawnFace(const TFont &font);

// Returns the faces in the font file at path, in index order; throws GraphicsError naming the
// file when it cannot be read or holds no font.
std::vector<FontFace> FacesInFile(const std::string &path);

// Returns the installed font families, sorted, each once.
std::vector<std::string> InstalledFamilies();

// Makes the font file at path an installed one for this process; returns false if it cannot
// be read.
bool AddFontFile(const std::string &path);

// Returns how many font files AddFontFile has installed so far: once it changes, a name may
// resolve to another face, so what was kept from DrawnFace is stale.
unsigned FontFilesAdded();
