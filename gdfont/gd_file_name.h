// The name of a GD font file.
#pragma once

#include <string>

// Returns fileName with ".gdf" appended unless its extension already is ".gdf" in any letter
// case; the extension is the part from the last "." after the last "/" (on Windows after the
// last "/", "\" or drive colon).
std::string EnsureGdfExtension(const std::string &fileName);
