#pragma once

#include <string>
#include <string_view>
#include <vector>

// The program's one set of UTF-8, UTF-16 and UTF-32 conversions. Text is
// UTF-8; measuring, shaping and writing all decode it here, so they see the
// same characters.
//
// Decoding is strict: overlong forms, encoded surrogates, code points above
// U+10FFFF, stray continuation bytes and truncated sequences are malformed.
// Each maximal subpart of a malformed sequence (the longest prefix of a
// well-formed sequence, or else one byte) becomes one U+FFFD, as Unicode
// recommends: "\xC0\xAF" gives two, a lone "\x80" one, a truncated
// "\xE2\x82" one, the encoded surrogate "\xED\xA0\x80" three.
namespace platform {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// Decodes the character at text[i] and moves i past it (past the malformed
// subpart for U+FFFD); malformed, when given, is set for a malformed one.
char32_t NextUtf8Char(std::string_view text, std::size_t& i, bool* malformed = nullptr);
// Decodes the character at text[i] and moves i past it; an unpaired
// surrogate is U+FFFD.
char32_t NextUtf16Char(std::u16string_view text, std::size_t& i);

// A surrogate or a value above U+10FFFF is written as U+FFFD.
void AppendUtf8(std::string& out, char32_t c);
void AppendUtf16(std::u16string& out, char32_t c);

std::u32string Utf8ToUtf32(std::string_view utf8);
std::string Utf32ToUtf8(std::u32string_view text);
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view text);
// UTF-16 big-endian bytes (surrogate pairs above U+FFFF), without a byte-order mark.
std::string Utf8ToUtf16BE(std::string_view utf8);

// Code points of UTF-16 text, each with the index of its first unit.
struct TCodePoints {
    std::vector<char32_t> Chars;
    std::vector<std::size_t> Offsets;
};
TCodePoints DecodeUtf16(std::u16string_view text);

// True when some character of the text is above the given code point.
bool HasCharAbove(std::string_view utf8, char32_t limit);

}  // namespace platform
