/*
 * Converts text one character at a time: NextUtf8Char and NextUtf16Char decode at an index and
 * advance it, and AppendUtf8 and AppendUtf16 encode. The whole-string functions are loops over
 * such a pair. The decoders move by at least one unit on every call, even for malformed input,
 * which is what ends those loops. Both sides turn bad values into U+FFFD, so malformed text never
 * stops a conversion.
 */
#include "platform/text/Unicode.h"

namespace platform {

namespace {

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
bool IsScalarValue(char32_t c) { return c <= 0x10FFFF && !IsSurrogate(c); }

}  // namespace

// The caller must keep i below text.size(), because the lead byte is read unchecked. `malformed`
// is only ever set to true, so one flag can gather the result of a whole loop but must be cleared
// beforehand.
char32_t NextUtf8Char(std::string_view text, std::size_t& i, bool* malformed) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    // Well-formed sequences (Unicode table 3-7): the lead byte fixes the
    // length and the range of the second byte, which excludes overlong
    // forms, surrogates and values above U+10FFFF.
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    char32_t c = 0;
    // C0, C1, F5 to FF and stray continuation bytes match no branch: length stays 0, the loop
    // below is skipped, and one byte becomes U+FFFD.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
        // E0 9F would encode a value below U+0800, which fits two bytes; ED A0 would begin the
        // surrogates at U+D800.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    }
    // k counts the bytes accepted so far, the lead included. For E2 82 41 the loop breaks at k =
    // 2, so i moves past two bytes and the 41 is decoded next as a character of its own.
    std::size_t k = 1;
    for (; length != 0 && k < length && i + k < text.size(); ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if (b < low || b > high) break;
        c = (c << 6) | (b & 0x3F);
        // Only the second byte has a narrowed range; later ones take the full 80 to BF.
        low = 0x80;
        high = 0xBF;
    }
    if (length != 0 && k == length) {
        i += length;
        return c;
    }
    // The lead byte and the continuation bytes that fitted form one subpart.
    i += k;
    if (malformed) *malformed = true;
    return kReplacementChar;
}

char32_t NextUtf16Char(std::u16string_view text, std::size_t& i) {
    const char32_t unit = text[i++];
    // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. A high surrogate without its
    // partner consumes only itself, so the unit after it is still decoded.
    if (IsHighSurrogate(unit) && i < text.size() && IsLowSurrogate(text[i]))
        return 0x10000 + ((unit - 0xD800) << 10) + (text[i++] - 0xDC00);
    return IsSurrogate(unit) ? kReplacementChar : unit;
}

// Each continuation byte carries six bits, the highest first: U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (!IsScalarValue(c)) c = kReplacementChar;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void AppendUtf16(std::u16string& out, char32_t c) {
    if (!IsScalarValue(c)) c = kReplacementChar;
    if (c >= 0x10000) {
        // The subtraction leaves 20 bits, ten for each surrogate: U+1F600 becomes 0xF600, which
        // splits into D83D and DE00.
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
        out += static_cast<char16_t>(c);
    }
}

std::u32string Utf8ToUtf32(std::string_view utf8) {
    std::u32string out;
    // A UTF-8 byte yields at most one character, so this never has to grow.
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) out += NextUtf8Char(utf8, i);
    return out;
}

std::string Utf32ToUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) AppendUtf8(out, c);
    return out;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) AppendUtf16(out, NextUtf8Char(utf8, i));
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) AppendUtf8(out, NextUtf16Char(text, i));
    return out;
}

std::string Utf8ToUtf16BE(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size() * 2);
    for (char16_t unit : Utf8ToUtf16(utf8)) {
        // The high byte goes first: U+20AC is written as 20 AC.
        out += static_cast<char>(unit >> 8);
        out += static_cast<char>(unit & 0xFF);
    }
    return out;
}

TCodePoints DecodeUtf16(std::u16string_view text) {
    TCodePoints result;
    result.Chars.reserve(text.size());
    result.Offsets.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        // The offset must be taken before NextUtf16Char moves i. A surrogate pair leaves a gap of
        // two between neighbouring offsets.
        result.Offsets.push_back(i);
        result.Chars.push_back(NextUtf16Char(text, i));
    }
    return result;
}

// A malformed sequence counts as U+FFFD, so it also answers true for a limit below that.
bool HasCharAbove(std::string_view utf8, char32_t limit) {
    for (std::size_t i = 0; i < utf8.size();)
        if (NextUtf8Char(utf8, i) > limit) return true;
    return false;
}

}  // namespace platform
