/*
 * Drives the program's print command from outside, as a shell user would: the tests write a JSON
 * page file into a temporary directory, run the command and judge its exit code, its output text
 * and the files it leaves. The PDFs it writes are read back with pdfinfo, qpdf and TPdfInspect, so
 * the first two must be installed where the tests run. The exit codes are part of what is tested:
 * 0 for a written PDF, 1 for a job that fails, 2 for bad arguments. A failing job must leave the
 * output path as it found it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Stream.h"
#include "support/PdfInspect.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {
TCommandResult Print(const std::string& pages, const std::string& out) {
    return RunCommand({CliPath(), "print", pages, "-o", out});
}
}  // namespace

// Sizes in the page file are in microns: 215900 x 279400 is 8.5 x 11 inches, which pdfinfo shows
// as 612 x 792 points. The second page is an empty object and must come out at the default size,
// 595 x 841.89 points (A4).
TEST(PrintCommand, WritesAValidPdfOfThePageFile) {
    TTempDir dir;
    platform::WriteFileBytes(dir.File("p.json"), R"({"PDFSettings":{"Title":"Relatório"},
      "pages":[{"PageDef":{"mmWidth":215900,"mmHeight":279400}},{},
               {"DrawCommands":[{"class":"TOutlineDrawCommand"},{"class":"TDrawText","Text":"x"}]}]})");
    auto r = Print(dir.File("p.json"), dir.File("out.pdf"));
    // An assertion rather than an expectation, because the checks below read a file that exists
    // only if the command succeeded.
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    EXPECT_PDF_VALID(dir.File("out.pdf"));
    // With a page range, pdfinfo lists a size for each page in it instead of one size for the
    // document. The runs of spaces in the strings below are its column padding and belong to the
    // match.
    auto info = RunCommand({"pdfinfo", "-f", "1", "-l", "3", dir.File("out.pdf")});
    EXPECT_NE(info.Output.find("Pages:           3"), std::string::npos) << info.Output;
    EXPECT_NE(info.Output.find("Title:           Relatório"), std::string::npos) << info.Output;
    EXPECT_NE(info.Output.find("Page    1 size:  612 x 792"), std::string::npos) << info.Output;
    EXPECT_NE(info.Output.find("Page    2 size:  595 x 841.89"), std::string::npos) << info.Output;
    // The engine's settings path: UniqueFile is not carried, so no identifier and no date.
    auto pdf = TPdfInspect::FromFile(dir.File("out.pdf"));
    EXPECT_EQ(pdf.Trailer().find("/ID"), std::string::npos);
}

TEST(PrintCommand, TheSamplePageFilePrints) {
    TTempDir dir;
    auto r = Print(SourcePath("examples/sample-pages.json"), dir.File("sample.pdf"));
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    EXPECT_PDF_VALID(dir.File("sample.pdf"));
}

TEST(PrintCommand, PDFADeviceFromThePageFile) {
    TTempDir dir;
    platform::WriteFileBytes(dir.File("a.json"), R"({"device":"PDFA","pages":[{}]})");
    auto r = Print(dir.File("a.json"), dir.File("a.pdf"));
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    EXPECT_PDF_VALID(dir.File("a.pdf"));
    auto pdf = TPdfInspect::FromFile(dir.File("a.pdf"));
    // The stream is picked by the literal 4, so this check is tied to where the writer puts its
    // XML; a change in that order has to be followed here.
    EXPECT_TRUE(XmlIsWellFormed(pdf.StreamData(4, false)));
    // The two spaces after the bracket are matched literally. This is the counterpart of the first
    // test, where a plain PDF has no /ID in its trailer.
    EXPECT_NE(pdf.Trailer().find("/ID[  <"), std::string::npos);
}

// Pairs a page file holding one fault with the key path its error must contain. Indexes in a path
// count from zero: "fsHeavy" is the second entry of Style, hence Style[1]. The faults are an
// unknown set value, an unknown class, a value of the wrong type, an unknown key and a key given
// twice.
TEST(PrintCommand, ABadPageFileExitsNonZeroNamesTheKeyPathAndWritesNothing) {
    TTempDir dir;
    struct {
        const char* json;
        const char* path;
    } cases[] = {
        {R"({"pages":[{"DrawCommands":[{"class":"TDrawText","Font":{"Style":["fsBold","fsHeavy"]}}]}]})",
         "pages[0].DrawCommands[0].Font.Style[1]"},
        {R"({"pages":[{},{"DrawCommands":[{"class":"TDrawMagic"}]}]})", "pages[1].DrawCommands[0].class"},
        {R"({"pages":[{"DrawCommands":[{"class":"TDrawLine","Weight":true}]}]})", "pages[0].DrawCommands[0].Weight"},
        {R"({"PDFSettings":{"Colour":1}})", "PDFSettings.Colour"},
        {R"({"pages":[{"DrawCommands":[{"class":"TDrawText","Left":1,"Left":2}]}]})", "pages[0].DrawCommands[0].Left"},
    };
    // The rounds share one directory and one output name. That works because no round may create
    // bad.pdf, so its absence means the same thing in every round.
    for (const auto& c : cases) {
        platform::WriteFileBytes(dir.File("bad.json"), c.json);
        auto r = Print(dir.File("bad.json"), dir.File("bad.pdf"));
        EXPECT_NE(r.ExitCode, 0);
        EXPECT_NE(r.Output.find(c.path), std::string::npos) << r.Output;
        EXPECT_FALSE(std::filesystem::exists(dir.File("bad.pdf"))) << c.json;
    }
}

TEST(PrintCommand, AFailedJobLeavesNoFileAndNoPasswordInTheOutput) {
    TTempDir dir;
    platform::WriteFileBytes(dir.File("e.json"),
                             R"({"PDFSettings":{"EncryptSettings":{"Enabled":true,"UserPassword":"s3cr3t-word"}},"pages":[{}]})");
    // An encrypted job that works: the password never reaches the output.
    auto r = Print(dir.File("e.json"), dir.File("e.pdf"));
    EXPECT_EQ(r.ExitCode, 0) << r.Output;
    EXPECT_EQ(r.Output.find("s3cr3t-word"), std::string::npos);
    auto check = RunCommand({"qpdf", "--password=s3cr3t-word", "--check", dir.File("e.pdf")});
    EXPECT_EQ(check.ExitCode, 0) << check.Output;

    // The same encrypted job, now with an output directory that does not exist. The error must
    // give the full path and the system's reason, and still not the password, which the job had
    // read from the page file.
    auto missing = Print(dir.File("e.json"), dir.File("no/such/dir/e.pdf"));
    EXPECT_NE(missing.ExitCode, 0);
    EXPECT_NE(missing.Output.find("Não foi possível abrir o arquivo: " + dir.File("no/such/dir/e.pdf") +
                                  ". No such file or directory"),
              std::string::npos)
        << missing.Output;
    EXPECT_EQ(missing.Output.find("s3cr3t-word"), std::string::npos);
}

TEST(PrintCommand, AFailingPrintLeavesTheExistingOutputFileAsItWas) {
    TTempDir dir;
    // The two jobs carry different titles, so an output file replaced by the second one could not
    // match the bytes saved from the first.
    platform::WriteFileBytes(dir.File("good.json"), R"({"PDFSettings":{"Title":"Ontem"},"pages":[{}]})");
    ASSERT_EQ(Print(dir.File("good.json"), dir.File("out.pdf")).ExitCode, 0);
    const std::string before = platform::ReadFileBytes(dir.File("out.pdf"));
    // The second page's picture fails the job after the first page was written.
    platform::WriteFileBytes(dir.File("broken.gif"), "GIF89a" + std::string(40, '\x01'));
    // The picture has a valid GIF signature followed by filler, so it can be opened but not
    // decoded. It sits on the second page, after an empty first page, so the failure comes when
    // part of the output has been produced.
    platform::WriteFileBytes(dir.File("bad.json"), R"({"PDFSettings":{"Title":"Hoje"},"pages":[{},
      {"DrawCommands":[{"class":"TDrawImage","Picture":{"File":"broken.gif"},"Width":9000,"Height":9000}]}]})");
    auto r = Print(dir.File("bad.json"), dir.File("out.pdf"));
    EXPECT_EQ(r.ExitCode, 1) << r.Output;
    EXPECT_NE(r.Output.find("broken.gif"), std::string::npos) << r.Output;
    EXPECT_EQ(platform::ReadFileBytes(dir.File("out.pdf")), before);
    // Comparing the whole directory also catches a partial or temporary file left under some other
    // name, which looking at out.pdf alone would miss.
    EXPECT_EQ(dir.FileNames(), (std::vector<std::string>{"bad.json", "broken.gif", "good.json", "out.pdf"}));
}

// The limit is 14,400 points; at 72 points to the inch that is 200 inches, or 5,080 mm, so a
// height of 5,100 mm is just over it. The message counts pages from one ("page 2"), unlike the key
// paths of a bad page file, which count from zero.
TEST(PrintCommand, APageFileWithoutPagesOrWithAnOversizedPageIsRefused) {
    TTempDir dir;
    const struct {
        const char* Json;
        const char* Says;
    } cases[] = {
        {R"({"pages":[]})", "gerador-pdf-cli print: no pages to write: a PDF file needs at least one page\n"},
        {R"({"PDFSettings":{"Title":"x"}})", "gerador-pdf-cli print: no pages to write: a PDF file needs at least one page\n"},
        {R"({"pages":[{},{"PageDef":{"mmWidth":210000,"mmHeight":5100000}}]})",
         "gerador-pdf-cli print: page 2 is 210.0 x 5100.0 mm: a PDF page is at most 14,400 points (5,080 mm) in "
         "either direction\n"},
    };
    for (const auto& c : cases) {
        platform::WriteFileBytes(dir.File("p.json"), c.Json);
        auto r = Print(dir.File("p.json"), dir.File("out.pdf"));
        EXPECT_EQ(r.ExitCode, 1) << c.Json;
        // The whole output is compared, final newline included, so an extra warning or a usage
        // text would fail here.
        EXPECT_EQ(r.Output, c.Says);
        EXPECT_EQ(dir.FileNames(), std::vector<std::string>{"p.json"}) << c.Json;
    }
}

TEST(PrintCommand, UsageAndArguments) {
    auto help = RunCommand({CliPath(), "print", "--help"});
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_NE(help.Output.find("usage: gerador-pdf-cli print PAGES.json -o OUT.pdf"), std::string::npos);
    // Each missing argument is named before the usage.
    const struct {
        std::vector<std::string> Args;
        const char* Says;
    } missingArgs[] = {
        {{"pages.json"}, "gerador-pdf-cli print: no output file given (-o OUT.pdf names the PDF to write)\n\nusage:"},
        {{"-o", "x.pdf"}, "gerador-pdf-cli print: no page file given\n\nusage:"},
        {{}, "gerador-pdf-cli print: no page file given\n\nusage:"},
        {{"pages.json", "-o"}, "gerador-pdf-cli print: -o needs a file name\n\nusage:"},
    };
    for (const auto& c : missingArgs) {
        std::vector<std::string> argv = {CliPath(), "print"};
        // The case's arguments go after the program and the command name; an empty list therefore
        // runs a bare "print".
        argv.insert(argv.end(), c.Args.begin(), c.Args.end());
        auto r = RunCommand(argv);
        EXPECT_EQ(r.ExitCode, 2) << r.Output;
        // rfind with position 0 can match only at the start of the string, so the message has to
        // come first and the usage right after its blank line.
        EXPECT_EQ(r.Output.rfind(c.Says, 0), 0u) << r.Output;
    }
    // Two page files, then an unknown option: both are usage errors, with code 2. A page file that
    // cannot be found, tested last, is a failed job instead, with code 1.
    EXPECT_EQ(RunCommand({CliPath(), "print", "a.json", "b.json", "-o", "x.pdf"}).ExitCode, 2);
    EXPECT_EQ(RunCommand({CliPath(), "print", "--bogus", "a.json", "-o", "x.pdf"}).ExitCode, 2);
    auto missing = RunCommand({CliPath(), "print", "/nonexistent/pages.json", "-o", "/tmp/never.pdf"});
    EXPECT_EQ(missing.ExitCode, 1);
    EXPECT_NE(missing.Output.find("/nonexistent/pages.json"), std::string::npos);
}
