// The 8-bit code pages a GD font's bytes stand for, and encoding text into them.
#pragma once

#include "graphics/charset.h"

#include <string>

namespace cli {

// Returns the code page's usual name (windows-1251 for cp1251) when it is one of the pages
// EightBitCodePages lists, under any name the code page tables know for it; throws UsageError
// otherwise (an unknown name, a multi-byte page, a page the list does not offer).
std::string eightBitCodePage(const std::string &name);

// Throws UsageError, with the message --encoding gives, when the code page of charset is not an
// 8-bit one.
void requireEightBitCharset(TFontCharset charset);

// Returns the bytes of text (UTF-8) in codePage, an 8-bit page the code page tables know; throws
// Failure naming every character the code page lacks.
std::string encodeText(const std::string &text, const std::string &codePage);

} // namespace cli
