// Whole jobs read back by real readers: pdffonts, pdftotext, qpdf.

#include <gtest/gtest.h>

#include "FontTestJob.h"
#include "platform/Stream.h"
#include "platform/text/Unicode.h"
#include "support/FontProgram.h"
#include "support/FontTables.h"
#include "support/PdfInspect.h"
#include "support/PdfObjects.h"
#include "support/TestSupport.h"
#include "support/TextParsing.h"

using namespace pdf;
using namespace font_tests;
using testing_support::PdfFonts;
using testing_support::PdfToText;
using testing_support::TPdfFontEntry;
using testing_support::TTempDir;

namespace {

// Returns the first entry whose name matches once a subset prefix (six letters and a plus sign) is
// taken off, or null. The pointer points into the caller's vector, which must stay alive and
// unchanged while it is used.
const TPdfFontEntry* FindFont(const std::vector<TPdfFontEntry>& fonts, const std::string& nameWithoutPrefix) {
    for (const auto& f : fonts) {
        std::string name = f.Name;
        if (name.size() > 7 && name[6] == '+') name = name.substr(7);
        if (name == nameWithoutPrefix) return &f;
    }
    return nullptr;
}

// Lists names and types for failure messages, so that a wrong count shows which fonts were found.
std::string Fonts(const std::vector<TPdfFontEntry>& fonts) {
    std::string s;
    for (const auto& f : fonts) s += f.Name + " [" + f.Type + "] ";
    return s;
}

// The text of a file, one line per line of text (pdftotext puts an empty
// line between text objects and a form feed after each page, and brackets
// right-to-left lines with the embedding marks U+202B and U+202C).
std::string TextLines(const std::string& file) {
    std::string text = PdfToText(file), out;
    // Both marks take three bytes in UTF-8, hence the erase of 3. The search starts at the
    // beginning again after each removal, until none is left.
    for (const char* mark : {"\xE2\x80\xAB", "\xE2\x80\xAC"})
        for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark)) text.erase(at, 3);
    std::size_t start = 0;
    // Only text that ends in a newline becomes a line, so the form feed after the last page is
    // dropped. For example "oito\n\n\fdoze\n\n\f" gives "oito\ndoze\n".
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', start)) {
        std::string line = text.substr(start, at - start);
        // A page's form feed sits at the front of the next page's first line and would otherwise
        // be compared as part of it.
        if (!line.empty() && line[0] == '\f') line = line.substr(1);
        if (!line.empty()) out += line + "\n";
        start = at + 1;
    }
    return out;
}

// Every test gets its own fixture and with it its own temporary directory. The cases of one test
// reuse a file name there, each overwriting the last.
class FontReaders : public ::testing::Test {
protected:
    std::string File(const std::string& name) { return FDir.File(name); }
    TTempDir FDir;
};

}  // namespace

TEST_F(FontReaders, PortugueseUnderAnsiIsASimpleTrueTypeFontReadBackExactly) {
    // The dash and the euro sign are in Windows-1252 but not in Latin-1, so the text also shows
    // that the written codes and the declared encoding agree beyond Latin-1.
    const std::string text = "Olá, ação e coração — preço: 5€ (à vista)";
    std::string file = File("ansi.pdf");
    PrintTexts(file, {{MakeFont("Arial"), text}, {MakeFont("Arial", 8, {fsBold}), "Não É"}});
    EXPECT_PDF_VALID(file);
    EXPECT_PDF_DRAWS_CLEANLY(file);
    auto fonts = PdfFonts(file);
    // Bold is a font of its own and so a second entry. The count is asserted because the entries
    // are then read by index.
    ASSERT_EQ(fonts.size(), 2u) << Fonts(fonts);
    EXPECT_EQ(fonts[0].Name, "Arial");
    EXPECT_EQ(fonts[0].Type, "TrueType");
    EXPECT_FALSE(fonts[0].Embedded);
    EXPECT_EQ(fonts[1].Name, "Arial,Bold");
    EXPECT_FALSE(fonts[1].Embedded);
    EXPECT_EQ(TextLines(file), text + "\nNão É\n");
}

