#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Exception.h"
#include "platform/text/CodePage.h"
#include "platform/text/CodePageBytes.h"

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
        {"x\xC0\xAFy", "x??y"},               // overlong "/": each byte is malformed
        {"x\xE2\x82y", "x?y"},                // one "?" for a truncated sequence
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

TEST(CodePage, OneByteTableServesWidthsAndDecoding) {
    struct {
        int codePage;
        unsigned char byte;
        char32_t c;
    } cases[] = {
        {1252, 0x41, U'A'},   {1252, 0x80, U'€'},   {1251, 0xC6, U'Ж'},
        {1252, 0x81, 0x81},   // undefined: the character of its own value
        {1253, 0xAA, 0xAA},   // undefined in the Greek code page
        {932, 0x81, 0},       // only leads a double-byte character
        {932, 0xB1, 0xFF71},  // half-width katakana, one byte
        {99999, 0xE9, 0xE9},  // a code page the system does not know
    };
    for (const auto& c : cases) EXPECT_EQ(CodePageBytes(c.codePage)[c.byte], c.c) << c.codePage << " " << int(c.byte);
    EXPECT_EQ(FromCodePage("\x80\x81", 1252), "€\xC2\x81");
    EXPECT_EQ(FromCodePage("\x81", 932), "\xEF\xBF\xBD");
    EXPECT_THROW(FromCodePage("\xE9", 99999), Exception);
}
