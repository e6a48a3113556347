// The installed fonts as the platform knows them, behind one interface: fontconfig on the
// desktop; a web page has none (internal to the drawing services).
#pragma once

#include "graphics/font_face.h"

#include <string>
#include <vector>

// Returns the installed face that best matches font's name, style name, bold and italic (another
// family when the name is not installed), as the platform finds it, without synthetic styles.
// Throws GraphicsError when no face can draw it or the family has no style of font's StyleName.
FontFace InstalledFace(const TFont &font);

// Returns true when the face names a and b are one name, letter case aside.
bool SameFaceName(const std::string &a, const std::string &b);

// Returns names as a list for messages: "A, B, C".
std::string NameList(const std::vector<std::string> &names);

// Returns how many font files AddFontFile (graphics/test_hooks.h) has installed so far: once it
// changes, a name may resolve to another face, so what was kept from DrawnFace is stale.
unsigned FontFilesAdded();
