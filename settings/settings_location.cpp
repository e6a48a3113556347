#include "settings/settings_location.h"

#include <cstdlib>

namespace {

// Returns the variable's value when it is an absolute path other than the root of the file
// system, without trailing slashes: an empty or relative one counts as unset, as the XDG base
// directories ask, and "/" is nobody's folder.
std::optional<std::string> absoluteFolder(const EnvironmentLookup &lookup,
                                          const std::string &name) {
    std::optional<std::string> value = lookup(name);
    if (!value || value->empty() || value->front() != '/')
        return std::nullopt;
    while (!value->empty() && value->back() == '/')
        value->pop_back();
    if (value->empty())
        return std::nullopt;
    return value;
}

} // namespace

UserSettingsFile UserSettingsFileFrom(const EnvironmentLookup &lookup, const std::string &folder) {
    if (const std::optional<std::string> config = absoluteFolder(lookup, "XDG_CONFIG_HOME"))
        return {*config + "/" + folder + "/settings.ini", {}};
    if (const std::optional<std::string> home = absoluteFolder(lookup, "HOME"))
        return {*home + "/.config/" + folder + "/settings.ini", {}};
    return {{}, "Settings are not kept: no home folder"};
}

UserSettingsFile UserSettingsFileOfProcess(const std::string &folder) {
    return UserSettingsFileFrom(
        [](const std::string &name) -> std::optional<std::string> {
            const char *value = std::getenv(name.c_str());
            if (!value)
                return std::nullopt;
            return std::string(value);
        },
        folder);
}
