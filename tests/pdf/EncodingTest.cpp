// String forms, the symbol conversion, encoding objects with their
// differences, and the ToUnicode map.

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "pdf/core/TPDFSettings.h"
#include "pdf/core/TPDFUtilsBytes.h"
#include "pdf/core/TPDFXref.h"
#include "pdf/text/TPDFFontResolver.h"
#include "pdf/text/fonts/TPDFEncoding.h"
#include "pdf/text/fonts/TPDFFont.h"
#include "pdf/text/fonts/TPDFFontGlyphs.h"
#include "pdf/text/fonts/TPDFToUnicode.h"
#include "pdf/text/fonts/TPDFUtilsFonts.h"
#include "platform/Stream.h"
#include "platform/fonts/FontConstants.h"
#include "platform/fonts/TMeasuringCanvas.h"
#include "platform/text/CodePage.h"
#include "support/FontTables.h"
#include "support/PdfObjects.h"
#include "support/TestSupport.h"

using namespace pdf;
using testing_support::CrLfLines;
using Lines = std::vector<std::string>;

namespace {

const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kLiberationSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

TFont Font(const std::string& name, int charSet = 1) {
    TFont f;
    f.Name = name;
    f.CharSet = static_cast<std::uint8_t>(charSet);
    return f;
}

// Sets the host's ANSI code page for one test and puts the old one back.
struct TCodePage {
    explicit TCodePage(int codePage) : FOld(platform::AnsiCodePage()) { platform::SetAnsiCodePage(codePage); }
    ~TCodePage() { platform::SetAnsiCodePage(FOld); }
    int FOld;
};

// The saved encoding object of a font of that character set.
Lines EncodingLines(int charSet) {
    platform::TMemoryStream out;
    TPDFXref xref;
    xref.SetOutputStream(&out);
    TFont font = Font("Arial", charSet);
    auto* encoding = xref.Add(std::make_unique<TPDFEncoding>(&font));
    encoding->Save(out.Position());
    return CrLfLines(out.Data());
}

std::string Glyph(const testing_support::TSfntTables& t, char32_t c) { return TPDFUtils::Hex4(t.Glyph(c)); }

// The ToUnicode map of DejaVu Sans used with these characters.
std::string CMapOf(const TPDFCharList& chars) {
    const TFont font = Font("DejaVu Sans");
    const TPDFCharList noGlyphs;
    TPDFFontGlyphs glyphs(font, chars, noGlyphs);
    return TPDFToUnicode(glyphs, clDefault).CMapText();
}

}  // namespace

TEST(Encoding, LiteralFormEscapesParenthesesAndBackslashOnly) {
    EXPECT_EQ(TPDFUtils::ProcessText("a(b)\\c"), "a\\(b\\)\\\\c");
    EXPECT_EQ(TPDFUtils::StandardTextOperand("a(b)\\c") + " Tj", "(a\\(b\\)\\\\c) Tj");
    TPDFSettings settings;
    TPDFFontResolver resolver;
    EXPECT_EQ(resolver.TextOperand(Font("Arial"), "Olá\r\nação!", settings), "(Ol\xE1" "a\xE7\xE3o!)");
    EXPECT_EQ(resolver.TextOperand(Font("Arial"), "中 €", settings), "(? \x80)");  // the code page lacks it: "?"
}

TEST(Encoding, SymbolConversionKeepsTheLowByte) {
    struct {
        int codePage;
        const char* text;
        std::string bytes;
    } cases[] = {
        {1252, "\xEF\x81\xAC", "\x6C"},                   // U+F06C
        {1252, "a\xC3\xA9\xC4\x80", std::string("a\xE9\x00", 3)},  // é, U+0100
        {1250, "\xEF\x81\xAC\xC4\x84?", "\x6C\xA5?"},     // U+F06C, Ą (0xA5 in 1250), a real "?"
        {1250, "\xC3\xA9\xE2\x82\xAC", "\xE9\x80"},
        {932, "\xEF\x81\xAC", "\x6C"},
    };
    for (const auto& c : cases) {
        TCodePage codePage(c.codePage);
        EXPECT_EQ(TPDFUtils::ConvertUnicodeSymbolsToAnsi(c.text), c.bytes) << c.codePage << " " << c.text;
        EXPECT_EQ(TPDFUtils::ConvertText(c.text, 2), c.bytes);
    }
    TPDFSettings settings;
    TPDFFontResolver resolver;
    EXPECT_EQ(resolver.TextOperand(Font("Symbol", 2), "\xEF\x81\xAC", settings), "(\x6C)");
    // Bytes that come out as "(", ")" or "\\" are escaped, so the string stays one string.
    EXPECT_EQ(resolver.TextOperand(Font("Symbol", 2), "\xEF\x80\xA8\xEF\x81\x9C", settings), "(\\(\\\\)");
    // Wingdings, which is not installed, is written in the ZapfDingbats codes
    // of its symbols: the telephone 0x28 is ZapfDingbats' 0x25, the circle
    // 0x6C its 0x6C; a symbol ZapfDingbats lacks (0x5C, om) is a space.
    EXPECT_EQ(resolver.TextOperand(Font("Wingdings", 2), "\xEF\x80\xA8\xEF\x81\xAC\xEF\x81\x9C", settings), "(%l )");
    TCodePage japanese(932);
    // Only a forced ASCII font writes double-byte text as bytes (other fonts
    // write it as glyphs): the second byte of 表 is a backslash.
    TPDFSettings forced;
    forced.SetForceAsciiFonts({"Arial"});
    EXPECT_EQ(resolver.TextOperand(Font("Arial"), "表(", forced), "(\x95\\\\\\()");
    EXPECT_EQ(resolver.TextOperand(Font("Arial"), "表(", settings).front(), '<');
}

