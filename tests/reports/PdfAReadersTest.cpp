// PDF/A-1b files printed from page files, judged by an independent validator
// (PDFBox's preflight) and read back by poppler, MuPDF and Ghostscript.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Stream.h"
#include "support/PdfObjects.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

// One text command. The strings are pasted into the JSON as they are, so Text must hold no quote,
// backslash or control character that JSON would want escaped.
struct TText {
    const char* Font;
    std::string Text;
    const char* Style = "";  // a JSON array of styles, or nothing
};

// One page file and the environment it is printed in. Settings is a complete JSON object. Pictures
// is appended straight after the texts, so it starts with a comma and needs at least one text
// before it.
struct TCase {
    const char* Name;
    const char* Settings;
    std::vector<TText> Texts;
    const char* CodePage = "1252";
    const char* Pictures = "";  // further draw commands
};

std::string PageFile(const TCase& c) {
    std::string commands;
    // Texts are 9000 high and 12000 apart, so they never overlap and come out as separate lines.
    // Four texts start at 20000, 32000, 44000 and 56000 and end at 65000, clear of the pictures at
    // 80000.
    int top = 20000;
    for (const TText& t : c.Texts) {
        if (!commands.empty()) commands += ",";
        // The Style key is left out when Style is the empty string. The last two braces close Font
        // and the command.
        commands += R"({"class":"TDrawText","Left":20000,"Top":)" + std::to_string(top) +
                    R"(,"Width":170000,"Height":9000,"Transparent":true,"Text":")" + t.Text + R"(","Font":{"Name":")" +
                    t.Font + R"(","Size":12)" + (*t.Style ? std::string(R"(,"Style":)") + t.Style : "") + "}}";
        top += 12000;
    }
    return R"({"device":"PDFA","PDFSettings":)" + std::string(c.Settings) + R"(,"pages":[{"DrawCommands":[)" + commands +
           c.Pictures + "]}]}";
}

// pdftotext's non-empty lines.
std::string TextLines(const std::string& file) {
    std::istringstream in(PdfToText(file));
    std::string out;
    for (std::string line; std::getline(in, line);) {
        // pdftotext ends a page with a form feed, which getline leaves at the start of the next
        // line. "Logotipo\n\n\f" thus gives just "Logotipo\n": the line holding the form feed
        // alone becomes empty and is dropped.
        if (!line.empty() && line[0] == '\f') line.erase(0, 1);
        if (!line.empty()) out += line + "\n";
    }
    return out;
}

}  // namespace

