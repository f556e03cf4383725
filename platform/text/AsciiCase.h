#pragma once

#include <string>
#include <string_view>

// Case folding of ASCII letters only, whatever the locale: font names, device
// and driver names, column and file names compare this way. Other bytes,
// UTF-8 ones included, stay as they are.
namespace platform {

constexpr char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string LowerAscii(std::string_view text);
std::string UpperAscii(std::string_view text);

bool SameTextIgnoringCase(std::string_view a, std::string_view b);
// Position of the first occurrence of what in text at or after from, without
// regard to case; std::string_view::npos when there is none.
std::size_t FindIgnoringCase(std::string_view text, std::string_view what, std::size_t from = 0);

}  // namespace platform
