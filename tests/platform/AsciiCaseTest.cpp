/*
 * Checks that case folding touches only the bytes of A-Z and a-z, so accented UTF-8 text and
 * punctuation must match exactly, and that the case-blind search returns byte offsets or npos.
 */
#include <gtest/gtest.h>

#include "platform/text/AsciiCase.h"

using namespace platform;

TEST(AsciiCase, OnlyAsciiLettersFoldWhateverTheLocale) {
    EXPECT_TRUE(SameTextIgnoringCase("Times New Roman", "TIMES new roman"));
    EXPECT_FALSE(SameTextIgnoringCase("Arial", "Arial "));
    EXPECT_FALSE(SameTextIgnoringCase("Ação", "AÇÃO"));  // UTF-8 bytes stay as they are
    EXPECT_FALSE(SameTextIgnoringCase("[", "{"));        // 0x5B and 0x7B differ by the case bit only
    EXPECT_EQ(UpperAscii("courier new ção"), "COURIER NEW çãO");
    EXPECT_EQ(LowerAscii("FreeTDS_@Z"), "freetds_@z");
}

TEST(AsciiCase, FindIgnoringCase) {
    EXPECT_EQ(FindIgnoringCase("{FreeTDS}", "freetds"), 1u);
    // Starting at offset 1 passes over the match at 0; the first word takes 12 bytes and the space
    // one, hence 13.
    EXPECT_EQ(FindIgnoringCase("Varchar(Max) varchar(max)", "VARCHAR(MAX)", 1), 13u);
    EXPECT_EQ(FindIgnoringCase("Bold Italic", "ITALICS"), std::string_view::npos);
    EXPECT_EQ(FindIgnoringCase("ab", "abc"), std::string_view::npos);
    EXPECT_EQ(FindIgnoringCase("abc", ""), 0u);
}
