#pragma once

#include <array>
#include <string>

// The Unicode character of every single byte of a code page, for the fonts'
// widths of single-byte text and for turning code-page bytes back into text.
namespace platform {

using TCodePageBytes = std::array<char32_t, 256>;

// Built once per code page from the system's conversion (iconv), each byte
// converted to its end, by one rule: a byte the code page defines is its
// character; a byte it leaves undefined stands for the character of its own
// value (0x81 is U+0081), as the code-page conversion of the Windows host
// does; a byte that only starts a longer character is 0. Every byte of a code
// page the system does not know stands for its own value.
const TCodePageBytes& CodePageBytes(int codePage);

// The system conversion's name of a code page ("CP1252", "UTF-8", ...).
std::string IconvName(int codePage);

}  // namespace platform
