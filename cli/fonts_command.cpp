/*
 * Passes InstalledFamilies itself, not a list made beforehand, to runListing with the command's
 * name and help text.
 */
#include "cli/fonts_command.h"

#include "cli/command_parser.h"
#include "graphics/font_face.h"

namespace cli {

int runFonts(const std::vector<std::string> &arguments, std::string &usage) {
    return runListing("fonts", "Lists the installed font families, one a line.", InstalledFamilies,
                      arguments, usage);
}

} // namespace cli