TEST(PdfAReaders, EveryKindOfFontAndPicturesMakeValidPdfAFiles) {
    // The same image twice, once with a transparent colour and once without, side by side. The
    // cases below keep a pointer into this string, so it must outlive them.
    const std::string pictures =
        R"(,{"class":"TDrawImage","Left":20000,"Top":80000,"Width":20000,"Height":20000,"Stretch":true,
            "Transparent":true,"ImageName":"Logo","Picture":{"File":"logo.png","TransparentColor":16777215}},
           {"class":"TDrawImage","Left":50000,"Top":80000,"Width":20000,"Height":20000,"Stretch":true,
            "ImageName":"Plain","Picture":{"File":"logo.png"}})";
    const TCase cases[] = {
        {"ansi", R"({"FontEncoding":"feAnsi"})",
         {{"Arial", "Olá, ação — preço 5€"}, {"Arial", "Negrito É", R"(["fsBold"])"}, {"DejaVu Sans", "Çà"}}},
        {"ansi-subset", R"({"FontEncoding":"feAnsi","EmbedFontOptions":["efUseSubset"]})",
         {{"DejaVu Sans", "Olá, ação — preço 5€"}, {"Liberation Serif", "Itálico", R"(["fsItalic"])"}}},
        {"unicode", R"({"FontEncoding":"feUnicode","EmbedFontOptions":["efUseSubset"]})",
         {{"DejaVu Sans", "Olá Ελληνικά Русский"}, {"WenQuanYi Zen Hei", "中文字体"}}},
        // The standard families embed the faces that stand in for them.
        {"standard", R"({"FontEncoding":"feAnsi","EmbedFontOptions":["efUseSubset"]})",
         {{"Courier", "Courier ção", R"(["fsBold","fsItalic"])"}, {"Times", "Times ção"},
          {"Wingdings", "lmn\xC3\xBC"}, {"Symbol", "abgd"}}},
        // CFF outlines: by name (Nimbus Sans) and by CID (Noto Sans CJK, glyph strings even under ANSI).
        {"cff", R"({"FontEncoding":"feAnsi","EmbedFontOptions":["efUseSubset"]})",
         {{"Nimbus Sans", "Olá, ação — preço 5€"}, {"Nimbus Sans", "Negrito", R"(["fsBold"])"},
          {"Noto Sans CJK JP", "日本語のテキスト"}}},
        {"cff-whole", R"({"FontEncoding":"feAnsi"})", {{"Nimbus Roman", "Olá, ação"}}},
        {"cff-unicode", R"({"FontEncoding":"feUnicode"})", {{"Nimbus Sans", "Olá Ωμέγα"}}},
        {"pictures", R"({"FontEncoding":"feAnsi"})", {{"Arial", "Logotipo"}}, "1252", pictures.c_str()},
        // Another code page than WinAnsi's needs no differences: its text is written as glyphs.
        {"cp1250", R"({"FontEncoding":"feAnsi","EmbedFontOptions":["efUseSubset"]})",
         {{"Arial", "Zażółć gęślą jaźń"}, {"Courier", "Łódź"}}, "1250"},
        {"cp1251", R"({"FontEncoding":"feAnsi"})", {{"DejaVu Sans", "Съешь же ещё этих булок"}}, "1251"},
    };
    TTempDir dir;
    // The picture commands name logo.png without a folder, so a copy lies beside the JSON files.
    std::filesystem::copy_file(SourcePath("examples/logo.png"), dir.File("logo.png"));
    std::vector<std::string> files;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Case names double as file names and must differ: a repeated name would overwrite an
        // earlier PDF before the validator sees it.
        const std::string json = dir.File(std::string(c.Name) + ".json"), pdf = dir.File(std::string(c.Name) + ".pdf");
        platform::WriteFileBytes(json, PageFile(c));
        // The code page is set through env for the child process alone, so one case's value cannot
        // leak into the next or into the test program.
        const TCommandResult r = RunCommand(
            {"env", std::string("TELLARO_ANSI_CODEPAGE=") + c.CodePage, CliPath(), "print", json, "-o", pdf});
        // Ends the whole test, as the checks below need the PDF. A warning in the output counts as
        // a failure too, even with exit code 0.
        ASSERT_EQ(r.ExitCode, 0) << r.Output;
        EXPECT_EQ(r.Output.find("warning"), std::string::npos) << r.Output;
        EXPECT_PDF_VALID(pdf);
        EXPECT_PDF_DRAWS_CLEANLY(pdf);
        std::string expected;
        for (const TText& t : c.Texts) expected += t.Text + "\n";
        // The symbol fonts read back as the characters their glyphs show, not as the letters
        // typed: "abgd" in Symbol comes out as "αβγδ". The other cases must return their texts
        // unchanged, in drawing order.
        if (std::string(c.Name) == "standard") expected = "Courier ção\nTimes ção\n●❍■✓\nαβγδ\n";
        EXPECT_EQ(TextLines(pdf), expected);
        // PDF/A wants the fonts inside the file, so this holds as well for cases whose settings
        // give no embedding options.
        for (const auto& font : PdfFonts(pdf)) EXPECT_TRUE(font.Embedded) << font.Name;
        files.push_back(pdf);
    }
    // One run of the validator for all the files.
    EXPECT_PDFA_VALID(files);
}
