/*
 * Hands runListing the command's name, its help text and EightBitCodePages as the source of the
 * lines, and returns its exit code; nothing is parsed or printed here.
 */
#include "cli/encodings_command.h"

#include "cli/command_parser.h"
#include "graphics/charset.h"

namespace cli {

int runEncodings(const std::vector<std::string> &arguments, std::string &usage) {
    return runListing("encodings",
                      "Lists the 8-bit code pages convert's --encoding offers, one a line; the "
                      "window's encoding list is the same. --encoding also takes other names of "
                      "these pages (e.g. cp1251).",
                      EightBitCodePages, arguments, usage);
}

} // namespace cli
