/*
 * Checks conversions between UTF-8, UTF-16 and UTF-32, above all how malformed input becomes
 * U+FFFD. The UTF-8 table runs each input through the whole-string decoder, through UTF-16 and
 * back, and through the step decoder, and the results must agree. The other tests cover surrogate
 * pairs, source offsets, big-endian output and the scan for high characters.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/text/Unicode.h"

using namespace platform;

TEST(Unicode, EachMalformedSubpartOfUtf8IsOneReplacementCharacter) {
    // E2 82 is a valid start of a sequence, so cut short it gives one U+FFFD. In E0 9F BF the 9F
    // cannot follow E0, so each of the three bytes gives its own.
    struct {
        const char* what;
        std::string utf8;
        std::u32string chars;
    } cases[] = {
        {"ASCII and a four-byte character", "A\xF0\x9F\x98\x80", U"A\U0001F600"},
        {"first and last of each length", "\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
         U"\u0080\u07FF\u0800\uFFFF\U00010000\U0010FFFF"},
        {"overlong two-byte form", "\xC0\xAF", U"\uFFFD\uFFFD"},
        {"overlong three-byte form", "\xE0\x9F\xBF", U"\uFFFD\uFFFD\uFFFD"},
        {"overlong four-byte form", "\xF0\x8F\xBF\xBF", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"byte that never leads", "\xF5\x80\xFF", U"\uFFFD\uFFFD\uFFFD"},
        {"lone continuation bytes", "\x80\xBF", U"\uFFFD\uFFFD"},
        {"truncated three-byte sequence", "\xE2\x82" "A", U"\uFFFDA"},
        {"truncated four-byte sequence", "\xF0\x9F\x98" "A", U"\uFFFDA"},
        {"sequence cut off by the end", "A\xE2\x82", U"A\uFFFD"},
        {"new lead byte inside a sequence", "\xE2\xC3\xA9", U"\uFFFD\u00E9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Utf8ToUtf32(c.utf8), c.chars);
        EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(c.utf8)), Utf32ToUtf8(c.chars));
        // The step decoder flags exactly the replacement characters it made.
        std::size_t steps = 0, malformed = 0;
        // NextUtf8Char advances i itself; the loop header counts steps only.
        for (std::size_t i = 0; i < c.utf8.size(); ++steps) {
            bool bad = false;
            NextUtf8Char(c.utf8, i, &bad);
            malformed += bad;
        }
        EXPECT_EQ(steps, c.chars.size());
        // The counts can be compared because no input contains a correctly encoded U+FFFD.
        EXPECT_EQ(malformed, static_cast<std::size_t>(std::count(c.chars.begin(), c.chars.end(), U'\uFFFD')));
    }
}

TEST(Unicode, Utf16PairsSurrogatesAndReplacesUnpairedOnes) {
    const std::u16string text = {u'A', 0xD83D, 0xDE00, 0xDC00, u'B', 0xD800};
    const TCodePoints points = DecodeUtf16(text);
    EXPECT_EQ(points.Chars, (std::vector<char32_t>{U'A', 0x1F600, 0xFFFD, U'B', 0xFFFD}));
    // Offsets are in UTF-16 units: the pair D83D DE00 fills units 1 and 2, so the next character
    // starts at 3.
    EXPECT_EQ(points.Offsets, (std::vector<std::size_t>{0, 1, 3, 4, 5}));
    EXPECT_EQ(Utf16ToUtf8(text), "A\xF0\x9F\x98\x80\xEF\xBF\xBD" "B\xEF\xBF\xBD");
    EXPECT_EQ(Utf8ToUtf16("A\xF0\x9F\x98\x80"), (std::u16string{u'A', 0xD83D, 0xDE00}));
    // Values that are not characters are written as U+FFFD.
    EXPECT_EQ(Utf32ToUtf8(U"a\xD800\x110000"), "a\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Unicode, Utf16BigEndianAndScanning) {
    // The explicit length keeps the leading zero byte, which would otherwise end the literal at
    // once.
    EXPECT_EQ(Utf8ToUtf16BE("A€"), std::string("\x00\x41\x20\xAC", 4));
    EXPECT_EQ(Utf8ToUtf16BE("\xF0\x9F\x98\x80"), std::string("\xD8\x3D\xDE\x00", 4));
    EXPECT_EQ(Utf8ToUtf16BE("\xC0\xAF"), std::string("\xFF\xFD\xFF\xFD", 4));
    EXPECT_TRUE(HasCharAbove("aŁ", 0xFF));
    // ÿ is U+00FF, equal to the limit and so not above it; Ł is U+0141.
    EXPECT_FALSE(HasCharAbove("aÿ", 0xFF));
    EXPECT_EQ(Utf32ToUtf8(Utf8ToUtf32("Olá 中")), "Olá 中");
}
