// What text extractors give back of printed pages: pdftotext and pdf.js
// (the viewer of a common browser) read simulated bold once and Arabic
// ligatures in reading order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Stream.h"
#include "support/TestSupport.h"

using testing_support::TTempDir;

namespace {

// Counts matches that do not overlap, since the search resumes behind each one: "aa" occurs twice
// in "aaaa". The word must not be empty, or the search would never move on.
std::size_t Occurrences(const std::string& text, const std::string& word) {
    std::size_t n = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size())) ++n;
    return n;
}

// The lines of an extractor's text, without empty lines, form feeds and the
// embedding marks pdftotext puts around right-to-left text.
std::vector<std::string> Lines(std::string text) {
    // Each mark, U+202A to U+202C, takes three bytes in UTF-8, hence the 3 in erase.
    for (const char* mark : {"\xE2\x80\xAA", "\xE2\x80\xAB", "\xE2\x80\xAC"})
        for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark)) text.erase(at, 3);
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A line counts only once its newline is found; text after the last newline is not returned.
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', start)) {
        std::string line = text.substr(start, at - start);
        // The form feed goes before the test for emptiness, so a line that holds nothing else
        // disappears too.
        if (!line.empty() && line[0] == '\f') line = line.substr(1);
        if (!line.empty()) lines.push_back(line);
        start = at + 1;
    }
    return lines;
}

// Puts the settings and draw commands, both raw JSON, into a document of one page, prints it with
// the command-line tool and returns the path of the PDF. Both files lie in dir, so the caller
// keeps dir until it has read the result.
std::string Print(const TTempDir& dir, const std::string& settings, const std::string& commands) {
    const std::string pages = dir.File("pages.json"), file = dir.File("out.pdf");
    platform::WriteFileBytes(pages, R"({"PDFSettings": )" + settings + R"(, "pages": [{"DrawCommands": [)" + commands +
                                        "]}]}");
    const auto run = testing_support::RunCommand({testing_support::CliPath(), "print", pages, "-o", file});
    // EXPECT is needed here, because ASSERT returns without a value and does not compile in a
    // function that returns a string.
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_PDF_VALID(file);
    return file;
}

}  // namespace

TEST(TextExtraction, SimulatedBoldIsReadOnce) {
    // DejaVu Math TeX Gyre has no bold face: embedded, its bold is simulated.
    const std::string font = R"("Font": {"Name": "DejaVu Math TeX Gyre", "Size": 12, "Style": ["fsBold"]})";
    // The boxes are 25000 microns high and their tops 30000 apart, so none overlap and text found
    // twice cannot come from a neighbour.
    auto box = [&](int top, const std::string& content) {
        return R"({"class": "TDrawText", "Left": 10000, "Top": )" + std::to_string(top) +
               R"(, "Width": 150000, "Height": 25000, )" + content + ", " + font + "}";
    };
    TTempDir dir;
    const std::string file =
        Print(dir, R"({"EmbedFontOptions": ["efAllFonts", "efUseSubset"]})",
              box(10000, R"("Text": "Unica linha")") + ", " +
                  box(40000, R"("WrappedText": ["Primeira esquerda", "Segunda esquerda"])") + ", " +
                  box(70000, R"("WrappedText": ["Centrada sozinha"], "TextAlignment": "taCentered")") + ", " +
                  box(100000, R"("WrappedText": ["Coluna\tTabulada"], "TabStopPositions": ["60000"])"));
    const std::string pdfjs = testing_support::PdfJsText(file), poppler = testing_support::PdfToText(file);
    // The tabbed line is looked up as two words, as the gap between its sections may come back as
    // different white space from each extractor.
    for (const char* word : {"Unica linha", "Primeira esquerda", "Segunda esquerda", "Centrada sozinha", "Coluna",
                             "Tabulada"}) {
        EXPECT_EQ(Occurrences(pdfjs, word), 1u) << word << " in\n" << pdfjs;
        EXPECT_EQ(Occurrences(poppler, word), 1u) << word << " in\n" << poppler;
    }
}

TEST(TextExtraction, ArabicLigaturesReadBackInReadingOrder) {
    // Each text has lam followed by alef, which Arabic script joins into one glyph: inside a word,
    // alone, and twice in a sentence. That glyph has to come back as two letters in the right
    // order.
    const std::vector<std::string> texts = {"السلام", "لا", "السلام عليكم لا بأس"};
    std::string commands;
    // Tops of 10000, 20000 and 30000 with a height of 6000 keep the boxes apart, so each text
    // comes back as its own line, in list order.
    for (std::size_t i = 0; i < texts.size(); ++i)
        commands += std::string(i ? ", " : "") + R"({"class": "TDrawText", "Left": 10000, "Top": )" +
                    std::to_string(10000 + 10000 * static_cast<int>(i)) +
                    R"(, "Width": 150000, "Height": 6000, "Text": ")" + texts[i] +
                    R"(", "Font": {"Name": "DejaVu Sans", "Size": 12}})";
    TTempDir dir;
    const std::string file = Print(dir, R"({"FontEncoding": "feUnicode", "EmbedFontOptions": ["efUseSubset"]})", commands);
    // Comparing whole lists makes a missing, extra or swapped line fail as well as a wrong letter.
    EXPECT_EQ(Lines(testing_support::PdfToText(file)), texts);
    EXPECT_EQ(Lines(testing_support::PdfJsText(file)), texts);
}
