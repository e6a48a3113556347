#include "encodings_command.h"

#include "charset.h"
#include "cli_errors.h"
#include "cli_support.h"
#include "command_parser.h"

#include <optional>

namespace cli {

int runEncodings(const std::vector<std::string> &arguments, std::string &usage) {
    CommandParser cp("encodings",
                     "Lists the 8-bit code pages convert's --encoding offers, one a line; the "
                     "window's encoding list is the same. --encoding also takes other names of "
                     "these pages (e.g. cp1251).");
    const std::optional<ParsedOptions> parsed = cp.parse(arguments, usage);
    if (!parsed)
        return 0;
    if (!parsed->positional().empty())
        throw UsageError("unexpected argument " + quoted(parsed->positional().front()));
    std::string list;
    for (const std::string &page : EightBitCodePages())
        list += page + '\n';
    printOut(list);
    return 0;
}

} // namespace cli
