// Text helpers shared by the settings tests.
#pragma once

#include <string>
#include <string_view>

// Returns text in double quotes with newlines, carriage returns, tabs and NUL bytes spelled out,
// so a failed comparison shows where two texts differ.
inline std::string printable(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\0')
            out += "\\0";
        else
            out += c;
    }
    return "\"" + out + "\"";
}
