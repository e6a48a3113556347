#include "graphics/font_config.h"

#include "fileio/safe_file.h"
#include "graphics/graphics_error.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The largest configuration file taken: Debian's fonts.conf and each of its conf.d files hold a
// few KiB.
constexpr std::uint64_t kMaxConfigBytes = 1u << 20;
// The most .conf files of a configuration folder that are checked; past them the folder is not
// one anybody wrote by hand.
constexpr int kMaxFolderFiles = 1000;

std::string environment(const char *name) {
    const char *value = std::getenv(name);
    return value ? value : "";
}

// Returns the file fontconfig takes for name, or an empty path when there is none.
fs::path configFileNamed(const std::string &name) {
    std::error_code error;
    if (fs::path(name).is_absolute())
        return name;
    if (name[0] == '~') {
        const std::string home = environment("HOME");
        return home.empty() ? fs::path() : fs::path(home + name.substr(1));
    }
    std::vector<fs::path> folders;
    const std::string path = environment("FONTCONFIG_PATH");
    for (std::size_t begin = 0; begin <= path.size();) {
        const std::size_t end = std::min(path.find(':', begin), path.size());
        if (end > begin)
            folders.push_back(path.substr(begin, end - begin));
        begin = end + 1;
    }
    folders.push_back("/etc/fonts");
    for (const fs::path &folder : folders)
        if (fs::exists(folder / name, error)) // a status, never an open
            return folder / name;
    return {};
}

// Returns why the file at path is no configuration file to read, or an empty string.
std::string problemOf(const fs::path &path) {
    try {
        const fileio::InputFile file(path); // opened without waiting; a pipe or device is refused
        if (file.Size() > kMaxConfigBytes)
            return fileio::CannotReadMessage(path, "it is larger than " +
                                                       std::to_string(kMaxConfigBytes) + " bytes");
    } catch (const fileio::FileError &e) {
        return e.what();
    }
    return {};
}

} // namespace

std::string FontConfigFileProblem() {
    const std::string name = environment("FONTCONFIG_FILE");
    if (name.empty())
        return {};
    const fs::path file = configFileNamed(name);
    std::error_code error;
    if (file.empty() || !fs::exists(file, error))
        return {};
    std::string problem;
    if (fs::is_directory(file, error)) {
        // fontconfig reads every .conf file of a folder it is given.
        int checked = 0;
        for (fs::directory_iterator entry(file, error), end; !error && entry != end;
             entry.increment(error)) {
            if (entry->path().extension() != ".conf")
                continue;
            if (++checked > kMaxFolderFiles) {
                problem = fileio::CannotReadMessage(
                    file, "it holds more than " + std::to_string(kMaxFolderFiles) + " .conf files");
                break;
            }
            problem = problemOf(entry->path());
            if (!problem.empty())
                break;
        }
    } else {
        problem = problemOf(file);
    }
    return problem.empty() ? problem : "FONTCONFIG_FILE: " + problem;
}

void CheckFontConfigFile() {
    const std::string problem = FontConfigFileProblem();
    if (!problem.empty())
        throw GraphicsError(problem);
}
