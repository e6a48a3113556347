// The font configuration the program hands fontconfig, checked before fontconfig reads it.
#pragma once

#include <string>

// Returns why the configuration FONTCONFIG_FILE names must not reach fontconfig, which would
// wait on a pipe or a device for ever or read one without end, e.g. FONTCONFIG_FILE: Cannot read
// "/dev/zero": it is a character device, not a regular file. The file (found as fontconfig finds
// it: ~ is the home folder, a relative name is looked up in FONTCONFIG_PATH and /etc/fonts) and,
// when it names a folder, that folder's .conf files must be regular files of at most 1 MiB.
// Gives an empty string when they are, and when the variable is not set or names nothing that
// exists (fontconfig then reports the missing file itself and goes on).
std::string FontConfigFileProblem();

// Throws GraphicsError with FontConfigFileProblem's sentence when it has one; called before
// anything is asked of fontconfig.
void CheckFontConfigFile();
