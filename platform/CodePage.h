#pragma once

#include <string>
#include <string_view>

// Text of the program is UTF-8; PDF free text is single bytes of the ANSI
// code page (a setting: TELLARO_ANSI_CODEPAGE, default 1252).
namespace platform {

constexpr int kDefaultAnsiCodePage = 1252;

// The ANSI code page in force: SetAnsiCodePage's value, else the
// environment variable TELLARO_ANSI_CODEPAGE, else 1252.
int AnsiCodePage();
// Raises platform::Exception when the system cannot convert to that code page.
void SetAnsiCodePage(int codePage);

// UTF-8 text to code-page bytes; a character the code page lacks becomes "?".
// Malformed UTF-8 bytes become "?" too.
std::string ToCodePage(std::string_view utf8, int codePage);
std::string ToAnsi(std::string_view utf8);
// Code-page bytes to UTF-8; a byte the code page does not define becomes U+FFFD.
std::string FromCodePage(std::string_view bytes, int codePage);
std::string FromAnsi(std::string_view bytes);

// UTF-8 helpers; malformed input decodes to U+FFFD.
std::u32string Utf8ToUtf32(std::string_view utf8);
std::string Utf32ToUtf8(std::u32string_view text);
// UTF-16 big-endian bytes (surrogate pairs above U+FFFF), without a byte-order mark.
std::string Utf8ToUtf16BE(std::string_view utf8);
// True when some character of the text is above the given code point.
bool HasCharAbove(std::string_view utf8, char32_t limit);

}  // namespace platform
