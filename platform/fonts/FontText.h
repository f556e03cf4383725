#pragma once

// Text helpers private to the font services.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace platform::fontdetail {

std::u16string Utf8ToUtf16(std::string_view text);

// Code points of UTF-16 text, each with the index of its first unit; an
// unpaired surrogate becomes U+FFFD.
struct TCodePoints {
    std::vector<char32_t> Chars;
    std::vector<std::size_t> Offsets;
};
TCodePoints DecodeUtf16(std::u16string_view text);

// Unicode of every byte of a code page (0 for a byte that is only a lead
// byte). Undefined bytes of a single-byte code page keep their own value, as
// the code-page conversion of the Windows host does.
const std::array<char32_t, 256>& SingleByteTable(int codePage);

// ASCII case-insensitive equality, as font names are compared.
bool SameFontName(std::string_view a, std::string_view b);
std::string LowerAscii(std::string_view text);

}  // namespace platform::fontdetail
