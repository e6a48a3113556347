#pragma once

#include <optional>
#include <string>
#include <string_view>

/// Gives the text value of a key in the contents of a settings file, or nothing when the section
/// or key is missing; names match without regard to ASCII case, the value is trimmed, freed of
/// one pair of matching surrounding quotes and cut to the longest readable length.
std::optional<std::string> findIniValue(std::string_view text, std::string_view section,
                                        std::string_view key);

/// Gives the contents of a settings file with one key set to a value, adding the key or section
/// when missing and leaving every other line as it was; the names must be non-empty once trimmed
/// and no name or value may hold a line break.
std::string setIniValue(std::string_view text, std::string_view section, std::string_view key,
                        std::string_view value);

/// Gives why bytes, the contents found where a settings file belongs, are no settings file that
/// may be replaced: they start as a font, picture or XML file does, hold NUL bytes or control
/// bytes outside the values of key=value lines, or hold text but no line of the form key=value
/// (only blank lines, comments and section headers make an empty settings file). Nothing for a
/// settings file, an empty one included; a file this program wrote is always one.
std::optional<std::string> whyNotIniText(std::string_view bytes);
