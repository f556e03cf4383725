#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/CodePage.h"
#include "platform/Exception.h"

using namespace platform;

TEST(CodePage, Windows1252BytesAndMissingCharacters) {
    struct {
        const char* utf8;
        std::string bytes;
    } cases[] = {
        {"Ab", "Ab"},
        {"Olá ç", "Ol\xE1 \xE7"},
        {"€ „ ™", "\x80 \x84 \x99"},        // the 0x80-0x9F block of 1252
        {"a中b", "a?b"},                     // not in the code page
        {"\xF0\x9F\x98\x80", "?"},          // emoji: one "?" for the whole character
        {"x\xFFy", "x?y"},                   // malformed UTF-8
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ToCodePage(c.utf8, 1252), c.bytes) << c.utf8;
    EXPECT_EQ(FromCodePage("Ol\xE1 \x80", 1252), "Olá €");
}

TEST(CodePage, OtherSingleByteCodePages) {
    EXPECT_EQ(ToCodePage("Жж", 1251), "\xC6\xE6");
    EXPECT_EQ(FromCodePage("\xC6\xE6", 1251), "Жж");
    EXPECT_EQ(ToCodePage("Ωé", 1253), "\xD9?");  // Greek code page has no é
    EXPECT_THROW(ToCodePage("é", 99999), Exception);
}

TEST(CodePage, TheAnsiCodePageIsASetting) {
    int saved = AnsiCodePage();
    SetAnsiCodePage(1251);
    EXPECT_EQ(ToAnsi("Ж"), "\xC6");
    SetAnsiCodePage(1252);
    EXPECT_EQ(ToAnsi("Ж"), "?");
    EXPECT_THROW(SetAnsiCodePage(99999), Exception);
    EXPECT_EQ(AnsiCodePage(), 1252);
    SetAnsiCodePage(saved);
}

TEST(CodePage, Utf16AndScanning) {
    EXPECT_EQ(Utf8ToUtf16BE("A€"), std::string("\x00\x41\x20\xAC", 4));
    EXPECT_EQ(Utf8ToUtf16BE("\xF0\x9F\x98\x80"), std::string("\xD8\x3D\xDE\x00", 4));  // surrogate pair
    EXPECT_TRUE(HasCharAbove("aŁ", 0xFF));
    EXPECT_FALSE(HasCharAbove("aÿ", 0xFF));
    EXPECT_EQ(Utf32ToUtf8(Utf8ToUtf32("Olá 中")), "Olá 中");
}