TEST(Encoding, GlyphFormWritesFourHexDigitsPerGlyph) {
    testing_support::TSfntTables t(platform::ReadFileBytes(kLiberationSans));
    TPDFSettings settings;
    settings.SetFontEncoding(feUnicode);
    TPDFFontResolver resolver;
    EXPECT_EQ(resolver.TextOperand(Font("Arial"), "ABC", settings),
              "<" + Glyph(t, U'A') + Glyph(t, U'B') + Glyph(t, U'C') + ">");
    // A character the font lacks is drawn as glyph 0, its missing-glyph box;
    // CR LF are removed, invisible characters without a glyph left out.
    EXPECT_EQ(resolver.TextOperand(Font("Arial"), "A中\r\nB\x07", settings),
              "<" + Glyph(t, U'A') + "0000" + Glyph(t, U'B') + ">");
    // Glyph input: every unit is a glyph index already.
    EXPECT_EQ(resolver.TextOperand(Font("Arial"), std::u16string{0x0024, 0x0000, 0xABCD}, settings, true),
              "<00240000ABCD>");
    EXPECT_EQ(resolver.TextOperand(Font("Arial"), "", settings), "<>");
    settings.SetForceAsciiFonts({"Arial"});
    EXPECT_EQ(resolver.TextOperand(Font("Arial"), "ABC", settings), "(ABC)");
}

TEST(Encoding, EncodingObjectHasTheDifferencesOfItsCharacterSet) {
    struct {
        int charSet;
        const char* first;
        const char* last;
        std::size_t lines;
    } cases[] = {
        {162, "208 /Gbreve", "253 /dotlessi /scedilla", 4},
        {178, "129 /afii57506", "253 /afii299 /afii300 /afii57519", 20},
        {238, "140 /Sacute /Tcaron", "254 /tcedilla /dotaccent", 32},
        {161, "161 /dieresistonos /Alphatonos", "250 /iotadieresis /upsilondieresis /omicrontonos /upsilontonos /omegatonos", 9},
        {177, "164 /afii57636", "253 /afii299 /afii300", 8},
        {204, "128 /afii10051 /afii10052", "/afii10091 /afii10092 /afii10093 /afii10094 /afii10095 /afii10096 /afii10097", 21},
        {186, "141 /dieresis /caron /cedilla", "253 /zdotaccent /zcaron /dotaccent", 21},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.charSet);
        Lines lines = EncodingLines(c.charSet);
        ASSERT_EQ(lines.size(), 7 + c.lines);
        EXPECT_EQ(lines[1], "<< /Type /Encoding");
        EXPECT_EQ(lines[2], "/BaseEncoding /WinAnsiEncoding");
        EXPECT_EQ(lines[3], "/Differences [");
        EXPECT_EQ(lines[4], c.first);
        EXPECT_EQ(lines[3 + c.lines], c.last);
        EXPECT_EQ(lines[4 + c.lines], "]");
        EXPECT_EQ(lines[5 + c.lines], ">>");
    }
    EXPECT_EQ(EncodingLines(162), (Lines{"1 0 obj", "<< /Type /Encoding", "/BaseEncoding /WinAnsiEncoding",
                                         "/Differences [", "208 /Gbreve", "221 /Idotaccent /Scedilla", "240 /gbreve",
                                         "253 /dotlessi /scedilla", "]", ">>", "endobj"}));
    for (int charSet : {0, 2, 77, 128, 255})
        EXPECT_EQ(EncodingLines(charSet).size(), 5u) << charSet;
}

