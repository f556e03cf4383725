/*
 * Prints small page files with the command-line program and checks the PDF as other readers see
 * it. PageFile builds the JSON, Print writes it to the test's temporary folder and runs the
 * program, and the PDF path it returns goes to helpers that extract text, list fonts or count dark
 * pixels. Tests that need two pages or the shipped sample run the program themselves. The expected
 * fonts and widths depend on the installed families, such as Arial, DejaVu Sans and WenQuanYi Zen
 * Hei.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "pdf/core/TPDFUtilsUnits.h"
#include "platform/Stream.h"
#include "platform/fonts/TMeasuringCanvas.h"
#include "support/PdfInspect.h"
#include "support/PdfObjects.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

// Text commands of a page file, one per line of the page, 12 mm apart.
struct TLine {
    std::string Font;
    // Goes into the JSON as it is, so quotes and backslashes must already be escaped.
    std::string Text;
    // Has to begin with a comma, because it is appended straight after the command's last member.
    std::string Extra{};  // further JSON members of the command
};

// Builds a single page. Positions are in microns: the first line is at 20000 (20 mm), the second
// at 32000. `settings` must be a complete JSON object.
std::string PageFile(const std::vector<TLine>& lines, const std::string& settings) {
    std::string commands;
    int top = 20000;
    for (const TLine& l : lines) {
        if (!commands.empty()) commands += ",";
        // A key is written once: Extra replaces the line's own Top, Height or Font.
        auto unless = [&](const char* key, const std::string& member) {
            // Looks for the quoted key with its colon, so Extra must have no space between the
            // two. The search covers nested objects as well.
            return l.Extra.find("\"" + std::string(key) + "\":") == std::string::npos ? member : std::string();
        };
        commands += R"({"class":"TDrawText","Left":20000)" + unless("Top", R"(,"Top":)" + std::to_string(top)) +
                    R"(,"Width":170000)" + unless("Height", R"(,"Height":9000)") + R"(,"Transparent":true,"Text":")" +
                    l.Text + R"(")" + unless("Font", R"(,"Font":{"Name":")" + l.Font + R"(","Size":12})") + l.Extra + "}";
        // Moves on even when Extra sets its own Top, so such a line still uses up its place.
        top += 12000;
    }
    return R"({"PDFSettings":)" + settings + R"(,"pages":[{"DrawCommands":[)" + commands + "]}]}";
}

// pdftotext's lines without the right-to-left embedding marks and empty lines.
std::string TextLines(const std::string& file) {
    std::string text = PdfToText(file), out;
    // The first two marks are U+202B and U+202C. The form feed ends a page; left in, it would
    // stick to the first line of the next page and break the exact comparisons.
    for (const char* mark : {"\xE2\x80\xAB", "\xE2\x80\xAC", "\f"})
        for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark))
            text.erase(at, std::char_traits<char>::length(mark));
    std::istringstream in(text);
    // Each line that is kept gets its own newline, so expected texts end with one too.
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out += line + "\n";
    return out;
}

class TextPrintReaders : public ::testing::Test {
protected:
    // `name` is the base name of both files, so two prints in one test need different names or the
    // second replaces the first. A failed run is recorded with the program's output, but the path
    // is still returned and the test continues.
    std::string Print(const std::string& name, const std::vector<TLine>& lines, const std::string& settings) {
        const std::string json = FDir.File(name + ".json"), pdf = FDir.File(name + ".pdf");
        platform::WriteFileBytes(json, PageFile(lines, settings));
        const TCommandResult r = RunCommand({CliPath(), "print", json, "-o", pdf});
        EXPECT_EQ(r.ExitCode, 0) << r.Output;
        return pdf;
    }
    // googletest makes a new fixture object for each test, so no files are shared between tests.
    TTempDir FDir;
};

TEST_F(TextPrintReaders, PortugueseUnderAnsiIsASimpleTrueTypeFontReadBackExactly) {
    // All these letters exist in the Windows ANSI code page, so one simple font with one-byte
    // codes is enough and nothing has to be embedded.
    const std::string pdf = Print("pt", {{"Arial", "Ação, coração e pão: é só começar!"}, {"Arial", "Preço à vista"}},
                                  R"({"EmbedFontOptions":[],"FontEncoding":"feAnsi"})");
    EXPECT_PDF_VALID(pdf);
    EXPECT_PDF_DRAWS_CLEANLY(pdf);
    const auto fonts = PdfFonts(pdf);
    // Both lines use Arial and must share one font.
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_EQ(fonts[0].Name, "Arial");
    EXPECT_EQ(fonts[0].Type, "TrueType");
    EXPECT_EQ(fonts[0].Encoding, "WinAnsi");
    EXPECT_FALSE(fonts[0].Embedded);
    EXPECT_EQ(TextLines(pdf), "Ação, coração e pão: é só começar!\nPreço à vista\n");
}

TEST_F(TextPrintReaders, UnicodeScriptsAreEmbeddedSubsetWithAToUnicodeMap) {
    // Mixes scripts and writing directions over two families. The Hebrew and Arabic lines are in
    // reading order here and must be extracted in that same order.
    const std::vector<TLine> lines = {
        {"WenQuanYi Zen Hei", "你好，世界"},  // a face of a .ttc collection
        {"WenQuanYi Zen Hei", "こんにちは"},
        {"DejaVu Sans", "שלום עולם"},
        {"DejaVu Sans", "مرحبا بكم"},
        {"DejaVu Sans", "Καλημέρα κόσμε"},
        {"DejaVu Sans", "Привет, мир"},
    };
    const std::string pdf = Print("uni", lines, R"({"EmbedFontOptions":["efUseSubset"],"FontEncoding":"feUnicode"})");
    EXPECT_PDF_VALID(pdf);
    EXPECT_PDF_DRAWS_CLEANLY(pdf);
    const auto fonts = PdfFonts(pdf);
    // Six lines but two families: the scripts set in one family share its font.
    ASSERT_EQ(fonts.size(), 2u);
    for (const auto& f : fonts) {
        SCOPED_TRACE(f.Name);
        EXPECT_EQ(f.Type, "CID TrueType");
        // Identity-H text holds two-byte glyph codes rather than characters, so a reader needs the
        // Unicode map checked below to get the text back.
        EXPECT_EQ(f.Encoding, "Identity-H");
        EXPECT_TRUE(f.Embedded);
        EXPECT_TRUE(f.Subset);
        EXPECT_TRUE(f.Unicode);
    }
    std::string expected;
    for (const auto& l : lines) expected += l.Text + "\n";
    EXPECT_EQ(TextLines(pdf), expected);
}

TEST_F(TextPrintReaders, ASubsetFontFileIsMuchSmallerThanTheWholeFont) {
    const std::vector<TLine> lines = {{"WenQuanYi Zen Hei", "你好"}};
    const auto subset = platform::ReadFileBytes(
        Print("sub", lines, R"({"EmbedFontOptions":["efUseSubset"],"FontEncoding":"feUnicode"})"));
    // Same text and encoding as the subset print, so the embedding option alone accounts for the
    // difference in size.
    const std::string wholeFile = Print("whole", lines, R"({"EmbedFontOptions":["efAllFonts"],"FontEncoding":"feUnicode"})");
    EXPECT_PDF_VALID(wholeFile);
    EXPECT_PDF_DRAWS_CLEANLY(wholeFile);
    const auto whole = platform::ReadFileBytes(wholeFile);
    // Compares whole PDF files: the one with the subset must be under a twentieth of the other. If
    // the whole font gives 10,000,000 bytes, the subset file must stay below 500,000.
    EXPECT_LT(subset.size() * 20, whole.size()) << subset.size() << " vs " << whole.size();
}

TEST_F(TextPrintReaders, TheRightEdgeOfALeftAlignedLineMatchesTheMeasuredWidth) {
    const std::string text = "Relatório mensal de vendas por loja";
    const std::string pdf = Print("fit", {{"Arial", text}}, R"({"EmbedFontOptions":[]})");
    // With -bbox, pdftotext writes one element per word with its box in points, instead of plain
    // text.
    const std::string html = PdfToText(pdf, {"-bbox"});
    // Start values beyond any page, so the first word replaces both. If no word is found, xMax
    // stays -1 and the assertion below stops the test.
    double xMin = 1e9, xMax = -1;
    for (std::size_t at = html.find("<word "); at != std::string::npos; at = html.find("<word ", at + 1)) {
        double a, b, c, d;
        // Counts a word only when all four numbers are read. a and c are its left and right edges;
        // the line's extent runs from the smallest a to the largest c.
        if (std::sscanf(html.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &a, &b, &c, &d) == 4)
            xMin = std::min(xMin, a), xMax = std::max(xMax, c);
    }
    ASSERT_GT(xMax, 0) << html;
    platform::TMeasuringCanvas canvas(600);
    platform::TFontRequest request;
    request.Name = "Arial";
    request.Size = 12;
    canvas.SelectFont(request);
    // The canvas measures in pixels at 600 per inch, so 600 pixels become 72 points, the unit of
    // the boxes.
    const double width = pdf::TPDFUtils::PixelsToPoints(canvas.TextWidth(std::string_view(text)), 600);
    // 20000 microns are 20 mm, about 56.7 points: the Left that PageFile gives each line.
    const double left = pdf::TPDFUtils::MicronsToPoints(20000);
    EXPECT_NEAR(xMin, left, 0.5);
    EXPECT_NEAR(xMax, left + width, 0.01 * width);
}

TEST_F(TextPrintReaders, AMissingFamilyFallsBackAndTheJobGoesOn) {
    const std::string pdf = Print("missing", {{"Fonte Que Nao Existe", "Texto de reserva"}}, R"({"EmbedFontOptions":[]})");
    EXPECT_PDF_VALID(pdf);
    EXPECT_PDF_DRAWS_CLEANLY(pdf);
    EXPECT_EQ(TextLines(pdf), "Texto de reserva\n");
    // Only the replacement font may be listed, with no second entry for the missing family.
    EXPECT_EQ(PdfFonts(pdf).size(), 1u);
}

TEST_F(TextPrintReaders, WrappedRotatedAndStyledTextsReadBack) {
    // Each line takes another path through Extra: justified wrapped text with a paragraph mark, a
    // tab stop, a font and border of its own, and rotation. Inside the raw string \t stays two
    // characters, the JSON escape for a tab. The rotated line sets its own Top, well below the
    // others.
    const std::string pdf = Print(
        "mixed",
        {{"Arial", "", R"(,"WrappedText":["Primeira linha do parágrafo","segunda linha$¶"],"TextAlignment":"taFullJustified","Height":20000)"},
         {"Arial", "", R"(,"WrappedText":["Código\tQtd."],"TabStopPositions":["60000"])"},
         {"Arial", "Negrito sublinhado", R"(,"Font":{"Name":"DejaVu Sans","Size":12,"Style":["fsBold","fsUnderline"]},"Border":{"Visible":true})"},
         {"Arial", "Girado", R"(,"Angle":90,"Top":120000,"Height":40000)"}},
        R"({"EmbedFontOptions":["efUseSubset"]})");
    EXPECT_PDF_VALID(pdf);
    EXPECT_PDF_DRAWS_CLEANLY(pdf);
    const std::string text = TextLines(pdf);
    // Looks for fragments, since justification, tabs and rotation can change the spacing and line
    // order that pdftotext reports.
    for (const char* part : {"Primeira", "parágrafo", "segunda linha", "Código", "Qtd.", "Negrito sublinhado", "Girado"})
        EXPECT_NE(text.find(part), std::string::npos) << part << " in\n" << text;
    // The paragraph mark controls the layout and must not be drawn as text.
    EXPECT_EQ(text.find("$¶"), std::string::npos);
}

// Dark pixels of page `page` drawn at 72 pixels per inch in grey.
std::size_t Ink(const std::string& pdf, int page) {
    // A folder of its own for each call, so images of two PDFs cannot be mixed up. It goes away on
    // return.
    TTempDir dir;
    // -singlefile leaves the page number out of the file name, so the result is exactly page.pgm.
    const TCommandResult r = RunCommand({"pdftoppm", "-r", "72", "-gray", "-f", std::to_string(page), "-l",
                                         std::to_string(page), "-singlefile", pdf, dir.File("page")});
    EXPECT_EQ(r.ExitCode, 0) << r.Output;
    const std::string pgm = platform::ReadFileBytes(dir.File("page.pgm"));
    // "P5", width, height, maximum, one whitespace, then the pixels.
    std::istringstream header(pgm);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    header >> magic >> width >> height >> maximum;
    // After the maximum is read, the position is just behind its last digit, and one more byte is
    // the separator. Skipping all whitespace instead could swallow pixels with values such as 10
    // or 32. For an empty file tellg gives -1, the start becomes 0 and the count is 0.
    const std::size_t start = static_cast<std::size_t>(header.tellg()) + 1;
    std::size_t dark = 0;
    // Without the unsigned cast a white pixel (255) could become -1 where char is signed, and
    // count as dark.
    for (std::size_t i = start; i < pgm.size(); ++i)
        if (static_cast<unsigned char>(pgm[i]) < 128) ++dark;
    return dark;
}

TEST_F(TextPrintReaders, TextInAFamilyThatIsNotInstalledIsDrawnWithAFaceThatHasItsCharacters) {
    // None of the fallback families is installed: the text goes to a face
    // that has its characters, found by fontconfig.
    const std::string japanese = "日本語のテキストを表示";
    const std::string pdf =
        Print("ja", {{"MS Mincho", japanese}}, R"({"EmbedFontOptions":["efUseSubset"],"FontEncoding":"feUnicode"})");
    // The baseline for the ink check: same family and settings but just a space, so the difference
    // comes from the characters. If this page has 0 dark pixels, the Japanese one needs at least
    // 151.
    const std::string blank =
        Print("blank", {{"MS Mincho", " "}}, R"({"EmbedFontOptions":["efUseSubset"],"FontEncoding":"feUnicode"})");
    EXPECT_PDF_VALID(pdf);
    EXPECT_PDF_DRAWS_CLEANLY(pdf);
    EXPECT_EQ(TextLines(pdf), japanese + "\n");
    const auto fonts = PdfFonts(pdf);
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_TRUE(fonts[0].Embedded && fonts[0].Unicode) << fonts[0].Name;
    // The embedded font must carry the name of the face really used, not of the family asked for.
    EXPECT_EQ(fonts[0].Name.find("MSMincho"), std::string::npos) << fonts[0].Name;
    // Drawn, not only extractable: ten ideographs and kana at 12 points leave
    // far more ink than a page without them.
    EXPECT_GT(Ink(pdf, 1), Ink(blank, 1) + 150);
}

TEST_F(TextPrintReaders, ACharacterNoInstalledFontHasIsDrawnAsAMissingGlyphAndNamedOnceInTheLog) {
    // U+1FA70 (ballet shoes) is in none of the installed fonts.
    const std::string json = FDir.File("missing.json"), pdf = FDir.File("missing.pdf");
    // PageFile makes one page, and this test needs two, so the commands are put together here.
    auto line = [](int top, const std::string& text) {
        return R"({"class":"TDrawText","Left":20000,"Top":)" + std::to_string(top) +
               R"(,"Width":170000,"Height":9000,"Transparent":true,"Text":")" + text +
               R"(","Font":{"Name":"DejaVu Sans","Size":12}})";
    };
    platform::WriteFileBytes(json, R"({"PDFSettings":{"FontEncoding":"feUnicode","EmbedFontOptions":["efUseSubset"]},
        "pages":[{"DrawCommands":[)" + line(20000, "Sapatilha 🩰") + "," + line(40000, "Outra 🩰 linha") + R"(]},
                 {"DrawCommands":[)" + line(20000, "🩰 de novo") + "]}]}");
    const TCommandResult r = RunCommand({CliPath(), "print", json, "-o", pdf});
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    EXPECT_PDF_VALID(pdf);
    EXPECT_PDF_DRAWS_CLEANLY(pdf);
    // One warning for the job, naming the font, the character and the pages.
    const std::string warning =
        "gerador-pdf-cli print: warning: font \"DejaVu Sans\": no installed font has \"🩰\" (U+1FA70), on pages 1, 2; "
        "drawn as the font's missing glyph\n";
    // Compares the complete message. The character occurs three times, twice on page 1, yet each
    // page is named once.
    EXPECT_NE(r.Output.find(warning), std::string::npos) << r.Output;
    // Searches on from the end of the first warning, so a second one of any kind after it fails
    // the test.
    EXPECT_EQ(r.Output.find("warning", r.Output.find(warning) + warning.size()), std::string::npos) << r.Output;
    // The character keeps its place: it is written as the missing glyph (0)
    // and maps back to itself.
    EXPECT_EQ(TextLines(pdf), "Sapatilha 🩰\nOutra 🩰 linha\n🩰 de novo\n");
    const auto inspect = TPdfInspect::FromFile(pdf);
    // Finds the content stream by the exact end of its dictionary, line breaks included, so a
    // change in how the PDF is laid out has to be repeated here.
    const std::string content = inspect.StreamData(inspect.FindObject("/Filter /FlateDecode\r\n>>\r\nstream"), true);
    // A glyph code is four hex digits, so missing glyph 0 is 0000. The pattern needs it at the end
    // of a shown string, as in the line that ends with the character.
    EXPECT_NE(content.find("0000> Tj"), std::string::npos) << content;
}

TEST_F(TextPrintReaders, CharactersThatShareTheMissingGlyphAreNotReadAsOneAnother) {
    // Neither U+1FA70 nor the Thai letters are in an installed font: all are
    // drawn as the one missing glyph, which cannot map back to each of them.
    const std::string pdf = Print("missing", {{"DejaVu Sans", "Sapatilha 🩰"}, {"DejaVu Sans", "Tailandês ไทย"}},
                                  R"({"FontEncoding":"feUnicode","EmbedFontOptions":["efUseSubset"]})");
    EXPECT_PDF_VALID(pdf);
    EXPECT_PDF_DRAWS_CLEANLY(pdf);
    // The bytes EF BF BD are U+FFFD, the replacement character: one for the shoes and three for
    // the Thai letters. In the test before, a single character used glyph 0, so it could still map
    // back to itself.
    EXPECT_EQ(TextLines(pdf), "Sapatilha \xEF\xBF\xBD\nTailandês \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\n");
}

}  // namespace

namespace {

TEST(TextPrintExample, TheTextSamplePageFilePrintsEveryScript) {
    TTempDir dir;
    const std::string pdf = dir.File("text.pdf");
    // Runs on the sample in the source tree, so a change to that file has to keep the words and
    // font settings checked here.
    const TCommandResult r = RunCommand({CliPath(), "print", SourcePath("examples/text-pages.json"), "-o", pdf});
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    EXPECT_PDF_VALID(pdf);
    EXPECT_PDF_DRAWS_CLEANLY(pdf);
    const std::string text = TextLines(pdf);
    for (const char* part : {"rotação", "你好", "こんにちは", "Καλημέρα", "Привет", "Texto girado", "Total"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
    for (const auto& f : PdfFonts(pdf)) EXPECT_TRUE(f.Embedded && f.Subset && f.Unicode) << f.Name;
}

}  // namespace
