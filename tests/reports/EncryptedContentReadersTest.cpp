/*
 * Prints one small document under three encryption settings and checks that its contents survive
 * decryption. Each run fills the settings into the page template, has the command line program
 * write the PDF and then opens it with both passwords in independent readers. A decrypted copy
 * made by qpdf serves the later checks of text, fonts, title and picture, so they depend on every
 * step before them. The template, the parameter table and the expected values must change
 * together.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/Stream.h"
#include "support/PdfObjects.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

// Everything an encrypted file carries besides page content: embedded subset fonts with
// ToUnicode maps and CIDSets, a collection face, a picture with its mask, information strings.
const char* const kPages = R"({"PDFSettings":{"Title":"Relatório cifrado","FontEncoding":"feUnicode",
 "EmbedFontOptions":["efAllFonts","efUseSubset"],"EncryptSettings":{"Enabled":true,%CONFIG%,
 "UserPassword":"leitor","OwnerPassword":"dono"}},
 "pages":[{"DrawCommands":[
  {"class":"TDrawText","Left":10000,"Top":10000,"Width":150000,"Height":8000,"Transparent":true,
   "Text":"Olá, mundo — Ελληνικά Русский","Font":{"Name":"DejaVu Sans","Size":12}},
  {"class":"TDrawText","Left":10000,"Top":22000,"Width":150000,"Height":8000,"Transparent":true,
   "Text":"中文 测试","Font":{"Name":"WenQuanYi Zen Hei","Size":12}},
  {"class":"TDrawImage","Left":10000,"Top":40000,"Width":20000,"Height":20000,"Stretch":true,
   "Transparent":true,"ImageName":"Logo","Picture":{"File":"logo.png","TransparentColor":16777215}}
 ]}]})";

// Settings is a piece of JSON pasted into the template, so it must be valid between two commas.
// Revision is the R value expected in the file, and Name ends the test's name, where only letters,
// digits and underscores are allowed.
struct TConfig {
    const char* Name;
    const char* Settings;
    const char* Revision;
};

class EncryptedContentReaders : public ::testing::TestWithParam<TConfig> {};

TEST_P(EncryptedContentReaders, FontsPicturesAndTextSurviveDecryption) {
    TTempDir dir;
    // The template names the picture by file name alone, so it is placed beside the page file.
    std::filesystem::copy_file(SourcePath("examples/logo.png"), dir.File("logo.png"));
    std::string pages = kPages;
    // 8 is the length of the "%CONFIG%" marker.
    pages.replace(pages.find("%CONFIG%"), 8, GetParam().Settings);
    platform::WriteFileBytes(dir.File("p.json"), pages);
    auto print = RunCommand({CliPath(), "print", dir.File("p.json"), "-o", dir.File("p.pdf")});
    ASSERT_EQ(print.ExitCode, 0) << print.Output;

    auto show = RunCommand({"qpdf", "--password=leitor", "--show-encryption", dir.File("p.pdf")});
    EXPECT_NE(show.Output.find(std::string("R = ") + GetParam().Revision), std::string::npos) << show.Output;
    // The user and the owner password reach the file key by different routes, so each has to open
    // the file.
    for (const char* password : {"leitor", "dono"}) {
        auto check = RunCommand({"qpdf", std::string("--password=") + password, "--check", dir.File("p.pdf")});
        EXPECT_EQ(check.ExitCode, 0) << check.Output;
    }
    // MuPDF and Ghostscript decrypt the file themselves.
    EXPECT_PDF_DRAWS_CLEANLY_WITH_PASSWORD(dir.File("p.pdf"), "leitor");
    // The tools below are run without a password, so they read this plain copy.
    auto decrypt =
        RunCommand({"qpdf", "--password=dono", "--decrypt", dir.File("p.pdf"), dir.File("plain.pdf")});
    ASSERT_EQ(decrypt.ExitCode, 0) << decrypt.Output;
    EXPECT_PDF_VALID(dir.File("plain.pdf"));

    // A wrongly encrypted font stream, map or string would show here as missing or garbled text.
    const std::string text = PdfToText(dir.File("plain.pdf"));
    EXPECT_NE(text.find("Olá, mundo — Ελληνικά Русский"), std::string::npos) << text;
    EXPECT_NE(text.find("中文 测试"), std::string::npos) << text;
    auto fonts = PdfFonts(dir.File("plain.pdf"));
    // One font for each text command: DejaVu Sans and WenQuanYi Zen Hei. A face embedded twice or
    // not listed at all would change the count.
    ASSERT_EQ(fonts.size(), 2u);
    for (const auto& f : fonts) {
        EXPECT_TRUE(f.Embedded && f.Subset && f.Unicode) << f.Name;
        EXPECT_EQ(f.Type, "CID TrueType") << f.Name;
    }
    auto info = RunCommand({"pdfinfo", dir.File("plain.pdf")});
    // The title stands in for the information strings, which are encrypted as strings and not as
    // streams.
    EXPECT_NE(info.Output.find("Relatório cifrado"), std::string::npos) << info.Output;
    auto images = RunCommand({"pdfimages", "-list", dir.File("plain.pdf")});
    EXPECT_NE(images.Output.find(" image "), std::string::npos) << images.Output;
    // The mask comes from the picture's TransparentColor: 16777215 is 0xFFFFFF, white.
    EXPECT_NE(images.Output.find(" mask "), std::string::npos) << images.Output;
}

// Key length and cipher decide the revision: 40-bit RC4 gives 2, 128-bit RC4 gives 3 and 128-bit
// AES gives 4.
INSTANTIATE_TEST_SUITE_P(Configurations, EncryptedContentReaders,
                         ::testing::Values(TConfig{"RC4_40", R"("KeyLength":"kl40Bit","EncryptionType":"etRC4")", "2"},
                                           TConfig{"RC4_128", R"("KeyLength":"kl128Bit","EncryptionType":"etRC4")", "3"},
                                           TConfig{"AES_128", R"("KeyLength":"kl128Bit","EncryptionType":"etAES")", "4"}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
