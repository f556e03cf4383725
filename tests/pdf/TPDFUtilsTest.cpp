/*
 * Pins down the exact text and bytes that the PDF helpers produce for numbers, units, hex, dates,
 * code-page lines, compressed streams and length fields. Conversions are mostly checked from
 * tables of input and expected text. The stream tests write to a memory stream and compare its
 * content, so line ends and padding count too. The number test replaces the global locale, which
 * the whole process shares, and has to put it back.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <locale>

#include "pdf/core/EPDFError.h"
#include "pdf/core/TPDFUtilsBytes.h"
#include "pdf/core/TPDFUtilsEncrypt.h"
#include "pdf/core/TPDFUtilsUnits.h"
#include "pdf/core/TPDFUtilsWrite.h"
#include "pdf/graphics/TPDFUtilsForms.h"
#include "platform/Stream.h"
#include "platform/Zlib.h"

using namespace pdf;

namespace {
// A global C++ locale with a comma decimal separator, for the length of a test.
struct TCommaNumpunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The string holds the number 3, not the digit: digits are grouped in threes, so a formatter
    // that obeyed this locale would write 1234567 as 1.234.567.
    std::string do_grouping() const override { return "\3"; }
};
}  // namespace

// ExtToStr rounds to five decimals and CanvasExtToStr to six. Trailing zeros are dropped, but one
// digit stays after the point: 12 gives 12.0, and 9.9999996 carries over to 10.0. NaN and infinity
// become 0.0, since PDF has no way to write them.
TEST(PDFNumbers, DictionaryAndCanvasPatterns) {
    struct {
        double value;
        const char* five;
        const char* six;
    } cases[] = {
        {595.0, "595.0", "595.0"},
        {841.8902184, "841.89022", "841.890218"},
        {0.5, "0.5", "0.5"},
        {-12.25, "-12.25", "-12.25"},
        {12, "12.0", "12.0"},
        {1.0 / 3, "0.33333", "0.333333"},
        {2.0 / 3, "0.66667", "0.666667"},
        {0.0078125, "0.00781", "0.007813"},   // a binary tie at the sixth decimal rounds away from zero
        {-0.0078125, "-0.00781", "-0.007813"},
        {9.9999996, "10.0", "10.0"},
        {-0.000001, "0.0", "-0.000001"},
        {-0.0000001, "0.0", "0.0"},           // never "-0.0"
        {-0.0, "0.0", "0.0"},
        {1234567.125, "1234567.125", "1234567.125"},  // no thousands separator
        {1e-300, "0.0", "0.0"},
        {std::numeric_limits<double>::quiet_NaN(), "0.0", "0.0"},
        {std::numeric_limits<double>::infinity(), "0.0", "0.0"},
    };
    // The locale object takes ownership of the facet, so the bare new needs no delete.
    std::locale saved = std::locale::global(std::locale(std::locale::classic(), new TCommaNumpunct));
    for (const auto& c : cases) {
        EXPECT_EQ(TPDFUtils::ExtToStr(c.value), c.five) << c.value;
        EXPECT_EQ(TPDFUtils::CanvasExtToStr(c.value), c.six) << c.value;
    }
    // A failed EXPECT does not leave the function, so the old locale comes back for later tests
    // even when a case above fails.
    std::locale::global(saved);
}

TEST(PDFUnits, MicronsPixelsAndPoints) {
    // The factor 0.0000393701 inches per micron is rounded, so 297000 microns give 841.89022
    // points and not the exact 841.88976. Positions elsewhere depend on the same factor.
    EXPECT_EQ(TPDFUtils::ExtToStr(TPDFUtils::MicronsToPoints(297000)), "841.89022");
    EXPECT_EQ(TPDFUtils::ExtToStr(TPDFUtils::MicronsToPoints(279400)), "792.00043");
    EXPECT_DOUBLE_EQ(TPDFUtils::MicronsToPoints(210000), 210000 * 0.0000393701 * 72);
    EXPECT_DOUBLE_EQ(TPDFUtils::PixelsToPoints(96, 96), 72.0);
    // The second argument is the resolution: 300 pixels at 600 per inch are half an inch, or 36
    // points.
    EXPECT_DOUBLE_EQ(TPDFUtils::PixelsToPoints(300, 600), 36.0);
    // Pixels count 96 to the inch, so points are multiplied by 96 / 72. The two values below give
    // exactly 0.5 and 1.5, real ties that show the rounding rule.
    EXPECT_EQ(TPDFUtils::PointsToPixels(72), 96);
    EXPECT_EQ(TPDFUtils::PointsToPixels(0.375), 0);   // 0.5 pixel: ties go to even
    EXPECT_EQ(TPDFUtils::PointsToPixels(1.125), 2);   // 1.5 pixels
    EXPECT_EQ(TPDFUtils::MicronsToPixels(25400), 96);
}

TEST(PDFText, HexAndByteHelpers) {
    EXPECT_EQ(TPDFUtils::StrToHex("Ab"), "4162");
    // In UTF-8 these two characters take five bytes, but in code page 1252 each is a single byte,
    // which gives four hex digits.
    EXPECT_EQ(TPDFUtils::StrToHex("ç€"), "e780");  // code-page bytes
    EXPECT_EQ(TPDFUtils::StrToHex(""), "");
    EXPECT_EQ(TPDFUtils::BytesToHex("\xAB\x01", true), "AB01");
    EXPECT_EQ(TPDFUtils::IntToByteChars(0x01020304u), "\x01\x02\x03\x04");
    // As a signed number this is -3648; its bits go out unchanged, highest byte first.
    EXPECT_EQ(TPDFUtils::IntToByteChars(0xFFFFF1C0u), "\xFF\xFF\xF1\xC0");
    EXPECT_EQ(TPDFUtils::ConvertBytesToChars("4162ff"), "Ab\xFF");
    // An odd number of digits and a character that is no hex digit both throw, so malformed input
    // never yields a shortened result.
    EXPECT_THROW(TPDFUtils::ConvertBytesToChars("416"), EPDFError);
    EXPECT_THROW(TPDFUtils::ConvertBytesToChars("4g"), EPDFError);
    EXPECT_EQ(TPDFUtils::GetKeyLength(kl40Bit), 40);
    EXPECT_EQ(TPDFUtils::GetKeyLength(kl128Bit), 128);
    // The plain and the boxed form share a character, and field types without a check mark give an
    // empty string.
    struct {
        TPDFFormFieldType type;
        const char* glyph;
    } checks[] = {{fftCheck, "4"}, {fftCheckInBox, "4"}, {fftX, "6"}, {fftXInBox, "6"},
                  {fftNone, ""},   {fftText, ""},      {fftSignature, ""}};
    for (const auto& c : checks) EXPECT_EQ(TPDFUtils::CheckCharacter(c.type), c.glyph);
}

TEST(PDFText, LinesEndInCrLfAndTextBecomesCodePageBytes) {
    platform::TMemoryStream s;
    TPDFUtils::WriteLine(s, "/Title (Olá)");
    TPDFUtils::WriteMem(s, "x");
    // This call takes bytes already in the code page and writes \xE1 as it stands, while WriteLine
    // above converts the UTF-8 letter to that same byte. WriteMem adds no line end, so x and this
    // byte share a line.
    TPDFUtils::WriteCP1252Line(s, "\xE1");
    TPDFUtils::WriteLine(s, std::string(300, 'a'));
    EXPECT_EQ(s.Data(), "/Title (Ol\xE1)\r\nx\xE1\r\n" + std::string(300, 'a') + "\r\n");
}

// The bias is the number of minutes to add to local time to reach UTC, so its sign is reversed in
// the text: 180 is written as -03, and -330, which is 5 * 60 + 30, as +05 and 30. Zero takes a
// plus sign.
TEST(PDFText, DatesWithTheStandardTimeZoneBias) {
    struct {
        int bias;
        const char* pdf;
        const char* xmp;
    } cases[] = {
        {180, "D:20240506143000-03'00", "2024-05-06T14:30:00-03:00"},
        {0, "D:20240506143000+00'00", "2024-05-06T14:30:00+00:00"},
        {-330, "D:20240506143000+05'30", "2024-05-06T14:30:00+05:30"},
        {-60, "D:20240506143000+01'00", "2024-05-06T14:30:00+01:00"},
        {210, "D:20240506143000-03'30", "2024-05-06T14:30:00-03:30"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TPDFUtils::PDFDateText(2024, 5, 6, 14, 30, 0, c.bias), c.pdf);
        EXPECT_EQ(TPDFUtils::XMPDateText(2024, 5, 6, 14, 30, 0, c.bias), c.xmp);
    }
    // The year is padded to four digits, which keeps the fields after it at fixed positions.
    EXPECT_EQ(TPDFUtils::PDFDateText(999, 1, 2, 3, 4, 5, 0), "D:09990102030405+00'00");
}

TEST(PDFStreams, CompressionLevelsAndTheLengthPlaceholder) {
    std::string content;
    for (int i = 0; i < 200; ++i) content += "BT /F1 10 Tf (abc) Tj ET\r\n";
    for (TCompressionLevel level : {clNone, clFastest, clDefault, clMax}) {
        platform::TMemoryStream s;
        s.Write(content);
        TPDFUtils::CompressStream(s, level);
        EXPECT_EQ(platform::ZlibDecompress(s.Data()), content);
        // Even clNone produces zlib format: 2 bytes of header, 5 for the block header and 4 of
        // checksum make 11. The 200 lines of 26 bytes are 5200 bytes and fit in one stored block,
        // which holds at most 65535.
        if (level == clNone) EXPECT_EQ(s.Size(), static_cast<std::int64_t>(content.size() + 11));  // stored block
        else EXPECT_LT(s.Size(), static_cast<std::int64_t>(content.size() / 4));
    }
    platform::TMemoryStream s;
    s.Write("<< /Length ");
    // Remembers where the number belongs, because a length is known only after the data behind it
    // has been written.
    auto at = TPDFUtils::WriteLengthPlaceholder(s);
    s.Write("rest");
    TPDFUtils::PatchLength(s, at, 1234);
    // The field is nine characters wide, so 1234 is followed by five spaces and nothing after it
    // moves.
    EXPECT_EQ(s.Data(), "<< /Length 1234     \r\nrest");
    // Patching moves back into the stream and must return to the end, or the next write would land
    // on top of existing data.
    EXPECT_EQ(s.Position(), s.Size());
    // Ten digits do not fit into the nine reserved characters, so the call throws.
    EXPECT_THROW(TPDFUtils::PatchLength(s, at, 1000000000), EPDFError);
}

TEST(PDFEncryptionCalls, DoNothingWhileTheKeyIsEmpty) {
    EXPECT_EQ(TPDFUtils::EncryptString("Olá", "", etRC4, kl40Bit, 0, 7), "Olá");
    platform::TMemoryStream s;
    s.Write("data");
    TPDFUtils::EncryptStream(s, "", etAES, kl128Bit, 0, 7);
    EXPECT_EQ(s.Data(), "data");
}
