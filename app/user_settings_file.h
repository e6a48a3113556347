// Where the user's own copy of the settings file lives, asked of the system the program runs on.
#pragma once

#include <QString>

// The user's settings file, or the reason there is none.
struct UserSettingsPlace {
    QString path;    // settings.ini in the user's configuration folder; empty when not kept
    QString whyNone; // when path is empty, a short line for the user saying why
};

// Returns the settings file in the current user's configuration folder
// (~/.config/Glyphorn/settings.ini, or under XDG_CONFIG_HOME), or, for a process without a home
// folder, no file and why.
UserSettingsPlace UserSettingsFileOfUser();
