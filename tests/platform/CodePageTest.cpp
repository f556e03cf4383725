#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/Exception.h"
#include "platform/text/CodePage.h"
#include "platform/text/CodePageBytes.h"
#include "support/TestSupport.h"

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

TEST(CodePage, EveryByteOfEveryCodePageIsTheCharacterPythonsCodecsGive) {
    // The code pages the fonts' character sets stand for, Latin-1 and UTF-8.
    const int codePages[] = {437, 874, 932, 936, 949, 950, 1250, 1251, 1252, 1253, 1254,
                             1255, 1256, 1257, 1258, 1361, 28591, 65001};
    // Bytes of double-byte code pages where the system's vendor table is not
    // Python's: glibc leaves 0xA0 and 0xFD-0xFF of 932 undefined (Python: the
    // private-use U+F8F0-U+F8F3), gives 0x80 of 936 the euro sign and lets
    // 0xC8 of 950 start a character (Python: both undefined).
    const std::map<std::pair<int, int>, char32_t> vendorTables = {
        {{932, 0xA0}, 0xA0}, {{932, 0xFD}, 0xFD}, {{932, 0xFE}, 0xFE},
        {{932, 0xFF}, 0xFF}, {{936, 0x80}, 0x20AC}, {{950, 0xC8}, 0}};
    std::vector<std::string> command = {"/usr/bin/python3", testing_support::SourcePath("tests/tools/codepage_bytes.py")};
    for (int codePage : codePages) command.push_back(std::to_string(codePage));
    const testing_support::TCommandResult python = testing_support::RunCommand(command);
    ASSERT_EQ(python.ExitCode, 0) << python.Output;

    std::istringstream lines(python.Output);
    int codePage = 0, byte = 0, checked = 0;
    std::string value;
    while (lines >> codePage >> byte >> value) {
        SCOPED_TRACE(std::to_string(codePage) + " byte " + std::to_string(byte) + ": " + value);
        char32_t expected = static_cast<char32_t>(byte);  // undefined: its own value
        if (value == "lead")
            expected = 0;
        else if (value != "undefined")
            expected = static_cast<char32_t>(std::stoul(value, nullptr, 16));
        if (auto it = vendorTables.find({codePage, byte}); it != vendorTables.end()) expected = it->second;
        EXPECT_EQ(CodePageBytes(codePage)[static_cast<std::size_t>(byte)], expected);
        ++checked;
    }
    EXPECT_EQ(checked, 256 * static_cast<int>(std::size(codePages)));
    // Letters a composing converter holds back until its state is flushed.
    EXPECT_EQ(FromCodePage(ToCodePage("שלום", 1255), 1255), "שלום");
    EXPECT_EQ(CodePageBytes(1255)[0xF9], U'ש');
    EXPECT_EQ(CodePageBytes(1258)[0xD5], U'Ơ');
}