TEST(Encoding, EveryCodeReadsAsTheCodePagesCharacterThroughTheGlyphList) {
    // What a reader takes each code of a simple font for: the name the
    // differences give it, resolved through the Adobe Glyph List, or the
    // base encoding's character; it must be the code page's own character.
    testing_support::TTempDir dir;
    std::string request;
    for (int charSet : {0, 161, 162, 177, 178, 186, 204, 238}) {
        std::map<int, std::string> names;
        int code = -1;
        bool inDifferences = false;
        for (const std::string& line : EncodingLines(charSet)) {
            if (line == "/Differences [") inDifferences = true;
            else if (line == "]") inDifferences = false;
            else if (inDifferences) {
                std::istringstream tokens(line);
                for (std::string token; tokens >> token;) {
                    if (token[0] == '/') names[code++] = token.substr(1);
                    else code = std::stoi(token);
                }
            }
        }
        const int codePage = platform::CodePageOfCharSet(charSet, 1252);
        for (int byte = 0x20; byte < 256; ++byte) {
            auto it = names.find(byte);
            request += std::to_string(codePage) + " " + std::to_string(byte) + " " +
                       (it == names.end() ? "-" : it->second) + "\n";
        }
        EXPECT_TRUE(names.empty() || names.begin()->first >= 0x80) << charSet;
    }
    platform::WriteFileBytes(dir.File("names.txt"), request);
    const auto python = testing_support::RunCommand(
        {"/usr/bin/python3", testing_support::SourcePath("tests/tools/glyph_names.py"), dir.File("names.txt")});
    ASSERT_EQ(python.ExitCode, 0) << python.Output;
    std::istringstream lines(python.Output);
    int checked = 0;
    for (std::string codePage, code, read, expected; lines >> codePage >> code >> read >> expected;) {
        if (expected == "undefined") continue;  // never written: the code page has no character there
        EXPECT_EQ(read, expected) << "code page " << codePage << ", code " << code;
        ++checked;
    }
    EXPECT_GT(checked, 8 * 200);
}

TEST(Encoding, DefaultCharacterSetFollowsTheAnsiCodePage) {
    struct {
        int codePage;
        const char* first;
    } cases[] = {{1250, "140 /Sacute /Tcaron"}, {1251, "128 /afii10051 /afii10052"}, {1253, "161 /dieresistonos /Alphatonos"},
                 {1254, "208 /Gbreve"},         {1255, "164 /afii57636"},            {1256, "129 /afii57506"},
                 {1257, "141 /dieresis /caron /cedilla"}};
    for (const auto& c : cases) {
        TCodePage codePage(c.codePage);
        Lines lines = EncodingLines(1);
        ASSERT_GT(lines.size(), 5u) << c.codePage;
        EXPECT_EQ(lines[4], c.first) << c.codePage;
    }
    TCodePage western(1252);
    EXPECT_EQ(EncodingLines(1).size(), 5u);
}

TEST(ToUnicode, MapsTheGlyphsOfTheCharacterListBack) {
    testing_support::TSfntTables t(platform::ReadFileBytes(kDejaVuSans));
    TPDFCharList chars;
    for (const char16_t* c : {u"A", u"\r", u"B", u"\n"}) chars.Add(c);
    EXPECT_EQ(CMapOf(chars),
              "/CIDInit /ProcSet findresource begin\r\n12 dict begin\r\nbegincmap\r\n/CMapType 2 def\r\n"
              "/CMapName/R0 def\r\n1 begincodespacerange\r\n<0000><FFFF>\r\nendcodespacerange\r\n"
              "2 beginbfrange\r\n<" + Glyph(t, U'A') + "><" + Glyph(t, U'A') + "><0041>\r\n<" + Glyph(t, U'B') + "><" +
                  Glyph(t, U'B') + "><0042>\r\nendbfrange\r\nendcmap\r\n"
                  "CMapName currentdict /CMap defineresource pop\r\nend\r\nend\r\n");

    // Shaped right-to-left text: glyphs in visual order, each mapped to its own character.
    TPDFCharList hebrew;
    hebrew.Add(u"אב");
    Lines lines = CrLfLines(CMapOf(hebrew));
    ASSERT_EQ(lines[8], "3 beginbfrange");  // the two letters and the space after the entry
    EXPECT_EQ(lines[9], "<" + Glyph(t, U'ב') + "><" + Glyph(t, U'ב') + "><05D1>");
    EXPECT_EQ(lines[10], "<" + Glyph(t, U'א') + "><" + Glyph(t, U'א') + "><05D0>");
    EXPECT_EQ(lines[11], "<" + Glyph(t, U' ') + "><" + Glyph(t, U' ') + "><0020>");

    // A ligature (lam with alef) stands for both of its characters, in the
    // order that extractors, reversing the right-to-left run, turn into lam
    // then alef; a ligature of left-to-right text keeps its order.
    TPDFCharList arabic;
    arabic.Add(u"\u0644\u0627");
    lines = CrLfLines(CMapOf(arabic));
    ASSERT_EQ(lines[8], "2 beginbfrange");
    EXPECT_EQ(lines[9].substr(12), "<06270644>");
}

