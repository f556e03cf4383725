// Independent readers (qpdf, poppler) open the encrypted files of every
// configuration with the user and the owner password and find the text of
// the page, of a form XObject and of the information dictionary.
#include <gtest/gtest.h>

#include "EncryptTestPdf.h"
#include "pdf/core/TPDFUtilsBytes.h"
#include "support/TestSupport.h"
#include "support/TextParsing.h"

namespace {

using namespace encrypt_test;
using testing_support::RunCommand;
using testing_support::TJsonValue;

// The two enum values go into the settings; V, R, Bits and Method are what qpdf must read back
// from the finished file.
struct TConfig {
    const char* Name;
    TKeyLengthType KeyLength;
    TEncryptionType EncryptionType;
    int V, R, Bits;
    const char* Method;  // qpdf's name of the cipher
};

const TConfig kConfigs[] = {
    {"RC4_40", kl40Bit, etRC4, 1, 2, 40, "RC4"},
    {"RC4_128", kl128Bit, etRC4, 2, 3, 128, "RC4"},
    {"AES_128", kl128Bit, etAES, 4, 4, 128, "AESv2"},
};

// Both passwords are UTF-8 literals here. An empty string means that no password is set for that
// role.
struct TPasswords {
    const char* Name;
    const char* User;
    const char* Owner;
};

const TPasswords kPasswords[] = {
    {"NoPassword", "", ""},
    {"UserAndOwner", "leitor", "Dono#2024"},
    // Code-page characters in a password; the readers treat PDFDoc/Latin-1 bytes alike.
    {"Accented", "senhaé", "proprietárioç"},
};

// GoogleTest finds these overloads by argument-dependent lookup, so they must stay in the
// namespace of the two structs. Without them a failure message would show the structs as raw
// bytes.
void PrintTo(const TConfig& config, std::ostream* os) { *os << config.Name; }
void PrintTo(const TPasswords& passwords, std::ostream* os) { *os << passwords.Name; }

// Uses EXPECT because ASSERT cannot be used in a function that returns a value; after a failed run
// the output is still parsed. The --show-encryption-key option is what puts the key into the JSON.
TJsonValue QpdfEncryption(const std::string& file, const std::string& password) {
    auto r =
        RunCommand({"qpdf", "--json", "--json-key=encrypt", "--show-encryption-key", "--password=" + password, file});
    EXPECT_EQ(r.ExitCode, 0) << r.Output;
    // A recovered user password comes back as the file's code-page bytes.
    return TJsonValue::Parse(platform::FromAnsi(r.Output))["encrypt"];
}

class EncryptReaderTest : public ::testing::TestWithParam<std::tuple<TConfig, TPasswords>> {
protected:
    // Runs anew for every test and parameter pair, so tests share no file. The settings must be
    // complete before WriteTestPdf, which hands them to the encryption object at the start of
    // writing.
    void SetUp() override {
        const auto& [config, passwords] = GetParam();
        FTestPdf.Settings.SetEnabled(true);
        FTestPdf.Settings.SetKeyLength(config.KeyLength);
        FTestPdf.Settings.SetEncryptionType(config.EncryptionType);
        FTestPdf.Settings.SetUserPassword(passwords.User);
        FTestPdf.Settings.SetOwnerPassword(passwords.Owner);
        FFile = FDir.File("enc.pdf");
        FKeys = WriteTestPdf(FFile, FTestPdf);
    }

    // Decrypts with the password, checks the result and returns its text.
    std::string DecryptedText(const std::string& password) {
        std::string plain = FDir.File("plain.pdf");
        auto r = RunCommand({"qpdf", "--password=" + password, "--decrypt", FFile, plain});
        EXPECT_EQ(r.ExitCode, 0) << "password \"" << password << "\": " << r.Output;
        // The empty text makes the callers' searches fail too, instead of reading a file that qpdf
        // did not finish.
        if (r.ExitCode != 0) return {};
        EXPECT_PDF_VALID(plain);
        return testing_support::PdfToText(plain);
    }

