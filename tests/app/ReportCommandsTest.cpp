// gerador-pdf-cli render and demo.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/TestSupport.h"

namespace {

using testing_support::CliPath;
using testing_support::RunCommand;
using testing_support::TTempDir;

// The query reads no table, so an empty SQLite folder is enough to render it. Nome has a default
// and Valor has none, which is why the rendering test passes only Valor.
const char* const kLayout = R"({"formatVersion":1,"parameters":[{"name":"Nome","type":"text","default":"Maria"},
  {"name":"Valor","type":"currency"}],"dataViews":[{"name":"v","sql":"select :Nome as nome, :Valor as valor"}],
  "bands":{"title":{"height":12000,"components":[
   {"type":"field","field":"nome","left":0,"top":0,"width":80000,"height":5000},
   {"type":"field","field":"valor","dataType":"currency","left":0,"top":6000,"width":80000,"height":5000}]}}})";

TEST(RenderCommand, UsageErrors) {
    auto help = RunCommand({CliPath(), "render", "--help"});
    EXPECT_EQ(help.ExitCode, 0);
    for (const char* option : {"-p NAME=VALUE", "--sqlite", "--odbc", "--dump-pages", "-o"})
        EXPECT_NE(help.Output.find(option), std::string::npos) << option;
    // Each case expects status 2, for mistakes on the command line; a faulty layout ends with 1,
    // as a later test checks. The files named need not exist, since the arguments have to be
    // judged before anything is opened.
    struct {
        std::vector<std::string> Args;
        const char* Message;
    } cases[] = {
        {{}, "no layout file given"},
        {{"l.json"}, "no output file given (-o OUT.pdf)"},
        {{"l.json", "-o", "x.pdf", "-p", "semigual"}, "-p needs NAME=VALUE, not \"semigual\""},
        {{"l.json", "-o", "x.pdf", "--sqlite", "a", "--odbc", "b"}, "give either --sqlite DIR or --odbc SERVER"},
        {{"l.json", "m.json", "-o", "x.pdf"}, "more than one layout file given"},
        {{"l.json", "--zoom"}, "unknown option \"--zoom\""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv = {CliPath(), "render"};
        argv.insert(argv.end(), c.Args.begin(), c.Args.end());
        auto r = RunCommand(argv);
        EXPECT_EQ(r.ExitCode, 2) << c.Message;
        EXPECT_NE(r.Output.find(c.Message), std::string::npos) << r.Output;
    }
}

TEST(RenderCommand, RendersALayoutAndItsPagesPrintAgain) {
    TTempDir dir;
    std::ofstream(dir.File("l.json")) << kLayout;
    // With both separators present the last one is the decimal one, so 1.234,5 is 1234.5 and has
    // to print as "R$ 1.234,50".
    auto r = RunCommand({CliPath(), "render", dir.File("l.json"), "--sqlite", dir.Path(), "-p", "Valor=1.234,5", "-o",
                         dir.File("out.pdf"), "--dump-pages", dir.File("pages.json")});
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    EXPECT_NE(r.Output.find("1 page(s) written to " + dir.File("out.pdf")), std::string::npos);
    EXPECT_PDF_VALID(dir.File("out.pdf"));
    const std::string text = testing_support::PdfToText(dir.File("out.pdf"));
    EXPECT_NE(text.find("Maria"), std::string::npos);
    EXPECT_NE(text.find("R$ 1.234,50"), std::string::npos);
    // print gets only the dumped pages, without the layout or the database, so equal text in both
    // PDFs shows that the dump carries all of the text.
    auto printed = RunCommand({CliPath(), "print", dir.File("pages.json"), "-o", dir.File("again.pdf")});
    ASSERT_EQ(printed.ExitCode, 0) << printed.Output;
    EXPECT_PDF_VALID(dir.File("again.pdf"));
    EXPECT_EQ(testing_support::PdfToText(dir.File("again.pdf")), text);
    // The PDF/A device, by its name in the device registry.
    auto pdfa = RunCommand({CliPath(), "render", dir.File("l.json"), "--pdfa", "--sqlite", dir.Path(), "-p", "Valor=1", "-o",
                            dir.File("a.pdf")});
    ASSERT_EQ(pdfa.ExitCode, 0) << pdfa.Output;
    EXPECT_PDF_VALID(dir.File("a.pdf"));
    std::ifstream in(dir.File("a.pdf"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // pdfaid:part is the XMP property that declares PDF/A conformance. It is searched for in the
    // raw bytes, so it is found only while the metadata stream is stored uncompressed.
    EXPECT_NE(bytes.find("pdfaid:part"), std::string::npos);
}

TEST(RenderCommand, ABadLayoutNamesItsFaultAndWritesNothing) {
    TTempDir dir;
    // The label lacks its text property. The message must lead to it by file, band and the
    // component's index, which counts from zero.
    std::ofstream(dir.File("l.json")) << R"({"formatVersion":1,"bands":{"title":{"height":5000,"components":[{"type":"label"}]}}})";
    auto r = RunCommand({CliPath(), "render", dir.File("l.json"), "-o", dir.File("out.pdf")});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_NE(r.Output.find(dir.File("l.json") + ": bands.title.components[0]: missing property \"text\" of a label component"),
              std::string::npos)
        << r.Output;
    // A refused layout may leave no output behind, not even an empty file.
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.pdf")));
}

TEST(DemoCommand, ServesTheShopsRequestsAndSaysWhereEachPdfWent) {
    TTempDir dir;
    auto r = RunCommand({CliPath(), "demo", "--dir", dir.File("demo"), "--interval", "0"});
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    int served = 0;
    // ++at moves past the start of the last match; without it find would return the same position
    // forever.
    for (std::size_t at = 0; (at = r.Output.find("OK - " + dir.File("demo/PDF/PDF"), at)) != std::string::npos; ++at) ++served;
    EXPECT_EQ(served, 4) << r.Output;
    EXPECT_NE(r.Output.find("Where each PDF went:"), std::string::npos);
    EXPECT_NE(r.Output.find("recibo do pedido 1001"), std::string::npos);
    // Run again: the databases are made afresh, the PDF folder keeps the earlier files.
    auto again = RunCommand({CliPath(), "demo", "--dir", dir.File("demo"), "--interval", "0"});
    EXPECT_EQ(again.ExitCode, 0) << again.Output;
    std::size_t pdfs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.File("demo/PDF"))) pdfs += entry.path().extension() == ".PDF";
    // Four from each run, so the second run has to pick new names instead of overwriting the first
    // four. Each comparison in the loop adds 1 or 0, and the extension must be in capitals to
    // count.
    EXPECT_EQ(pdfs, 8u);
    EXPECT_EQ(RunCommand({CliPath(), "demo", "--interval", "soon"}).ExitCode, 2);
}

}  // namespace
