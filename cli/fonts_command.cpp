#include "fonts_command.h"

#include "command_parser.h"
#include "font_face.h"

namespace cli {

int runFonts(const std::vector<std::string> &arguments, std::string &usage) {
    return runListing("fonts", "Lists the installed font families, one a line.", InstalledFamilies,
                      arguments, usage);
}

} // namespace cli
