// Known answers for the key derivation: with a fixed file identifier, fixed
// passwords and permissions, O, U and the document key are fixed values. The
// expected values come from qpdf, an independent implementation, run here:
// it re-encrypts our decrypted file (keeping the first /ID element, which
// the algorithms hash) with the same passwords and permissions, and reports
// the document key it derives from the password.
#include <gtest/gtest.h>

#include "EncryptTestPdf.h"
#include "pdf/core/TPDFUtilsBytes.h"
#include "support/TestSupport.h"
#include "support/TextParsing.h"

namespace {

using namespace encrypt_test;
using testing_support::RunCommand;
using testing_support::TJsonValue;

struct TKnownCase {
    const char* Name;
    TKeyLengthType KeyLength;
    TEncryptionType EncryptionType;
    bool Restricted;  // no copying, no modifying
    std::vector<std::string> QpdfArgs;
};

const TKnownCase kCases[] = {
    {"RC4_40", kl40Bit, etRC4, false, {"40"}},
    {"RC4_40_Restricted", kl40Bit, etRC4, true, {"40", "--extract=n", "--modify=n"}},
    {"RC4_128", kl128Bit, etRC4, false, {"128", "--use-aes=n"}},
    {"RC4_128_Restricted", kl128Bit, etRC4, true, {"128", "--use-aes=n", "--extract=n", "--modify-other=n"}},
    {"AES_128", kl128Bit, etAES, false, {"128", "--use-aes=y"}},
    {"AES_128_Restricted", kl128Bit, etAES, true, {"128", "--use-aes=y", "--extract=n", "--modify-other=n"}},
};

const char kUser[] = "usuario";
const char kOwner[] = "dono-do-arquivo";

// qpdf's view of a file: its encryption dictionary, first /ID and key.
struct TQpdfView {
    std::string O, U, ID0, Key;
    long long P = 0;
    int R = 0;
};

// qpdf's JSON strings: "b:" and hexadecimal bytes, or "u:" and printable text.
std::string Binary(const TJsonValue& value) {
    std::string text = value.String();
    if (text.rfind("u:", 0) == 0) return platform::ToAnsi(text.substr(2));
    EXPECT_EQ(text.rfind("b:", 0), 0u) << text;
    return TPDFUtils::ConvertBytesToChars(text.substr(2));
}

TQpdfView ReadWithQpdf(const std::string& file) {
    auto r = RunCommand({"qpdf", "--json", "--json-key=qpdf", "--json-key=encrypt", "--show-encryption-key",
                         std::string("--password=") + kUser, file});
    EXPECT_EQ(r.ExitCode, 0) << r.Output;
    const TJsonValue json = TJsonValue::Parse(r.Output);
    const TJsonValue objects = json["qpdf"][1];
    const TJsonValue trailer = objects["trailer"]["value"];
    const TJsonValue dict = objects["obj:" + trailer["/Encrypt"].String()]["value"];
    TQpdfView view;
    view.O = Binary(dict["/O"]);
    view.U = Binary(dict["/U"]);
    view.P = dict["/P"].Int();
    view.R = static_cast<int>(dict["/R"].Int());
    view.ID0 = Binary(trailer["/ID"][0]);
    view.Key = TPDFUtils::ConvertBytesToChars(json["encrypt"]["parameters"]["key"].String());
    return view;
}

class EncryptKnownAnswerTest : public ::testing::TestWithParam<TKnownCase> {};

TEST_P(EncryptKnownAnswerTest, KeysMatchAnIndependentImplementation) {
    const TKnownCase& c = GetParam();
    SCOPED_TRACE(c.Name);
    testing_support::TTempDir dir;
    TTestPdf testPdf;
    auto& s = testPdf.Settings;
    s.SetEnabled(true);
    s.SetKeyLength(c.KeyLength);
    s.SetEncryptionType(c.EncryptionType);
    s.SetUserPassword(kUser);
    s.SetOwnerPassword(kOwner);
    s.SetAllowCopy(!c.Restricted);
    s.SetAllowModify(!c.Restricted);

    const std::string ours = dir.File("ours.pdf");
    TTestPdfKeys keys = WriteTestPdf(ours, testPdf);
    // Fixed inputs give fixed values: a second file has the same ones.
    TTestPdfKeys again = WriteTestPdf(dir.File("again.pdf"), testPdf);
    EXPECT_EQ(again.OwnerKey, keys.OwnerKey);
    EXPECT_EQ(again.UserKey, keys.UserKey);
    EXPECT_EQ(again.DocumentKey, keys.DocumentKey);

    const std::string plain = dir.File("plain.pdf");
    auto decrypt = RunCommand({"qpdf", std::string("--password=") + kUser, "--decrypt", ours, plain});
    ASSERT_EQ(decrypt.ExitCode, 0) << decrypt.Output;
    EXPECT_PDF_VALID(plain);
    std::vector<std::string> argv{"qpdf", "--allow-weak-crypto", "--encrypt", kUser, kOwner};
    argv.insert(argv.end(), c.QpdfArgs.begin(), c.QpdfArgs.end());
    const std::string theirs = dir.File("theirs.pdf");
    argv.insert(argv.end(), {"--", plain, theirs});
    auto encrypt = RunCommand(argv);
    ASSERT_EQ(encrypt.ExitCode, 0) << encrypt.Output;

    TQpdfView expected = ReadWithQpdf(theirs);
    TQpdfView actual = ReadWithQpdf(ours);
    ASSERT_EQ(expected.ID0, testPdf.FileID);  // the same identifier went into both
    EXPECT_EQ(actual.R, expected.R);
    // The same 32 bits: qpdf writes P signed, this writer unsigned.
    const long long p = c.Restricted ? 4294967292LL - 8 - 16 : 4294967292LL;
    EXPECT_EQ(actual.P, p);
    EXPECT_EQ(static_cast<std::uint32_t>(expected.P), p);
    EXPECT_EQ(TPDFUtils::BytesToHex(keys.OwnerKey), TPDFUtils::BytesToHex(expected.O));
    EXPECT_EQ(TPDFUtils::BytesToHex(keys.DocumentKey), TPDFUtils::BytesToHex(expected.Key));
    EXPECT_EQ(TPDFUtils::BytesToHex(actual.Key), TPDFUtils::BytesToHex(expected.Key));
    // Revisions 3 and 4 fix only the first 16 bytes of U; the rest is free padding.
    const std::size_t significant = expected.R == 2 ? 32 : 16;
    EXPECT_EQ(TPDFUtils::BytesToHex(keys.UserKey.substr(0, significant)),
              TPDFUtils::BytesToHex(expected.U.substr(0, significant)));
    EXPECT_EQ(keys.UserKey, actual.U);
    EXPECT_EQ(keys.OwnerKey, actual.O);
}

INSTANTIATE_TEST_SUITE_P(Configurations, EncryptKnownAnswerTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