TEST_F(FontReaders, OneFontObjectSetServesTwoSizesOnTwoPages) {
    std::string file = File("sizes.pdf");
    PrintTexts(file, {{MakeFont("Arial", 8), "oito", 1}, {MakeFont("Arial", 12), "doze", 2}});
    EXPECT_PDF_VALID(file);
    EXPECT_PDF_DRAWS_CLEANLY(file);
    auto fonts = PdfFonts(file);
    ASSERT_EQ(fonts.size(), 1u) << Fonts(fonts);
    EXPECT_EQ(fonts[0].Name, "Arial");
    // Uses the raw text instead of TextLines, because the form feeds show that each word is on its
    // own page.
    EXPECT_EQ(PdfToText(file), "oito\n\n\fdoze\n\n\f");
}

TEST_F(FontReaders, UnicodeTextIsAnEmbeddedSubsetCompositeFontWithAToUnicodeMap) {
    struct {
        const char* font;
        const char* text;
    } cases[] = {
        {"Arial", "Καλημέρα κόσμε"},
        {"DejaVu Sans", "Привет, мир! Ёжик"},
        {"WenQuanYi Zen Hei", "中文字体测试，汉字"},
        {"WenQuanYi Zen Hei Mono", "等宽正黑体"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.font);
        std::string file = File("unicode.pdf");
        // The callback changes the settings before the job is printed; without one, as in the
        // tests above, the defaults hold.
        PrintTexts(file, {{MakeFont(c.font), c.text}}, [](TPDFSettings& s) {
            s.SetFontEncoding(feUnicode);
            s.SetEmbedFontOptions({efUseSubset});
        });
        EXPECT_PDF_VALID(file);
        EXPECT_PDF_DRAWS_CLEANLY(file);
        auto fonts = PdfFonts(file);
        ASSERT_EQ(fonts.size(), 1u) << Fonts(fonts);
        // Readers show the name of the Type 0 dictionary, so the subset prefix comes first and the
        // character set last.
        EXPECT_TRUE(testing_support::MatchesPattern(fonts[0].Name, "[A-Y]{6}\\+.*-WinCharSetFFFF")) << fonts[0].Name;
        EXPECT_EQ(fonts[0].Type, "CID TrueType");
        EXPECT_EQ(fonts[0].Encoding, "Identity-H");
        EXPECT_TRUE(fonts[0].Embedded);
        EXPECT_TRUE(fonts[0].Subset);
        EXPECT_TRUE(fonts[0].Unicode);
        EXPECT_EQ(TextLines(file), std::string(c.text) + "\n");
    }
}

TEST_F(FontReaders, RightToLeftTextIsShapedAndReadBackInReadingOrder) {
    struct {
        const char* text;
    } cases[] = {{"שלום עולם"}, {"مرحبا بالعالم"}, {"Preço: שלום"}};
    // Glyphs are written in visual order, so getting the text back in reading order depends on the
    // ToUnicode map as well as on the shaping. The last case mixes both directions on one line.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string file = File("rtl.pdf");
        PrintTexts(file, {{MakeFont("DejaVu Sans"), c.text}}, [](TPDFSettings& s) {
            s.SetFontEncoding(feUnicode);
            s.SetEmbedFontOptions({efUseSubset});
        });
        EXPECT_PDF_VALID(file);
        EXPECT_PDF_DRAWS_CLEANLY(file);
        EXPECT_EQ(TextLines(file), std::string(c.text) + "\n");
    }
}

namespace {

// "/Key N 0 R" of the first object that has the key.
int Reference(const std::string& pdf, const std::string& key) {
    std::size_t at = pdf.find(key + " ");
    return at == std::string::npos ? 0 : std::atoi(pdf.c_str() + at + key.size() + 1);
}

// Reads the uncompressed size of the first embedded TrueType program, or -1 if its object has no
// such entry. The 9 is the length of "/Length1 " with its space.
long Length1(const std::string& pdf) {
    std::string object = testing_support::PdfObjectText(pdf, Reference(pdf, "/FontFile2"));
    std::size_t at = object.find("/Length1 ");
    return at == std::string::npos ? -1 : std::atol(object.c_str() + at + 9);
}

}  // namespace

