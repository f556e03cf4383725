// Free text under each ANSI code page with encoding differences, printed by
// the program and read back by real readers: the characters pdftotext gives
// back, and the widths of the simple font against its embedded program.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Stream.h"
#include "platform/text/Unicode.h"
#include "support/FontTables.h"
#include "support/PdfObjects.h"
#include "support/TestSupport.h"

using testing_support::RunCommand;
using testing_support::TTempDir;

namespace {

// "/Key N 0 R" in the text: N, or 0.
int Reference(const std::string& text, const std::string& key) {
    const std::size_t at = text.find(key + " ");
    return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + key.size() + 1);
}

int Number(const std::string& text, const std::string& key) {
    const std::size_t at = text.find(key + " ");
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + key.size() + 1);
}

// The first object of the file whose text holds the marker.
std::string ObjectWith(const std::string& pdf, const std::string& marker) {
    for (int n = 1; n < 1000; ++n) {
        const std::string object = testing_support::PdfObjectText(pdf, n);
        if (object.find(marker) != std::string::npos) return object;
    }
    return {};
}

// The bytes of every literal string shown with Tj in the content.
std::set<unsigned char> ShownBytes(const std::string& content) {
    std::set<unsigned char> bytes;
    for (std::size_t at = content.find('('); at != std::string::npos; at = content.find('(', at)) {
        for (++at; at < content.size() && content[at] != ')'; ++at) {
            if (content[at] == '\\') ++at;
            bytes.insert(static_cast<unsigned char>(content[at]));
        }
    }
    return bytes;
}

// Python's character of every byte of the code pages: -1 where undefined.
std::map<int, std::vector<long>> PythonTables(const std::vector<int>& codePages) {
    std::vector<std::string> command = {"/usr/bin/python3", testing_support::SourcePath("tests/tools/codepage_bytes.py")};
    for (int codePage : codePages) command.push_back(std::to_string(codePage));
    const auto python = RunCommand(command);
    EXPECT_EQ(python.ExitCode, 0) << python.Output;
    std::map<int, std::vector<long>> tables;
    std::istringstream lines(python.Output);
    int codePage = 0, byte = 0;
    for (std::string value; lines >> codePage >> byte >> value;) {
        auto& table = tables[codePage];
        table.resize(256, -1);
        if (value != "undefined" && value != "lead") table[static_cast<std::size_t>(byte)] = std::stol(value, nullptr, 16);
    }
    return tables;
}

// pdftotext's text without the embedding marks it puts around right-to-left lines.
std::string TextOf(const std::string& file) {
    std::string text = testing_support::PdfToText(file);
    for (const char* mark : {"\xE2\x80\xAA", "\xE2\x80\xAB", "\xE2\x80\xAC"})
        for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark)) text.erase(at, 3);
    return text;
}

std::string TextCommand(int top, const std::string& text) {
    return R"({"class": "TDrawText", "Left": 10000, "Top": )" + std::to_string(top) +
           R"(, "Width": 190000, "Height": 6000, "Text": ")" + text +
           R"(", "Font": {"Name": "DejaVu Sans", "Size": 10}})";
}

const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

}  // namespace

