// glyphorn-cli: turns a font into a GD bitmap font file (.gdf) from the command line, checks
// .gdf files against GD's loaders and draws sample text with them.
#include "cli/cli_errors.h"
#include "cli/cli_support.h"
#include "cli/convert_command.h"
#include "cli/encodings_command.h"
#include "cli/fonts_command.h"
#include "cli/info_command.h"
#include "cli/sample_command.h"
#include "fileio/safe_file.h"
#include "glyphorn_version.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

using cli::kProgram;

const char kOverview[] = "Usage: glyphorn-cli <command> [options]\n"
                         "Turns a font into a GD bitmap font file (.gdf) and inspects such files.\n"
                         "\n"
                         "Commands:\n"
                         "  convert   Write the .gdf file of a font\n"
                         "  info      Tell whether GD's loaders accept a .gdf file\n"
                         "  sample    Draw text with a .gdf file into a PNG picture\n"
                         "  fonts     List the installed font families\n"
                         "  encodings List the 8-bit code pages --encoding offers\n"
                         "\n"
                         "Run \"glyphorn-cli <command> --help\" for the options of a command.\n";

// One command: its name and the function that runs it.
struct Command {
    const char *name;
    int (*run)(const std::vector<std::string> &arguments, std::string &usage);
};

const Command kCommands[] = {
    {"convert", cli::runConvert}, {"info", cli::runInfo},           {"sample", cli::runSample},
    {"fonts", cli::runFonts},     {"encodings", cli::runEncodings},
};

// Returns the command called name, or nullptr when there is none.
const Command *findCommand(const std::string &name) {
    for (const Command &c : kCommands)
        if (name == c.name)
            return &c;
    return nullptr;
}

// Removes the temporary files of unfinished outputs, then ends the program the way the signal
// would have, so the caller sees the usual status (130 for Ctrl-C in a shell).
extern "C" void endOnSignal(int signal) {
    fileio::RemoveTemporaryFilesFromSignalHandler();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Lets the signals that end a program clean up first; a signal the caller ignores (nohup) stays
// ignored.
void handleEndingSignals() {
    // SIGPIPE: the report reaches a pipe nobody reads any more; it is written before any output
    // is put in place, so the program ends with nothing written.
    for (const int signal : {SIGINT, SIGTERM,
#ifdef SIGHUP
                             SIGHUP,
#endif
#ifdef SIGPIPE
                             SIGPIPE
#endif
         }) {
        if (std::signal(signal, endOnSignal) == SIG_IGN)
            std::signal(signal, SIG_IGN);
    }
#ifdef SIGXFSZ
    // Past a file size limit (ulimit -f) a write then fails with EFBIG and is reported with the
    // file's name, like a full disk, instead of killing the program.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

// Prints message and usage to stderr; returns exit code 2.
int usageError(const std::string &message, const std::string &usage) {
    std::fprintf(stderr, "%s: %s\n\n%s", kProgram, message.c_str(), usage.c_str());
    return 2;
}

// Answers a first argument that names no command: the overview, the version, or a usage error;
// returns the exit code.
int runWithoutCommand(const std::string &first) {
    if (first == "-h" || first == "--help" || first == "--help-all" || first == "help") {
        cli::printOut(kOverview);
        return 0;
    }
    if (first == "-v" || first == "--version") {
        cli::printOut(std::string(kProgram) + " " + GLYPHORN_VERSION + "\n");
        return 0;
    }
    return usageError(first.empty() ? "missing command" : "unknown command \"" + first + "\"",
                      kOverview);
}

// Runs command on the application's arguments; returns its exit code, 1 after a failure (with
// a one-line message) and 2 after a usage error (with the command's usage).
int runCommand(const Command &command, const std::vector<std::string> &arguments) {
    std::string usage;
    try {
        try {
            const int code = command.run(arguments, usage);
            // A report that did not reach its reader is a failure too.
            if (std::fflush(stdout) != 0 || std::ferror(stdout))
                throw cli::Failure("Cannot write to standard output. " +
                                   std::string(std::strerror(errno)));
            return code;
        } catch (const std::bad_alloc &) {
            throw cli::Failure("not enough memory to run " + std::string(command.name));
        }
    } catch (const cli::UsageError &e) {
        return usageError(e.what(), usage);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s: %s\n", kProgram, e.what());
        return 1;
    }
}

} // namespace

int main(int argc, char *argv[]) {
    fileio::ReserveStandardStreams();
    handleEndingSignals();
    const std::string first = argc > 1 ? argv[1] : "";
    const Command *command = findCommand(first);
    // File names reach the file system byte for byte, whatever the locale makes of them.
    const std::vector<std::string> arguments(argv, argv + argc);
    return command ? runCommand(*command, arguments) : runWithoutCommand(first);
}