TEST_F(FontReaders, LatinTextBesideRightToLeftTextKeepsItsOwnGlyphs) {
    // Latin text written in the same font as shaped text is still written
    // glyph by glyph; its letters must not be taken as ligatures ("fi", "ffl")
    // for the subset, the widths and the ToUnicode map.
    std::string file = File("mixed.pdf");
    std::string pdf = PrintTexts(file, {{MakeFont("DejaVu Sans"), "first fluffy"}, {MakeFont("DejaVu Sans"), "שלום"}},
                                 [](TPDFSettings& s) {
                                     s.SetFontEncoding(feUnicode);
                                     s.SetEmbedFontOptions({efUseSubset});
                                 });
    EXPECT_PDF_VALID(file);
    EXPECT_PDF_DRAWS_CLEANLY(file);
    EXPECT_EQ(TextLines(file), "first fluffy\nשלום\n");
    testing_support::TSfntTables whole(platform::ReadFileBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    // A subset keeps the glyph numbers of the whole font, so both files can be asked for the same
    // character and must give the same number.
    testing_support::TSfntTables subset(testing_support::PdfStreamData(pdf, Reference(pdf, "/FontFile2")));
    const std::string widths = testing_support::PdfObjectText(pdf, Reference(pdf, "/W"));
    for (char32_t c : {U'f', U'i', U'l', U'r'}) {
        SCOPED_TRACE(static_cast<char>(c));
        EXPECT_EQ(subset.Glyph(c), whole.Glyph(c));
        const std::string entry = std::to_string(whole.Glyph(c)) + " [";
        // An entry stands at the start of a line or right after the opening bracket. Searching for
        // the bare number would also match the tail of a longer one, as 73 in "173 [".
        EXPECT_TRUE(widths.find("\n" + entry) != std::string::npos || widths.find("[ " + entry) != std::string::npos)
            << widths;
    }
}

TEST_F(FontReaders, ASubsetOfASimpleFontKeepsTheQuestionMarkThatStandsForMissingCharacters) {
    // Under feAnsi a character the code page lacks is written as "?": the
    // embedded subset must hold that glyph, or the reader shows a blank.
    std::string file = File("question.pdf");
    std::string pdf = PrintTexts(file, {{MakeFont("Arial"), "Olá 中"}}, [](TPDFSettings& s) {
        s.SetFontEncoding(feAnsi);
        // Both options are needed: efAllFonts embeds the simple font at all, and efUseSubset cuts
        // it down to the glyphs used.
        s.SetEmbedFontOptions({efAllFonts, efUseSubset});
    });
    EXPECT_PDF_VALID(file);
    EXPECT_PDF_DRAWS_CLEANLY(file);
    EXPECT_EQ(TextLines(file), "Olá ?\n");
    testing_support::TSfntTables whole(
        platform::ReadFileBytes("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"));
    testing_support::TSfntTables subset(testing_support::PdfStreamData(pdf, Reference(pdf, "/FontFile2")));
    // A missing character has glyph 0 in both fonts, and the comparison below would then pass
    // without proving anything.
    ASSERT_NE(whole.Glyph(U'?'), 0);
    EXPECT_EQ(subset.Glyph(U'?'), whole.Glyph(U'?'));
    EXPECT_EQ(subset.Glyph(U'O'), whole.Glyph(U'O'));
}

TEST_F(FontReaders, UnicodeFallbackKeepsTheScratchFontWhileACandidateIsMissing) {
    // "Batang" is installed here through an alias, "MS UI Gothic" before it is
    // not: the scratch font is still the default font (Arial) when the first
    // candidate is tried, and Arial has the Hebrew letters.
    const std::string config = File("fonts.conf");
    // The system's configuration is included first, so the other fonts stay known, and then the
    // one alias is added. The strong binding lets DejaVu Sans stand in for Batang.
    platform::WriteFileBytes(config,
                             "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                             "<include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n"
                             "<alias binding=\"strong\"><family>Batang</family>"
                             "<prefer><family>DejaVu Sans</family></prefer></alias>\n</fontconfig>\n");
    const std::string pages = File("fallback.json");
    platform::WriteFileBytes(pages, R"({"PDFSettings": {"FontEncoding": "feUnicode"}, "pages": [{"DrawCommands": [
        {"class": "TDrawText", "Left": 10000, "Top": 10000, "Width": 100000, "Height": 6000, "Text": "שלום",
         "Font": {"Name": "WenQuanYi Zen Hei"}}]}]})");
    const std::string file = File("fallback.pdf");
    // The program runs as a process of its own because the variable must be set for it from the
    // start; the font configuration of the test process is left alone.
    auto run = testing_support::RunCommand(
        {"env", "FONTCONFIG_FILE=" + config, testing_support::CliPath(), "print", pages, "-o", file});
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_PDF_VALID(file);
    EXPECT_PDF_DRAWS_CLEANLY(file);
    auto fonts = PdfFonts(file);
    ASSERT_EQ(fonts.size(), 1u) << Fonts(fonts);
    // The name shows which font was chosen: had the search gone on to the aliased candidate, Arial
    // would not be listed.
    EXPECT_NE(FindFont(fonts, "Arial-WinCharSetFFFF"), nullptr) << Fonts(fonts);
    EXPECT_EQ(TextLines(file), "שלום\n");
}

