// Writing a job's pages as a page file: printing the file gives the job's own PDF.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "pdf/core/TDrawText.h"
#include "pdf/core/TPDFSettings.h"
#include "platform/Random.h"
#include "platform/Stream.h"
#include "reports/engine/PrintPages.h"
#include "reports/engine/TPageFile.h"
#include "reports/engine/TPageFileWriter.h"
#include "support/TestSupport.h"

using namespace testing_support;
using reports::TPageFile;
using reports::TPageFileWriter;

namespace {

// Writes every page of `file` through the writer to `dumpFile`.
void Dump(TPageFile& file, const std::string& dumpFile) {
    // The device and the settings go in with the constructor, before the first page. Callers read
    // the file only once Finish has run and the writer is gone.
    TPageFileWriter writer(dumpFile, file.Device(), file.PDFSettings());
    for (const auto& page : file.Pages()) writer.WritePage(page);
    writer.Finish();
}

}  // namespace

TEST(PageFileWriter, TheExamplesPrintToTheSameBytesAfterAWriteAndARead) {
    // Subset prefixes come from the random source.
    platform::SetRandomSource([](std::size_t n) { return std::string(n, '\x2a'); });
    TTempDir dir;
    for (const char* example :
         {"examples/sample-pages.json", "examples/text-pages.json", "examples/form-pages.json"}) {
        SCOPED_TRACE(example);
        TPageFile original = TPageFile::LoadFromFile(SourcePath(example));
        Dump(original, dir.File("dump.json"));
        reports::PrintPageFile(SourcePath(example), dir.File("original.pdf"));
        reports::PrintPageFile(dir.File("dump.json"), dir.File("dumped.pdf"));
        EXPECT_PDF_VALID(dir.File("dumped.pdf"));
        EXPECT_EQ(platform::ReadFileBytes(dir.File("original.pdf")), platform::ReadFileBytes(dir.File("dumped.pdf")));
        // Two equally blank documents would also match byte for byte, so the text must hold at
        // least one character besides spaces, newlines and form feeds.
        EXPECT_NE(PdfToText(dir.File("dumped.pdf")).find_first_not_of(" \n\f"), std::string::npos);
    }
    // The random source outlives this test; an empty function takes the fixed bytes away from
    // tests that run later in the process.
    platform::SetRandomSource({});
}

TEST(PageFileWriter, SettingsComeBackAsTheyWere) {
    // PDFA changes other options in its setter; written first, the options
    // read back with the values they had.
    pdf::TPDFSettings s;
    s.SetPDFA(true);
    s.SetEmbedFontOptions({pdf::efFontList});
    s.SetEmbedFontList({"Arial", "Courier New"});
    s.SetUseJPEGCompression(true);
    s.EncryptSettings().SetEncryptionType(pdf::etAES);
    s.EncryptSettings().SetEnabled(true);
    s.EncryptSettings().SetAllowPrint(false);
    s.SetImageCompressionLevel(80);
    s.SetTitle("Extrato");
    s.SetForceAsciiFonts({"Symbol"});

    TTempDir dir;
    {
        // The inner scope ends the writer's life before the file is loaded. No page is written, so
        // this also covers a page file whose page list is empty.
        TPageFileWriter writer(dir.File("s.json"), "PDFA", s);
        writer.Finish();
    }
    TPageFile file = TPageFile::LoadFromFile(dir.File("s.json"));
    EXPECT_EQ(file.Device(), "PDFA");
    EXPECT_TRUE(file.Pages().empty());
    EXPECT_EQ(TPageFileWriter::SettingsJson(file.PDFSettings()).dump(), TPageFileWriter::SettingsJson(s).dump());
    // The comparison above would miss a field that SettingsJson leaves out on both sides, so a few
    // values are checked directly. efUseSubset was not passed to SetEmbedFontOptions, yet belongs
    // to the expected set.
    EXPECT_EQ(file.PDFSettings().EmbedFontOptions(), (pdf::TPDFEmbedFontOptions{pdf::efFontList, pdf::efUseSubset}));
    EXPECT_TRUE(file.PDFSettings().EncryptSettings().Enabled());
    EXPECT_EQ(file.PDFSettings().EncryptSettings().KeyLength(), pdf::kl128Bit);
}

TEST(PageFileWriter, OnlyFieldsThatDifferFromTheClassDefaultAreWritten) {
    pdf::TDrawText plain;
    EXPECT_EQ(TPageFileWriter::CommandJson(plain).dump(), R"({"class":"TDrawText"})");

    pdf::TDrawText text;
    text.Left = 1000;
    text.Text = "Olá";
    text.Font.Size = 12;
    text.Alignment = pdf::taRightJustify;
    text.WrappedText = {"a", "b"};
    // Compares the dumped string, so key order counts: "class" comes first, where nlohmann's
    // default sorted object would put it last. Font shrinks to its Size, the one font field that
    // was changed.
    EXPECT_EQ(TPageFileWriter::CommandJson(text).dump(),
              R"({"class":"TDrawText","Left":1000,"Text":"Olá","Font":{"Size":12},"Alignment":"taRightJustify",)"
              R"("WrappedText":["a","b"]})");
}