    testing_support::TTempDir FDir;
    TTestPdf FTestPdf;
    std::string FFile;
    TTestPdfKeys FKeys;
};

TEST_P(EncryptReaderTest, OpensWithUserAndOwnerPasswordAndRefusesWrongOne) {
    const auto& [config, passwords] = GetParam();
    auto check = RunCommand({"qpdf", "--check", std::string("--password=") + passwords.User, FFile});
    EXPECT_EQ(check.ExitCode, 0) << check.Output;

    // With NoPassword both rounds use the empty string. In the other rows the owner round shows
    // that the owner password leads to the same readable content.
    for (const std::string password : {passwords.User, passwords.Owner}) {
        std::string text = DecryptedText(password);
        EXPECT_NE(text.find(FTestPdf.PageText), std::string::npos) << text;
        // The form's text sits in a different object from the page's text and is encrypted under
        // its own object number, so finding both checks the per-object keys.
        EXPECT_NE(text.find(FTestPdf.FormText), std::string::npos) << text;
    }

    // poppler decrypts on its own, strings included; it takes the password as
    // the bytes that were hashed (qpdf converts UTF-8 itself).
    const std::string userBytes = platform::ToAnsi(passwords.User);
    std::string text = testing_support::PdfToText(FFile, {"-upw", userBytes});
    EXPECT_NE(text.find(FTestPdf.PageText), std::string::npos) << text;
    EXPECT_NE(text.find(FTestPdf.FormText), std::string::npos) << text;
    auto info = RunCommand({"pdfinfo", "-upw", userBytes, FFile});
    EXPECT_EQ(info.ExitCode, 0) << info.Output;
    // The title is a string encrypted in the information dictionary, so this covers string
    // decryption, which the text searches above do not touch.
    EXPECT_NE(info.Output.find(FTestPdf.Title + "\n"), std::string::npos) << info.Output;
    EXPECT_NE(info.Output.find("Encrypted:       yes"), std::string::npos) << info.Output;

    // Refusal can be tested only when a user password exists; an empty one lets a reader in
    // without asking.
    if (*passwords.User != '\0') {
        auto wrong = RunCommand({"qpdf", "--password=errada", "--decrypt", FFile, FDir.File("wrong.pdf")});
        EXPECT_NE(wrong.ExitCode, 0) << wrong.Output;
        EXPECT_NE(wrong.Output.find("invalid password"), std::string::npos) << wrong.Output;
        auto none = RunCommand({"pdftotext", FFile, "-"});
        EXPECT_NE(none.ExitCode, 0) << none.Output;
    } else {
        // Empty passwords: the file opens without one.
        auto open = RunCommand({"qpdf", "--decrypt", FFile, FDir.File("open.pdf")});
        EXPECT_EQ(open.ExitCode, 0) << open.Output;
    }
}

// Compares the file's parameters and the derived key with what the writer recorded in FKeys. Both
// passwords must lead to the one document key.
TEST_P(EncryptReaderTest, ReaderSeesConfigurationAndComputesTheSameKey) {
    const auto& [config, passwords] = GetParam();
    for (const std::string password : {passwords.User, passwords.Owner}) {
        auto encrypt = QpdfEncryption(FFile, password);
        const TJsonValue p = encrypt["parameters"];
        EXPECT_EQ(p["V"].Int(), config.V);
        EXPECT_EQ(p["R"].Int(), config.R);
        EXPECT_EQ(p["bits"].Int(), config.Bits);
        EXPECT_EQ(p["P"].Int(), -4);  // everything allowed: 4294967292 as a signed 32-bit value
        EXPECT_EQ(p["stringmethod"].String(), config.Method);
        EXPECT_EQ(p["streammethod"].String(), config.Method);
        EXPECT_EQ(p["key"].String(), TPDFUtils::BytesToHex(FKeys.DocumentKey));
        // A hex digit holds 4 bits, so a 40-bit key prints as 10 digits and a 128-bit key as 32.
        // This catches a key of the wrong length even if both sides agree on it.
        EXPECT_EQ(p["key"].String().size(), config.Bits / 4u);
    }
    auto show = RunCommand({"qpdf", "--show-encryption", std::string("--password=") + passwords.Owner, FFile});
    EXPECT_NE(show.Output.find("R = " + std::to_string(config.R) + "\n"), std::string::npos) << show.Output;
    EXPECT_NE(show.Output.find("P = -4\n"), std::string::npos) << show.Output;
    // From O and the owner password qpdf recovers the user password.
    EXPECT_NE(show.Output.find("User password = " + platform::ToAnsi(passwords.User) + "\n"), std::string::npos)
        << show.Output;
    // In the rows that reach this point the two passwords differ, so the owner password must match
    // as owner and not as user. With both empty the roles could not be told apart.
    if (*passwords.Owner != '\0') {
        auto owner = QpdfEncryption(FFile, passwords.Owner);
        EXPECT_TRUE(owner["ownerpasswordmatched"].Bool());
        EXPECT_FALSE(owner["userpasswordmatched"].Bool());
        EXPECT_EQ(owner["recovereduserpassword"].String(), passwords.User);
    }
}

// Joins the two names, for example RC4_40_NoPassword.
std::string ParamName(const ::testing::TestParamInfo<std::tuple<TConfig, TPasswords>>& info) {
    return std::string(std::get<0>(info.param).Name) + "_" + std::get<1>(info.param).Name;
}

// Three configurations times three password pairs give nine instances of each test in the fixture.
INSTANTIATE_TEST_SUITE_P(Configurations, EncryptReaderTest,
                         ::testing::Combine(::testing::ValuesIn(kConfigs), ::testing::ValuesIn(kPasswords)), ParamName);

// Permissions as qpdf reads them from /P, for each configuration.
TEST(EncryptPermissionsTest, PrintingOnlyIsWhatTheReaderAllows) {
    // A plain loop replaces parameters here, and SCOPED_TRACE adds the configuration's name to any
    // failure inside it.
    for (const auto& config : kConfigs) {
        SCOPED_TRACE(config.Name);
        testing_support::TTempDir dir;
        TTestPdf testPdf;
        auto& s = testPdf.Settings;
        s.SetEnabled(true);
        s.SetKeyLength(config.KeyLength);
        s.SetEncryptionType(config.EncryptionType);
        s.SetUserPassword("leitor");
        s.SetOwnerPassword("dono");
        s.SetAllowCopy(false);
        s.SetAllowInteract(false);
        s.SetAllowModify(false);
        s.SetAllowExtract(false);
        s.SetAllowAssemble(false);
        s.SetAllowQualityPrint(false);
        WriteTestPdf(dir.File("p.pdf"), testPdf);
        auto encrypt = QpdfEncryption(dir.File("p.pdf"), "leitor");
        // As a signed value this is -3644, which is -4 less 8, 16, 32, 512, 1024 and 2048: six
        // permission bits cleared for the six switches turned off. The print bit, value 4, and bit
        // 9, value 256, stay set.
        EXPECT_EQ(encrypt["parameters"]["P"].Int(), static_cast<std::int32_t>(4294963652u));
        const TJsonValue c = encrypt["capabilities"];
        EXPECT_TRUE(c["printlow"].Bool());
        EXPECT_FALSE(c["extract"].Bool());
        EXPECT_FALSE(c["modifyother"].Bool());
        EXPECT_FALSE(c["modifyannotations"].Bool());
        EXPECT_FALSE(c["modifyassembly"].Bool());
        // Revision 2 defines no separate bits for form filling, accessibility or high-quality
        // printing, so qpdf's answers for RC4_40 follow the older, coarser bits and are not
        // checked.
        if (config.R >= 3) {
            EXPECT_TRUE(c["modifyforms"].Bool());  // bit 9 is always granted
            EXPECT_FALSE(c["printhigh"].Bool());
            EXPECT_FALSE(c["accessibility"].Bool());
        }
        // The /P value is part of the key computation, so readable text also shows that the
        // restricted value was hashed just as it was written.
        EXPECT_NE(testing_support::PdfToText(dir.File("p.pdf"), {"-upw", "leitor"}).find(testPdf.PageText),
                  std::string::npos);
    }
}

// Quality printing without printing: no reader may print at all.
TEST(EncryptPermissionsTest, QualityPrintingWithoutPrintingAllowsNoPrinting) {
    for (const auto& config : kConfigs) {
        SCOPED_TRACE(config.Name);
        testing_support::TTempDir dir;
        TTestPdf testPdf;
        auto& s = testPdf.Settings;
        s.SetEnabled(true);
        s.SetKeyLength(config.KeyLength);
        s.SetEncryptionType(config.EncryptionType);
        s.SetUserPassword("leitor");
        s.SetOwnerPassword("dono");
        s.SetAllowPrint(false);
        s.SetAllowQualityPrint(true);
        // The remaining permissions keep their defaults, which is why extraction is expected to be
        // allowed below.
        WriteTestPdf(dir.File("p.pdf"), testPdf);
        auto encrypt = QpdfEncryption(dir.File("p.pdf"), "leitor");
        const TJsonValue c = encrypt["capabilities"];
        // The low-resolution bit governs printing as a whole, so granting quality alone must leave
        // both answers false.
        EXPECT_FALSE(c["printlow"].Bool());
        EXPECT_FALSE(c["printhigh"].Bool());
        EXPECT_TRUE(c["extract"].Bool());
        auto info = RunCommand({"pdfinfo", "-upw", "leitor", dir.File("p.pdf")});
        EXPECT_NE(info.Output.find("print:no"), std::string::npos) << info.Output;
    }
}

}  // namespace
