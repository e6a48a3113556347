// Where an installed copy keeps its settings on systems that follow the XDG base directories
// (Linux, the BSDs): in the user's config folder, or nowhere when the user has no home.
#pragma once

#include <functional>
#include <optional>
#include <string>

// The settings file of an installed copy, or the reason there is none.
struct UserSettingsFile {
    // Path of settings.ini; empty when settings are not kept.
    std::string Path;
    // When Path is empty, a short line for the user saying that nothing is kept and why, fit for
    // a status line (no final full stop).
    std::string WhyNone;
};

// Returns the value of an environment variable, nothing when it is not set.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string &name)>;

// Returns <XDG_CONFIG_HOME>/<folder>/settings.ini when XDG_CONFIG_HOME is an absolute path other
// than "/", else <HOME>/.config/<folder>/settings.ini when HOME is one, with the values lookup
// gives. Otherwise there is no file: a process without a home (a service, a cron
// job, env -i) has no folder of the user's, and the root of the file system or the working
// folder is nobody's settings folder, so settings are not kept and WhyNone says so.
UserSettingsFile UserSettingsFileFrom(const EnvironmentLookup &lookup,
                                      const std::string &folder = "Glyphorn");

// Returns UserSettingsFileFrom for this process's environment.
UserSettingsFile UserSettingsFileOfProcess(const std::string &folder = "Glyphorn");