TEST(CodePageReaders, TextReadsBackAndEveryWidthIsTheEmbeddedGlyphsAdvance) {
    struct {
        int codePage;
        const char* phrase;
    } cases[] = {
        {1250, "Zażółć gęślą jaźń, Čeština"},
        {1251, "Съешь же ещё этих мягких булок"},
        {1252, "Olá, ação e preço: 5€"},
        {1253, "μΔΩ Καλημέρα κόσμε"},
        {1254, "Ağaç şişe İstanbul"},
        {1255, "שלום עולם"},
        {1256, "مرحبا بكم"},
        {1257, "Ąžuolas ėglė ūkis"},
    };
    std::vector<int> codePages;
    for (const auto& c : cases) codePages.push_back(c.codePage);
    const auto tables = PythonTables(codePages);
    const testing_support::TSfntTables installed(platform::ReadFileBytes(kDejaVuSans));

    for (const auto& c : cases) {
        SCOPED_TRACE(c.codePage);
        const std::vector<long>& table = tables.at(c.codePage);
        // Every character of the upper half that the font has, after the phrase.
        std::string all;
        for (int byte = 0xA1; byte < 256; ++byte)
            if (table[static_cast<std::size_t>(byte)] > 0 && installed.Glyph(static_cast<char32_t>(table[static_cast<std::size_t>(byte)])))
                platform::AppendUtf8(all, static_cast<char32_t>(table[static_cast<std::size_t>(byte)]));
        TTempDir dir;
        const std::string pages = dir.File("pages.json"), file = dir.File("text.pdf");
        platform::WriteFileBytes(
            pages, R"({"PDFSettings": {"EmbedFontOptions": ["efAllFonts", "efUseSubset"]}, "pages": [{"DrawCommands": [)" +
                       TextCommand(10000, c.phrase) + ", " + TextCommand(20000, all) + "]}]}");
        const auto run = RunCommand({"env", "TELLARO_ANSI_CODEPAGE=" + std::to_string(c.codePage),
                                     testing_support::CliPath(), "print", pages, "-o", file});
        ASSERT_EQ(run.ExitCode, 0) << run.Output;
        EXPECT_PDF_VALID(file);
        const std::string text = TextOf(file);
        EXPECT_EQ(text.substr(0, text.find('\n')), c.phrase);

        const std::string pdf = platform::ReadFileBytes(file);
        const std::string font = ObjectWith(pdf, "/FirstChar");
        ASSERT_FALSE(font.empty());
        const int firstChar = Number(font, "/FirstChar");
        std::vector<double> widths;
        {
            std::string array = testing_support::PdfObjectText(pdf, Reference(font, "/Widths"));
            array = array.substr(array.find('[') + 1);
            std::istringstream numbers(array.substr(0, array.find(']')));
            for (double w; numbers >> w;) widths.push_back(w);
        }
        const std::string descriptor = testing_support::PdfObjectText(pdf, Reference(font, "/FontDescriptor"));
        const testing_support::TSfntTables embedded(testing_support::PdfStreamData(pdf, Reference(descriptor, "/FontFile2")));
        const std::set<unsigned char> shown =
            ShownBytes(testing_support::PdfStreamData(pdf, Reference(ObjectWith(pdf, "/Type /Page\r\n"), "/Contents")));
        ASSERT_GT(shown.size(), 40u);
        for (unsigned char byte : shown) {
            SCOPED_TRACE("byte " + std::to_string(byte));
            const long character = table[byte];
            ASSERT_GT(character, 0);
            const std::uint16_t glyph = embedded.Glyph(static_cast<char32_t>(character));
            EXPECT_NE(glyph, 0);
            ASSERT_LT(byte - firstChar, static_cast<int>(widths.size()));
            ASSERT_GE(byte, firstChar);
            EXPECT_NEAR(widths[static_cast<std::size_t>(byte - firstChar)],
                        embedded.Advance(glyph) * 1000.0 / embedded.UnitsPerEm(), 1.0);
        }
    }
}

TEST(CodePageReaders, TextOfACodePageWithoutAnEncodingOfItsOwnIsWrittenAsGlyphs) {
    // A simple font's encoding is WinAnsi and the differences of a character
    // set: it cannot describe the double-byte code pages, nor the Thai and
    // Vietnamese ones, whose bytes would read as Latin letters.
    struct {
        int codePage;
        const char* font;
        const char* phrase;
    } cases[] = {
        {932, "WenQuanYi Zen Hei", "日本語のテキスト ABC"},
        // Not installed, and the face in its place has no Japanese: the
        // installed family that has the characters draws them.
        {932, "MS Gothic", "日本語のテキスト ABC"},
        {936, "Arial", "简体中文 ABC"},
        {936, "WenQuanYi Zen Hei", "简体中文 ABC"},
        {949, "WenQuanYi Zen Hei", "한국어 ABC"},
        {950, "WenQuanYi Zen Hei", "繁體中文 ABC"},
        {1258, "DejaVu Sans", "Tiếng Việt: Ơn trời, đẹp lắm 5₫"},
        {874, "DejaVu Sans", "Preço ฿ 100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codePage);
        TTempDir dir;
        const std::string pages = dir.File("pages.json"), file = dir.File("text.pdf");
        // The report module's settings: ANSI, nothing embedded.
        platform::WriteFileBytes(pages, std::string(R"({"PDFSettings": {"FontEncoding": "feAnsi"}, "pages": [{"DrawCommands": [)") +
                                            R"({"class": "TDrawText", "Left": 10000, "Top": 10000, "Width": 190000, "Height": 6000, "Text": ")" +
                                            c.phrase + R"(", "Font": {"Name": ")" + c.font + R"(", "Size": 10}}]}]})");
        const auto run = RunCommand({"env", "TELLARO_ANSI_CODEPAGE=" + std::to_string(c.codePage),
                                     testing_support::CliPath(), "print", pages, "-o", file});
        ASSERT_EQ(run.ExitCode, 0) << run.Output;
        EXPECT_EQ(run.Output.find("warning"), std::string::npos) << run.Output;
        EXPECT_PDF_VALID(file);
        EXPECT_PDF_DRAWS_CLEANLY(file);
        const std::string text = TextOf(file);
        EXPECT_EQ(text.substr(0, text.find('\n')), c.phrase);
    }
}