TEST(ToUnicode, BlocksHoldAtMostOneHundredEntries) {
    TPDFCharList chars;
    std::u16string expected;
    for (char16_t c = u'\u0410'; c < u'\u0410' + 64; ++c) chars.Add(std::u16string(1, c));  // Cyrillic
    for (char16_t c = u'!'; c < u'!' + 94; ++c) chars.Add(std::u16string(1, c));            // ASCII
    for (char16_t c = u'\u00C0'; c < u'\u00C0' + 52; ++c) chars.Add(std::u16string(1, c));  // Latin-1
    const Lines lines = CrLfLines(CMapOf(chars));
    std::vector<std::string> blocks;
    std::size_t entries = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find(" beginbfrange") == std::string::npos) continue;
        blocks.push_back(lines[i]);
        const std::size_t count = std::stoul(lines[i]);
        ASSERT_EQ(lines.at(i + count + 1), "endbfrange");
        entries += count;
    }
    EXPECT_EQ(blocks, (Lines{"100 beginbfrange", "100 beginbfrange", "10 beginbfrange"}));
    EXPECT_EQ(entries, 210u);
}

TEST(ToUnicode, TheMissingGlyphMapsToTheOneCharacterItStandsForOrToTheReplacementCharacter) {
    // DejaVu Sans has no Thai letters and no U+1FA70: each is drawn as glyph 0.
    auto missingGlyphLines = [](std::initializer_list<const char16_t*> entries) {
        TPDFCharList chars;
        for (const char16_t* entry : entries) chars.Add(entry);
        Lines found;
        for (const std::string& line : CrLfLines(CMapOf(chars)))
            if (line.rfind("<0000><0000>", 0) == 0) found.push_back(line);
        return found;
    };
    EXPECT_EQ(missingGlyphLines({u"A", u"\U0001FA70", u"B"}), (Lines{"<0000><0000><D83EDE70>"}));
    // Several characters share the one glyph: no reader may take one of them
    // for another, so it stands for none of them.
    EXPECT_EQ(missingGlyphLines({u"\u0E44", u"A", u"\U0001FA70", u"\u0E17"}), (Lines{"<0000><0000><FFFD>"}));
    EXPECT_EQ(missingGlyphLines({u"\u0E44", u"\u0E44"}), (Lines{"<0000><0000><0E44>"}));
}

TEST(ToUnicode, ObjectIsACompressedStreamNamedAfterItsNumber) {
    platform::TMemoryStream out;
    TPDFXref xref;
    xref.SetOutputStream(&out);
    TPDFCharList chars;
    chars.Add(u"A");
    chars.Add(u"B");
    const TFont font = Font("DejaVu Sans");
    const TPDFCharList noGlyphs;
    TPDFFontGlyphs glyphs(font, chars, noGlyphs);
    auto* map = xref.Add(std::make_unique<TPDFToUnicode>(glyphs, clMax));
    map->Save(out.Position());
    Lines lines = CrLfLines(testing_support::PdfObjectText(out.Data(), 1));
    EXPECT_EQ(lines[0], "1 0 obj");
    EXPECT_EQ(lines[1].substr(0, 10), "<</Length ");
    EXPECT_EQ(lines[1].size(), 19u);  // the length over the nine-space placeholder
    EXPECT_EQ(lines[2], "/Filter /FlateDecode");
    EXPECT_EQ(lines[3], ">>");
    EXPECT_EQ(lines[4], "stream");
    EXPECT_EQ(lines[lines.size() - 2], "endstream");
    const std::string cmap = testing_support::PdfStreamData(out.Data(), 1);
    EXPECT_NE(cmap.find("/CMapName/R1 def\r\n"), std::string::npos);
    EXPECT_NE(cmap.find("2 beginbfrange\r\n"), std::string::npos);
}
