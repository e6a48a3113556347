// The 8-bit code pages a GD font's bytes stand for, and encoding text into them.
#pragma once

#include "charset.h"

#include <string>

namespace cli {

// Returns the code page's usual name (windows-1251 for cp1251) when the codec knows it and every
// character becomes at most one byte in it; throws UsageError otherwise.
std::string eightBitCodePage(const std::string &name);

// Throws UsageError, with the message --encoding gives, when the code page of charset is not an
// 8-bit one.
void requireEightBitCharset(TFontCharset charset);

// Returns the bytes of text (UTF-8) in codePage, an 8-bit page the codec knows; throws Failure
// naming every character the code page lacks.
std::string encodeText(const std::string &text, const std::string &codePage);

} // namespace cli