TEST_F(FontReaders, StandardAndMissingFamiliesFallBackWithoutFailingTheJob) {
    // Standard families become Type 1 fonts that are not embedded, Wingdings even under feUnicode.
    // A missing family keeps its own name: under feAnsi it is not embedded, under feUnicode it is
    // an embedded composite font, although no embedding option is set here. The bytes C3 BC are ü
    // in UTF-8, code 0xFC.
    struct {
        TFont font;
        TFontEncoding encoding;
        const char* name;
        const char* type;
        bool embedded;
        const char* text;
        const char* read;  // what readers show: symbol fonts draw symbols
    } cases[] = {
        {MakeFont("Courier", 10, {fsBold, fsItalic}), feAnsi, "Courier-BoldOblique", "Type 1", false,
         "Texto de prova", "Texto de prova"},
        {MakeFont("Times"), feAnsi, "Times-Roman", "Type 1", false, "Texto de prova", "Texto de prova"},
        // Wingdings' circle, shadowed circle, square and check mark are ZapfDingbats glyphs.
        {MakeFont("Wingdings"), feAnsi, "ZapfDingbats", "Type 1", false, "lmn\xC3\xBC", "●❍■✓"},
        {MakeFont("Wingdings"), feUnicode, "ZapfDingbats", "Type 1", false, "lmn\xC3\xBC", "●❍■✓"},
        {MakeFont("Symbol"), feAnsi, "Symbol", "Type 1", false, "abgd", "αβγδ"},
        {MakeFont("MyFont"), feAnsi, "MyFont", "TrueType", false, "Texto de prova", "Texto de prova"},
        {MakeFont("my font"), feUnicode, "MyFont-WinCharSetFFFF", "CID TrueType", true, "Texto de prova",
         "Texto de prova"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = File("fallback.pdf");
        PrintTexts(file, {{c.font, c.text}}, [&](TPDFSettings& s) { s.SetFontEncoding(c.encoding); });
        EXPECT_PDF_VALID(file);
        EXPECT_PDF_DRAWS_CLEANLY(file);
        auto fonts = PdfFonts(file);
        ASSERT_EQ(fonts.size(), 1u) << Fonts(fonts);
        EXPECT_EQ(fonts[0].Name, c.name);
        EXPECT_EQ(fonts[0].Type, c.type);
        EXPECT_EQ(fonts[0].Embedded, c.embedded);
        EXPECT_EQ(TextLines(file), std::string(c.read) + "\n");
    }
}

TEST_F(FontReaders, SymbolFontsKeepTheirOwnEncoding) {
    // A base encoding would send the symbol codes to Latin glyph names that
    // the symbol fonts do not have.
    const std::string file = File("symbols.pdf");
    const std::string pdf =
        PrintTexts(file, {{MakeFont("Wingdings"), "l\xC3\xBC\xC3\xBE"}, {MakeFont("Symbol"), "a"}});
    for (const char* name : {"ZapfDingbats", "Symbol"}) {
        SCOPED_TRACE(name);
        // The line end in the search text makes the name match as a whole, so that a longer name
        // starting the same way is not found. The encoding is then looked up within this font's
        // own text, not in the whole file.
        const std::string font = testing_support::PdfObjectText(pdf, testing_support::TPdfInspect(pdf).FindObject(
                                                                          "/BaseFont /" + std::string(name) + "\r\n"));
        const std::string encoding = testing_support::PdfObjectText(pdf, Reference(font, "/Encoding"));
        EXPECT_EQ(encoding.find("/BaseEncoding"), std::string::npos) << encoding;
        EXPECT_EQ(encoding.find("/Differences"), std::string::npos) << encoding;
    }
    // Wingdings is written in ZapfDingbats' codes of the same symbols: its
    // circle (0x6C) is ZapfDingbats' 0x6C, its check mark (0xFC) 0x33; its
    // checked box (0xFE), which ZapfDingbats lacks, a space.
    const auto inspect = testing_support::TPdfInspect(pdf);
    // The page content is found by its dictionary, which closes right after the filter line; a
    // font file's dictionary has further entries.
    const std::string content = inspect.StreamData(inspect.FindObject("/Filter /FlateDecode\r\n>>\r\nstream"), true);
    // The three codes become l, 3 (0x33) and a space, and are written together in one string.
    EXPECT_NE(content.find("(l3 ) Tj"), std::string::npos) << content;
}

TEST_F(FontReaders, EmbeddedSimpleFontsAreWholeOrMuchSmallerSubsets) {
    const std::string wholeSize = std::to_string(
        platform::ReadFileBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf").size());
    // The third row embeds by list instead of embedding everything, so there DejaVu Sans is
    // embedded and Arial is not.
    struct {
        TPDFEmbedFontOptions options;
        bool subset;
    } cases[] = {{{efAllFonts, efUseSubset}, true}, {{efAllFonts}, false}, {{efFontList, efUseSubset}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subset);
        std::string file = File("embedded.pdf");
        // Length1 looks at the first /FontFile2 in the file, so DejaVu Sans has to stay the first
        // text; with efAllFonts Arial has a font file too.
        std::string pdf = PrintTexts(file, {{MakeFont("DejaVu Sans"), "Olá, mundo"}, {MakeFont("Arial"), "sem"}},
                                     [&](TPDFSettings& s) {
                                         s.SetEmbedFontOptions(c.options);
                                         // The list is in lower case and still has to match
                                         // "DejaVu Sans". It is set in every case but decides only
                                         // under efFontList.
                                         s.SetEmbedFontList({"dejavu sans"});
                                     });
        EXPECT_PDF_VALID(file);
        EXPECT_PDF_DRAWS_CLEANLY(file);
        auto fonts = PdfFonts(file);
        const TPdfFontEntry* dejavu = FindFont(fonts, "DejaVuSans");
        ASSERT_NE(dejavu, nullptr) << Fonts(fonts);
        EXPECT_EQ(dejavu->Type, "TrueType");
        EXPECT_TRUE(dejavu->Embedded);
        EXPECT_EQ(dejavu->Subset, c.subset);
        const TPdfFontEntry* arial = FindFont(fonts, "Arial");
        ASSERT_NE(arial, nullptr) << Fonts(fonts);
        EXPECT_EQ(arial->Embedded, c.options.Contains(efAllFonts));
        EXPECT_EQ(TextLines(file), "Olá, mundo\nsem\n");
        const long length1 = Length1(pdf);
        if (c.subset) {
            EXPECT_GT(length1, 0);
            // Twenty times the subset must be less than the whole file, so the subset has to stay
            // below 5 percent of it.
            EXPECT_LT(length1 * 20, std::atol(wholeSize.c_str())) << "subset of " << length1 << " bytes";
        } else {
            EXPECT_EQ(std::to_string(length1), wholeSize);
        }
    }
}

TEST_F(FontReaders, NonEmbeddedStyledFontsTellReadersTheirSlantAndWeight) {
    // Readers that draw a font that is not embedded pick a face by the
    // descriptor: the slant from the face's post table, the stem and the
    // force-bold flag from its weight.
    const std::string file = File("styles.pdf");
    PrintTexts(file, {{MakeFont("Arial", 12, {fsItalic}), "Itálico"},
                      {MakeFont("DejaVu Serif", 12, {fsBold}), "Negrito"},
                      {MakeFont("DejaVu Sans"), "Normal"}});
    EXPECT_PDF_VALID(file);
    EXPECT_PDF_DRAWS_CLEANLY(file);
    const auto italicTables = testing_support::TSfntTables(
        platform::ReadFileBytes("/usr/share/fonts/truetype/liberation2/LiberationSans-Italic.ttf"));
    // The angle is a signed 16.16 fixed-point number at offset 4 of the post table. It is read
    // unsigned, so the cast has to restore the sign before the division: 0xFFF40000 is -786432,
    // and divided by 65536 that is -12.
    const double italicAngle = static_cast<std::int32_t>(italicTables.U32(italicTables.Offset("post") + 4)) / 65536.0;
    // Ties the "-12" expected below to the installed face, so that another version of the font
    // fails here and not in the descriptor check.
    ASSERT_EQ(italicAngle, -12.0);
    // The stems follow from the weights: 88 for 400 and 166 for 700. The upright faces have the
    // angle 0.
    struct {
        const char* name;
        const char* italicAngle;
        const char* stemV;
        bool forceBold;
    } cases[] = {{"Arial,Italic", "-12", "88", false}, {"DejaVuSerif,Bold", "0", "166", true},
                 {"DejaVuSans", "0", "88", false}};
    const auto pdf = testing_support::TPdfInspect::FromFile(file);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string descriptor = pdf.Object(pdf.FindObject("/FontName /" + std::string(c.name) + "\r\n"));
        EXPECT_NE(descriptor.find("/ItalicAngle " + std::string(c.italicAngle) + "\r\n"), std::string::npos) << descriptor;
        EXPECT_NE(descriptor.find("/StemV " + std::string(c.stemV) + "\r\n"), std::string::npos) << descriptor;
        const std::size_t flags = descriptor.find("/Flags ");
        ASSERT_NE(flags, std::string::npos);
        // Only the force-bold bit is tested, 1 << 18 or 262144, so the serif and italic flags of
        // these faces do not matter here. The 7 skips "/Flags " with its space.
        EXPECT_EQ((std::atoi(descriptor.c_str() + flags + 7) & (1 << 18)) != 0, c.forceBold) << descriptor;
    }
    // Ghostscript takes the bold face of its own serif font for the bold serif.
    const auto gs = testing_support::RunCommand({"gs", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=nullpage", file});
    EXPECT_NE(gs.Output.find("Loading font DejaVuSerif,Bold (or substitute) from "), std::string::npos) << gs.Output;
    EXPECT_NE(gs.Output.find("NimbusRoman-Bold"), std::string::npos) << gs.Output;
}

namespace {

const char* const kNimbusSans = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";
const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kNotoSansCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

// The numbers of an array object's text ("[", values, "]").
std::vector<double> Numbers(const std::string& text) {
    std::vector<double> values;
    const char* p = text.c_str();
    while (*p) {
        char* end = nullptr;
        const double v = std::strtod(p, &end);
        // Nothing was parsed at this position. Without the step of one character the loop would
        // never end.
        if (end == p) {
            ++p;
            continue;
        }
        values.push_back(v);
        p = end;
    }
    return values;
}

// The font program object a descriptor names, and its data.
struct TProgram {
    std::string Key;  // "/FontFile2" or "/FontFile3"
    std::string Dictionary;
    std::string Data;
};
// Looks for a TrueType program first and for a CFF program second, and returns the first one
// found. All fields are empty if the file has neither, which callers must check before they use
// the data.
TProgram Program(const std::string& pdf) {
    for (const char* key : {"/FontFile2", "/FontFile3"}) {
        if (const int n = Reference(pdf, key)) {
            const std::string object = testing_support::PdfObjectText(pdf, n);
            // The dictionary is everything before the first "stream" line, so its entries can be
            // searched without hitting bytes of the program.
            return {key, object.substr(0, object.find("stream\r\n")), testing_support::PdfStreamData(pdf, n)};
        }
    }
    return {};
}

}  // namespace

TEST_F(FontReaders, CffFacesAreEmbeddedAsCffProgramsThatReadersAccept) {
    // OpenType faces with CFF outlines: Nimbus Sans (glyphs by name) and Noto
    // Sans CJK (glyphs by CID, in a collection).
    struct {
        const char* font;
        TFontEncoding encoding;
        TPDFEmbedFontOptions options;
        const char* text;
        const char* type;
        const char* key;
        const char* subtype;
    } cases[] = {
        {"Nimbus Sans", feAnsi, {efAllFonts, efUseSubset}, "Olá, ação — preço 5€", "Type 1C", "/FontFile3", "/Type1C"},
        {"Nimbus Sans", feAnsi, {efAllFonts}, "Olá, ação — preço 5€", "Type 1C", "/FontFile3", "/Type1C"},
        {"Nimbus Sans", feUnicode, {efUseSubset}, "Olá, ação — Ωμέγα", "CID Type 0C", "/FontFile3", "/CIDFontType0C"},
        {"Noto Sans CJK JP", feUnicode, {efUseSubset}, "日本語のテキスト", "CID Type 0C", "/FontFile3",
         "/CIDFontType0C"},
        // Its glyphs have no names a simple font could reach: glyph strings even under ANSI.
        {"Noto Sans CJK JP", feAnsi, {efAllFonts, efUseSubset}, "Texto em Noto", "CID Type 0C", "/FontFile3",
         "/CIDFontType0C"},
    };
    for (const auto& c : cases) {
        // The same face occurs in several rows, so the text is added to the trace to help tell
        // them apart.
        SCOPED_TRACE(std::string(c.font) + " " + c.text);
        const std::string file = File("cff.pdf");
        const std::string pdf = PrintTexts(file, {{MakeFont(c.font), c.text}}, [&](TPDFSettings& s) {
            s.SetFontEncoding(c.encoding);
            s.SetEmbedFontOptions(c.options);
        });
        EXPECT_PDF_VALID(file);
        EXPECT_PDF_DRAWS_CLEANLY(file);
        // pdffonts and pdftotext fail on any warning of poppler's.
        auto fonts = PdfFonts(file);
        ASSERT_EQ(fonts.size(), 1u) << Fonts(fonts);
        EXPECT_EQ(fonts[0].Type, c.type);
        EXPECT_TRUE(fonts[0].Embedded);
        EXPECT_EQ(fonts[0].Subset, c.options.Contains(efUseSubset));
        EXPECT_EQ(TextLines(file), std::string(c.text) + "\n");
        const TProgram program = Program(pdf);
        EXPECT_EQ(program.Key, c.key);
        EXPECT_NE(program.Dictionary.find("/Subtype " + std::string(c.subtype) + "\r\n"), std::string::npos)
            << program.Dictionary;
        // /Length1 belongs to TrueType programs; a CFF program is described by its /Subtype
        // instead.
        EXPECT_EQ(program.Dictionary.find("/Length1"), std::string::npos) << program.Dictionary;
        // CIDs of CFF outlines are no glyph indices to map.
        const bool composite = std::string(c.subtype) == "/CIDFontType0C";
        // The line end matters in this search: without it "/CIDFontType0" would also match the
        // "/CIDFontType0C" of the font program.
        EXPECT_EQ(pdf.find("/Subtype /CIDFontType0\r\n") != std::string::npos, composite);
        EXPECT_EQ(pdf.find("/CIDToGIDMap"), std::string::npos);
        // The bare CFF program: header major version 1, no sfnt wrapper.
        ASSERT_GE(program.Data.size(), 4u);
        EXPECT_EQ(program.Data[0], 1);
        EXPECT_NE(program.Data.substr(0, 4), "OTTO");
    }
}

TEST_F(FontReaders, EveryWidthWrittenIsTheEmbeddedProgramsOwnAdvance) {
    // Code-page bytes of the text's characters (Windows-1252): Latin-1 as they
    // are, the dash and the euro sign at their own codes.
    auto codeOf = [](char32_t ch) -> int { return ch == U'—' ? 0x97 : ch == U'€' ? 0x80 : static_cast<int>(ch); };
    struct {
        const char* font;
        const char* file;
        int faceIndex;
        TFontEncoding encoding;
        TPDFEmbedFontOptions options;
        const char* text;
    } cases[] = {
        {"DejaVu Sans", kDejaVuSans, 0, feAnsi, {efAllFonts, efUseSubset}, "Olá, ação — preço 5€"},
        {"DejaVu Sans", kDejaVuSans, 0, feUnicode, {efUseSubset}, "Olá, ação — Ωμέγα Привет"},
        {"Nimbus Sans", kNimbusSans, 0, feAnsi, {efAllFonts, efUseSubset}, "Olá, ação — preço 5€"},
        {"Nimbus Sans", kNimbusSans, 0, feAnsi, {efAllFonts}, "Olá, ação — preço 5€"},
        {"Nimbus Sans", kNimbusSans, 0, feUnicode, {efUseSubset}, "Olá, ação — Ωμέγα"},
        {"Noto Sans CJK JP", kNotoSansCjk, 0, feUnicode, {efUseSubset}, "日本語のテキスト, ok"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.font) + " " + c.text);
        const std::string file = File("widths.pdf");
        const std::string pdf = PrintTexts(file, {{MakeFont(c.font), c.text}}, [&](TPDFSettings& s) {
            s.SetFontEncoding(c.encoding);
            s.SetEmbedFontOptions(c.options);
        });
        const TProgram program = Program(pdf);
        // With no program there would be no advances to compare the widths with.
        ASSERT_FALSE(program.Data.empty());
        const testing_support::TSfntTables face(platform::ReadFileBytes(c.file), c.faceIndex);
        std::vector<std::uint16_t> glyphs;
        std::vector<double> written;
        // Only composite fonts have a /W array, so its presence decides which of the two forms of
        // widths is read.
        if (const int w = Reference(pdf, "/W")) {
            // "glyph [width]" per glyph used.
            const std::vector<double> pairs = Numbers(testing_support::PdfObjectText(pdf, w).substr(8));
            // Values come in pairs of glyph and width; the condition keeps a single value left at
            // the end from being read as half a pair.
            for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
                glyphs.push_back(static_cast<std::uint16_t>(pairs[i]));
                written.push_back(pairs[i + 1]);
            }
        } else {
            // Forty characters are enough to hold the key and its number, and the 11 skips
            // "/FirstChar " with its space.
            const std::string dictionary = pdf.substr(pdf.find("/FirstChar "), 40);
            const int first = std::atoi(dictionary.c_str() + 11);
            const std::string array = testing_support::PdfObjectText(pdf, Reference(pdf, "/Widths"));
            // Starts at the bracket so that the object's own number is not taken for the first
            // width, which would shift all the others.
            const std::vector<double> widths = Numbers(array.substr(array.find('[')));
            for (char32_t ch : platform::Utf8ToUtf32(c.text)) {
                // Subsets keep glyph indices: the face's own character map finds the glyph.
                glyphs.push_back(face.Glyph(ch));
                // The array starts at the first code: with 30, O (79) is at 49 and á (225) at 195.
                // A code outside the array throws and fails the test instead of reading past the
                // end.
                written.push_back(widths.at(static_cast<std::size_t>(codeOf(ch) - first)));
            }
        }
        ASSERT_FALSE(glyphs.empty());
        // The advances come back in the order of the glyphs asked for, so one index serves all
        // three lists.
        const std::vector<double> advances = testing_support::ProgramAdvances(program.Data, glyphs);
        // Written widths are rounded to whole thousandths of an em while the program's advances
        // may have fractions, so a difference of up to 1 is accepted.
        for (std::size_t i = 0; i < glyphs.size(); ++i)
            EXPECT_NEAR(written[i], advances[i], 1.0) << "glyph " << glyphs[i];
    }
}
