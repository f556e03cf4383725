// A page file's PDFSettings.EncryptSettings reach the file written by
// "gerador-pdf-cli print": the device makes the encryption dictionary
// object 1, and readers open the result with either password.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "support/TestSupport.h"

namespace {

using testing_support::RunCommand;

struct TPrintCase {
    const char* Name;
    const char* KeyLength;
    const char* EncryptionType;
    int R, Bits;
};

const TPrintCase kPrintCases[] = {
    {"RC4_40", "kl40Bit", "etRC4", 2, 40},
    {"RC4_128", "kl128Bit", "etRC4", 3, 128},
    {"AES_128", "kl128Bit", "etAES", 4, 128},
    // AES always runs with a 128-bit key, even when a 40-bit length is stored after it.
    {"AES_then_40", "kl40Bit", "etAES", 4, 128},
};

class EncryptPrintTest : public ::testing::TestWithParam<TPrintCase> {};

TEST_P(EncryptPrintTest, PageFileSettingsReachTheFile) {
    const TPrintCase& c = GetParam();
    testing_support::TTempDir dir;
    nlohmann::json encrypt = {{"Enabled", true},
                              {"EncryptionType", c.EncryptionType},
                              {"KeyLength", c.KeyLength},
                              {"UserPassword", "leitor-secreto"},
                              {"OwnerPassword", "dono-secreto"},
                              {"AllowCopy", false}};
    nlohmann::json doc = {{"PDFSettings", {{"Title", "Relatório protegido"}, {"EncryptSettings", encrypt}}},
                          {"pages",
                           {{{"DrawCommands",
                              {{{"class", "TDrawText"},
                                {"Left", 10000},
                                {"Top", 10000},
                                {"Width", 80000},
                                {"Height", 5000},
                                {"Text", "Olá"}}}}}}}};
    const std::string pages = dir.File("pages.json"), out = dir.File("out.pdf");
    std::ofstream(pages) << doc.dump();

    auto print = RunCommand({testing_support::CliPath(), "print", pages, "-o", out});
    ASSERT_EQ(print.ExitCode, 0) << print.Output;
    EXPECT_EQ(print.Output.find("secreto"), std::string::npos) << print.Output;

    auto json = RunCommand({"qpdf", "--json", "--json-key=encrypt", "--password=leitor-secreto", out});
    ASSERT_EQ(json.ExitCode, 0) << json.Output;
    auto p = nlohmann::json::parse(json.Output)["encrypt"]["parameters"];
    EXPECT_EQ(p["R"], c.R);
    EXPECT_EQ(p["bits"], c.Bits);
    EXPECT_EQ(p["P"], -4 - 16);  // no copying

    auto trailer = RunCommand({"qpdf", "--password=leitor-secreto", "--show-object=trailer", out});
    EXPECT_NE(trailer.Output.find("/Encrypt 1 0 R"), std::string::npos) << trailer.Output;
    EXPECT_NE(trailer.Output.find("/Info 2 0 R"), std::string::npos) << trailer.Output;

    for (const char* password : {"leitor-secreto", "dono-secreto"}) {
        const std::string plain = dir.File("plain.pdf");
        auto decrypt = RunCommand({"qpdf", std::string("--password=") + password, "--decrypt", out, plain});
        ASSERT_EQ(decrypt.ExitCode, 0) << password << ": " << decrypt.Output;
        EXPECT_PDF_VALID(plain);
    }
    auto info = RunCommand({"pdfinfo", "-upw", "leitor-secreto", out});
    EXPECT_NE(info.Output.find("Relatório protegido\n"), std::string::npos) << info.Output;
    auto wrong = RunCommand({"qpdf", "--password=outra", "--decrypt", out, dir.File("wrong.pdf")});
    EXPECT_NE(wrong.ExitCode, 0) << wrong.Output;
}

INSTANTIATE_TEST_SUITE_P(Configurations, EncryptPrintTest, ::testing::ValuesIn(kPrintCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
