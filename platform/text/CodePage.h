#pragma once

#include <string>
#include <string_view>

// Text of the program is UTF-8; PDF free text is single bytes of the ANSI
// code page (a setting: TELLARO_ANSI_CODEPAGE, default 1252).
namespace platform {

inline constexpr int kDefaultAnsiCodePage = 1252;

// The ANSI code page in force: SetAnsiCodePage's value, else the
// environment variable TELLARO_ANSI_CODEPAGE, else 1252.
int AnsiCodePage();
// Raises platform::Exception when the system cannot convert to that code page.
void SetAnsiCodePage(int codePage);

// UTF-8 text to code-page bytes; a character the code page lacks becomes "?",
// and so does each malformed subpart of the UTF-8 (see Unicode.h).
std::string ToCodePage(std::string_view utf8, int codePage);
std::string ToAnsi(std::string_view utf8);
// Code-page bytes to UTF-8, each byte by the code page's byte table
// (CodePageBytes.h); a byte that only leads a multi-byte character becomes U+FFFD.
std::string FromCodePage(std::string_view bytes, int codePage);
std::string FromAnsi(std::string_view bytes);

}  // namespace platform
