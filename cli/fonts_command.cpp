#include "fonts_command.h"

#include "cli_errors.h"
#include "cli_support.h"
#include "command_parser.h"
#include "font_face.h"

#include <optional>

namespace cli {

int runFonts(const std::vector<std::string> &arguments, std::string &usage) {
    CommandParser cp("fonts", "Lists the installed font families, one a line.");
    const std::optional<ParsedOptions> parsed = cp.parse(arguments, usage);
    if (!parsed)
        return 0;
    if (!parsed->positional().empty())
        throw UsageError("unexpected argument " + quoted(parsed->positional().front()));
    std::string list;
    for (const std::string &family : InstalledFamilies())
        list += family + '\n';
    printOut(list);
    return 0;
}

} // namespace cli
