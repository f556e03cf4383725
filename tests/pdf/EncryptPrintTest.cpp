// A page file's PDFSettings.EncryptSettings reach the file written by
// "gerador-pdf-cli print": the device makes the encryption dictionary
// object 1, and readers open the result with either password.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "support/TestSupport.h"
#include "support/TextParsing.h"

namespace {

using testing_support::RunCommand;

// KeyLength and EncryptionType are pasted as text into the page file's JSON, while R and Bits are
// what qpdf must report back for that pair.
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

// Each row of kPrintCases runs the whole command-line round trip in its own temporary directory.
class EncryptPrintTest : public ::testing::TestWithParam<TPrintCase> {};

TEST_P(EncryptPrintTest, PageFileSettingsReachTheFile) {
    const TPrintCase& c = GetParam();
    testing_support::TTempDir dir;
    // Members in the order the settings are applied: the key length after the method.
    const std::string encrypt = std::string(R"({"AllowCopy": false, "Enabled": true, "EncryptionType": ")") +
                                c.EncryptionType + R"(", "KeyLength": ")" + c.KeyLength +
                                R"(", "OwnerPassword": "dono-secreto", "UserPassword": "leitor-secreto"})";
    // EncryptSettings stands first and Title directly after it because the unencrypted copy
    // further down is made by cutting the text between the two. Reordering these members breaks
    // that cut.
    const std::string doc = R"({"PDFSettings": {"EncryptSettings": )" + encrypt +
                            R"(, "Title": "Relatório — “Março” € ™", "Author": "José Conceição"}, )"
                            R"("pages": [{"DrawCommands": [{"Height": 5000,)"
                            R"( "Left": 10000, "Text": "Olá", "Top": 10000, "Width": 80000, "class": "TDrawText"}]}]})";
    const std::string pages = dir.File("pages.json"), out = dir.File("out.pdf");
    // The temporary stream closes at the end of this statement, so the JSON is complete on disk
    // before the command reads it.
    std::ofstream(pages) << doc;

    auto print = RunCommand({testing_support::CliPath(), "print", pages, "-o", out});
    ASSERT_EQ(print.ExitCode, 0) << print.Output;
    // Both passwords contain "secreto", so one search shows that neither was echoed.
    EXPECT_EQ(print.Output.find("secreto"), std::string::npos) << print.Output;

    auto json = RunCommand({"qpdf", "--json", "--json-key=encrypt", "--password=leitor-secreto", out});
    ASSERT_EQ(json.ExitCode, 0) << json.Output;
    auto p = testing_support::TJsonValue::Parse(json.Output)["encrypt"]["parameters"];
    EXPECT_EQ(p["R"].Int(), c.R);
    EXPECT_EQ(p["bits"].Int(), c.Bits);
    // -4 grants every permission; clearing the copy bit, value 16, gives -20.
    EXPECT_EQ(p["P"].Int(), -4 - 16);  // no copying

    auto trailer = RunCommand({"qpdf", "--password=leitor-secreto", "--show-object=trailer", out});
    // The encryption dictionary takes number 1, which pushes the information dictionary to number
    // 2.
    EXPECT_NE(trailer.Output.find("/Encrypt 1 0 R"), std::string::npos) << trailer.Output;
    EXPECT_NE(trailer.Output.find("/Info 2 0 R"), std::string::npos) << trailer.Output;

    // The second round overwrites plain.pdf, so each password has to produce a valid file by
    // itself.
    for (const char* password : {"leitor-secreto", "dono-secreto"}) {
        const std::string plain = dir.File("plain.pdf");
        auto decrypt = RunCommand({"qpdf", std::string("--password=") + password, "--decrypt", out, plain});
        ASSERT_EQ(decrypt.ExitCode, 0) << password << ": " << decrypt.Output;
        EXPECT_PDF_VALID(plain);
    }
    // The information strings decrypt to what an unencrypted file carries:
    // UTF-16BE for text beyond Latin-1, code-page bytes otherwise.
    auto info = RunCommand({"pdfinfo", "-upw", "leitor-secreto", out});
    EXPECT_NE(info.Output.find("Title:           Relatório — “Março” € ™\n"), std::string::npos) << info.Output;
    EXPECT_NE(info.Output.find("Author:          José Conceição\n"), std::string::npos) << info.Output;
    // qpdf finds the same strings as in the file printed without encryption.
    const std::string plainDoc = doc.substr(0, doc.find("{\"EncryptSettings\"")) + "{" +
                                 doc.substr(doc.find("\"Title\""));
    // The cut leaves a document that begins {"PDFSettings": {"Title": and is otherwise the same,
    // so encryption is the one setting that differs between the two outputs.
    const std::string plainPages = dir.File("plain.json"), plainOut = dir.File("unencrypted.pdf");
    std::ofstream(plainPages) << plainDoc;
    ASSERT_EQ(RunCommand({testing_support::CliPath(), "print", plainPages, "-o", plainOut}).ExitCode, 0);
    // Returns the raw JSON lines that mention one of the four keys, in qpdf's order. Whole lines
    // are compared later, so a change in value, string form or order shows up.
    auto infoStrings = [](const std::string& file, const std::string& password) {
        auto json = RunCommand({"qpdf", "--json", "--json-key=qpdf", "--password=" + password, file});
        std::vector<std::string> lines;
        std::istringstream in(json.Output);
        for (std::string line; std::getline(in, line);)
            for (const char* key : {"\"/Title\"", "\"/Author\"", "\"/Creator\"", "\"/Producer\""})
                if (line.find(key) != std::string::npos) lines.push_back(line);
        return lines;
    };
    const auto encrypted = infoStrings(out, "leitor-secreto");
    // Without this count, two empty lists would compare equal and the next check would pass having
    // compared nothing. Four keys found once each give 4.
    EXPECT_EQ(encrypted.size(), 4u);
    EXPECT_EQ(encrypted, infoStrings(plainOut, ""));
    bool title = false;
    // The "u:" prefix is how qpdf's JSON marks a Unicode string, so this also checks that the
    // title was recognised as text and not as raw bytes.
    for (const auto& line : encrypted) title |= line.find(R"("/Title": "u:Relatório — “Março” € ™")") != std::string::npos;
    EXPECT_TRUE(title) << testing::PrintToString(encrypted);
    // A password that is neither the user's nor the owner's must make qpdf fail.
    auto wrong = RunCommand({"qpdf", "--password=outra", "--decrypt", out, dir.File("wrong.pdf")});
    EXPECT_NE(wrong.ExitCode, 0) << wrong.Output;
}

// The row's Name becomes the test's suffix, so it must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Configurations, EncryptPrintTest, ::testing::ValuesIn(kPrintCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
