// The objects of one font: their exact lines, numbers and order in the file.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "pdf/core/TPDFSettings.h"
#include "pdf/core/TPDFXref.h"
#include "pdf/text/TPDFFontResolver.h"
#include "pdf/text/fonts/TPDFCIDSet.h"
#include "pdf/text/fonts/TPDFEncoding.h"
#include "pdf/text/fonts/TPDFFont.h"
#include "pdf/text/fonts/TPDFFontDescriptor.h"
#include "pdf/text/fonts/TPDFFontFile.h"
#include "pdf/text/fonts/TPDFFontWidths.h"
#include "pdf/text/fonts/TPDFToUnicode.h"
#include "platform/Stream.h"
#include "platform/fonts/TMeasuringCanvas.h"
#include "support/FontTables.h"
#include "support/PdfObjects.h"

using namespace pdf;
using testing_support::CrLfLines;
using testing_support::PdfObjectText;
using Lines = std::vector<std::string>;

namespace {

const char* const kLiberationSansBold = "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf";

TFont Font(const std::string& name, TFontStyles style = {}) {
    TFont f;
    f.Name = name;
    f.Style = style;
    return f;
}

// A job's object table writing into memory, with a few objects before the
// fonts so that numbers are not trivially 1.
class FontObjects : public ::testing::Test {
protected:
    // Embedding is switched off here, so a test that needs a font file or a subset sets its own
    // options before it calls Use.
    FontObjects() {
        FSettings.SetEmbedFontOptions({});
        FXref.SetOutputStream(&FOut);
    }

    // Follows the order of a job: resolve the font for the text, register it, then record the
    // characters under the resolved raw name. A second call with the same font adds its text to
    // the font already registered, which the tests of composite fonts rely on.
    TPDFFont* Use(TFont font, const std::string& text) {
        TPDFResolvedFont r = FResolver.ResolveFont(font, text, FSettings, FXref, FCanvas);
        TPDFFont* pdfFont = FResolver.RegisterFont(font, r, FSettings, FXref);
        FXref.PDFFontManager().AddCharacters(r.RawFontName, text);
        return pdfFont;
    }
    // What the device does at job end.
    std::string SaveFonts() {
        auto& fonts = FXref.PDFFontManager();
        // Each font is told the position the stream has reached, because that becomes its offset.
        // The position must be read anew for every font, after the one before has been written.
        for (int i = 0; i < fonts.GetPDFFontCount(); ++i) fonts.GetPDFFontForIndex(i)->SaveFont(FOut.Position());
        return FOut.Data();
    }
    // Gives an object's lines without their CRLF, from "n 0 obj" to "endobj". It reads the output
    // stream, so SaveFonts has to run first.
    Lines Object(int n) { return CrLfLines(PdfObjectText(FOut.Data(), n)); }

    // Declared before FXref, which is given its address, so that the stream is destroyed after the
    // table that points to it.
    platform::TMemoryStream FOut;
    TPDFSettings FSettings;
    TPDFXref FXref;
    platform::TMeasuringCanvas FCanvas;
    TPDFFontResolver FResolver;
};

// Scales font units to an em of 1000, rounds to a whole number and adds the ".0" with which the
// descriptor and the simple widths are written. For example 1466 units of 2048 are 715.8, written
// as "716.0".
std::string Em(int fontUnits, int unitsPerEm) {
    return std::to_string(static_cast<int>(std::lround(fontUnits * 1000.0 / unitsPerEm))) + ".0";
}

}  // namespace

TEST_F(FontObjects, ArialBoldUnderAnsiIsANonEmbeddedTrueTypeFont) {
    TPDFFont* font = Use(Font("Arial", {fsBold}), "AB");
    const int n = font->ReferenceNumber();
    // Object numbers start at 1, so the count equals the highest number: the font is n and three
    // more objects follow it.
    ASSERT_EQ(FXref.GetPDFObjectCount(), n + 3);
    // Indices start at 0 and numbers at 1, so index n is object n + 1, the encoding.
    EXPECT_NE(dynamic_cast<TPDFEncoding*>(FXref.GetPDFObjectForIndex(n)), nullptr);
    EXPECT_NE(dynamic_cast<TPDFFontDescriptor*>(FXref.GetPDFObjectForIndex(n + 1)), nullptr);
    EXPECT_NE(dynamic_cast<TPDFFontWidths*>(FXref.GetPDFObjectForIndex(n + 2)), nullptr);
    SaveFonts();

    auto N = [&](int k) { return std::to_string(n + k); };
    EXPECT_EQ(Object(n), (Lines{N(0) + " 0 obj", "<< /Type /Font", "/Subtype /TrueType", "/Name /Arial,Bold",
                                "/BaseFont /Arial,Bold", "/FirstChar 30", "/LastChar 255",
                                "/FontDescriptor " + N(2) + " 0 R", "/Widths " + N(3) + " 0 R",
                                "/Encoding " + N(1) + " 0 R", ">>", "endobj"}));
    EXPECT_EQ(Object(n + 1),
              (Lines{N(1) + " 0 obj", "<< /Type /Encoding", "/BaseEncoding /WinAnsiEncoding", ">>", "endobj"}));

    // Descriptor values per 1000-unit em, read from the font file itself.
    // The stem follows the weight class (700: 50 + (700 / 65)^2), bold forces
    // bold (flag 262144), the upright face has no slant.
    testing_support::TSfntTables t(platform::ReadFileBytes(kLiberationSansBold));
    const int upm = t.UnitsPerEm();
    // The weight class is the 16-bit value at offset 4 of the OS/2 table. The check ties the
    // literal /StemV 166 below to the installed font: (700 / 65)^2 is 115.98, plus 50 and rounded
    // gives 166.
    ASSERT_EQ(t.U16(t.Offset("OS/2") + 4), 700);
    // The file stores the descent as a positive distance below the baseline, while the descriptor
    // wants it negative, hence the sign put in front.
    const std::string ascent = Em(t.WinAscent(), upm), descent = "-" + Em(t.WinDescent(), upm);
    // The cap height repeats the ascent. The box starts at a fixed -250, its right edge is the
    // width xMax - xMin and not xMax itself, and its lower and upper edges are the descent and the
    // ascent. The flags are 32 (nonsymbolic) plus 262144.
    EXPECT_EQ(Object(n + 2),
              (Lines{N(2) + " 0 obj", "<< /Type /FontDescriptor", "/FontName /Arial,Bold", "/Ascent " + ascent,
                     "/CapHeight " + ascent, "/Descent " + descent, "/Flags 262176",
                     "/FontBBox [ -250.0 " + descent + " " + Em(t.XMax() - t.XMin(), upm) + " " + ascent + " ]",
                     "/ItalicAngle 0", "/StemV 166", ">>", "endobj"}));

    Lines widths = Object(n + 3);
    // All values stand on one line between the brackets, which makes five lines with the object's
    // first and last. The indexed reads below need this count.
    ASSERT_EQ(widths.size(), 5u);
    EXPECT_EQ(widths[1], "[");
    EXPECT_EQ(widths[3], "]");
    std::vector<std::string> values;
    // Splits the line at its spaces. Every value, the last one included, is followed by one space,
    // so the step past the last space lands on the end of the line and stops the loop.
    for (std::size_t at = 0; at < widths[2].size();) {
        std::size_t space = widths[2].find(' ', at);
        values.push_back(widths[2].substr(at, space - at));
        at = space + 1;
    }
    ASSERT_EQ(values.size(), 226u);  // codes 30..255
    // The array starts at code 30, so a code's width is at code - 30: A (65) is at 35, and the
    // euro sign, 0x80 or 128 in WinAnsi, is at 98.
    EXPECT_EQ(values[65 - 30], Em(t.Advance(t.Glyph(U'A')), upm));
    EXPECT_EQ(values[0xE7 - 30], Em(t.Advance(t.Glyph(U'ç')), upm));  // WinAnsi 0xE7
    EXPECT_EQ(values[0x80 - 30], Em(t.Advance(t.Glyph(U'€')), upm));
}

TEST_F(FontObjects, CourierBoldObliqueIsAStandardFontWithAnEncodingAndNoDescriptor) {
    TPDFFont* font = Use(Font("Courier", {fsBold, fsItalic}), "x");
    const int n = font->ReferenceNumber();
    // Just the font and its encoding: a reader has the metrics of a standard font itself, so no
    // descriptor or widths are written.
    EXPECT_EQ(FXref.GetPDFObjectCount(), n + 1);
    SaveFonts();
    EXPECT_EQ(Object(n), (Lines{std::to_string(n) + " 0 obj", "<< /Type /Font", "/Subtype /Type1",
                                "/Name /Courier-BoldOblique", "/BaseFont /Courier-BoldOblique",
                                "/Encoding " + std::to_string(n + 1) + " 0 R", ">>", "endobj"}));
    EXPECT_EQ(Object(n + 1).size(), 5u);
}

TEST_F(FontObjects, EmbeddedTrueTypeFontAddsItsFontFile) {
    // Without efUseSubset the whole file is embedded, which is why /Length1 below can be compared
    // with the size of the file on disk.
    FSettings.SetEmbedFontOptions({efAllFonts});
    TPDFFont* font = Use(Font("DejaVu Sans"), "AB");
    const int n = font->ReferenceNumber();
    ASSERT_EQ(FXref.GetPDFObjectCount(), n + 4);
    EXPECT_NE(dynamic_cast<TPDFFontFile*>(FXref.GetPDFObjectForIndex(n + 3)), nullptr);
    SaveFonts();
    Lines descriptor = Object(n + 2);
    // The last two lines of the object are ">>" and "endobj", so the third from the end is the
    // last entry of the dictionary.
    EXPECT_EQ(descriptor[descriptor.size() - 3], "/FontFile2 " + std::to_string(n + 4) + " 0 R");
    EXPECT_EQ(descriptor[6], "/Flags 32");
    Lines file = Object(n + 4);
    ASSERT_GE(file.size(), 6u);
    EXPECT_EQ(file[1], "<< /Filter /FlateDecode");
    // /Length1 is the size before compression, so it equals the font file's size although the
    // stream is deflated.
    EXPECT_EQ(file[3], "/Length1 " + std::to_string(platform::ReadFileBytes(
                                          "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf").size()));
}

TEST_F(FontObjects, CompositeFontObjectsAreNumberedFromTheType0Dictionary) {
    FSettings.SetFontEncoding(feUnicode);
    FSettings.SetEmbedFontOptions({efUseSubset});
    TPDFFont* font = Use(Font("DejaVu Sans"), "AB");
    const int n = font->ReferenceNumber();
    // Seven objects, n to n + 6. The numbers are given at registration and differ from the order
    // of saving, which is checked at the end of this test.
    ASSERT_EQ(FXref.GetPDFObjectCount(), n + 6);
    EXPECT_EQ(font->ToUnicode()->ReferenceNumber(), n + 1);
    EXPECT_EQ(font->CIDFont()->ReferenceNumber(), n + 2);
    EXPECT_EQ(font->CIDFont()->FontType(), pfCID);
    EXPECT_EQ(font->FontDescriptor()->ReferenceNumber(), n + 3);
    EXPECT_EQ(font->FontWidths()->ReferenceNumber(), n + 4);
    EXPECT_EQ(font->FontDescriptor()->FontFile()->ReferenceNumber(), n + 5);
    EXPECT_EQ(font->FontDescriptor()->CIDSet()->ReferenceNumber(), n + 6);
    EXPECT_EQ(FXref.PDFFontManager().GetPDFFontCount(), 1);  // the descendant is not registered
    const std::string pdf = SaveFonts();

    const std::string name = font->FontName();
    // The six random letters cannot be predicted, so the check starts at the plus sign and the
    // rest of the test uses the name as it is.
    ASSERT_EQ(name.substr(6), "+DejaVuSans");
    auto N = [&](int k) { return std::to_string(n + k); };
    // The Type 0 dictionary adds the character set to the name; the descendant font has the bare
    // name with its prefix.
    EXPECT_EQ(Object(n), (Lines{N(0) + " 0 obj", "<< /Type /Font", "/Subtype /Type0",
                                "/BaseFont /" + name + "-WinCharSetFFFF", "/Encoding /Identity-H",
                                "/DescendantFonts [" + N(2) + " 0 R]", "/ToUnicode " + N(1) + " 0 R", ">>",
                                "endobj"}));
    EXPECT_EQ(Object(n + 2),
              (Lines{N(2) + " 0 obj", "<< /Type /Font", "/Subtype /CIDFontType2", "/BaseFont /" + name,
                     "/CIDSystemInfo <<", "/Registry (Adobe)", "/Ordering (WinCharSetFFFF)", "/Supplement 0 >>",
                     "/FontDescriptor " + N(3) + " 0 R", "/W " + N(4) + " 0 R", "/DW 1000", "/CIDToGIDMap /Identity",
                     ">>", "endobj"}));
    Lines descriptor = Object(n + 3);
    EXPECT_EQ(descriptor[descriptor.size() - 4], "/FontFile2 " + N(5) + " 0 R");
    EXPECT_EQ(descriptor[descriptor.size() - 3], "/CIDSet " + N(6) + " 0 R");

    testing_support::TSfntTables t(platform::ReadFileBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    // In /W an entry is "glyph [width]" with a whole number, unlike the simple font's widths,
    // which end in ".0".
    auto W = [&](char32_t c) {
        const long width = std::lround(t.Advance(t.Glyph(c)) * 1000.0 / t.UnitsPerEm());
        return std::to_string(t.Glyph(c)) + " [" + std::to_string(width) + "]";
    };
    EXPECT_EQ(PdfObjectText(pdf, n + 4), N(4) + " 0 obj\r\n[ " + W(U'A') + "\r\n" + W(U'B') + "\r\n]\r\nendobj\r\n");

    // Saved in the order dictionary, ToUnicode, descendant, descriptor, font file, CIDSet, widths;
    // every offset points at its own " 0 obj" line.
    std::int64_t last = -1;
    for (int k : {0, 1, 2, 3, 5, 6, 4}) {
        const TPDFObject* object = FXref.GetPDFObjectForIndex(n + k - 1);
        EXPECT_GT(object->Offset(), last) << k;
        last = object->Offset();
        // The six characters added to the length are those of " 0 obj", so exactly the object's
        // opening words are compared.
        EXPECT_EQ(pdf.compare(static_cast<std::size_t>(object->Offset()), N(k).size() + 6, N(k) + " 0 obj"), 0) << k;
    }
}

TEST_F(FontObjects, CompositeFontObjectsReadOneLayoutOfTheCharacters) {
    FSettings.SetFontEncoding(feUnicode);
    FSettings.SetEmbedFontOptions({efUseSubset});
    Use(Font("DejaVu Sans"), "Zb a");
    // The same font is used again, so this pointer stands for the characters of both calls.
    TPDFFont* font = Use(Font("DejaVu Sans"), "שלום");
    const std::string pdf = SaveFonts();

    testing_support::TSfntTables t(platform::ReadFileBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    auto G = [&](char32_t c) { return t.Glyph(c); };
    // The map follows the characters as first used, the shaped entry in visual order.
    std::vector<std::uint16_t> mapped;
    for (const std::string& line : CrLfLines(testing_support::PdfStreamData(pdf, font->ToUnicode()->ReferenceNumber())))
        if (line.size() > 12 && line[0] == '<') mapped.push_back(static_cast<std::uint16_t>(std::stoi(line.substr(1, 4), nullptr, 16)));
    // The space glyph appears twice: once from the Latin text, and once from the space shaped
    // after the Hebrew entry. Entries are not merged by glyph.
    EXPECT_EQ(mapped, (std::vector<std::uint16_t>{G(U'Z'), G(U'b'), G(U' '), G(U'a'), G(U'ם'), G(U'ו'), G(U'ל'),
                                                  G(U'ש'), G(U' ')}));
    // The widths follow the sorted characters.
    std::vector<std::uint16_t> widths;
    for (const std::string& line : Object(font->FontWidths()->ReferenceNumber()))
        if (line.find(" [") != std::string::npos) widths.push_back(static_cast<std::uint16_t>(std::stoi(line.substr(line[0] == '[' ? 2 : 0))));
    EXPECT_EQ(widths, (std::vector<std::uint16_t>{G(U' '), G(U'Z'), G(U'a'), G(U'b'), G(U'ם'), G(U'ו'), G(U'ל'),
                                                  G(U'ש'), G(U' ')}));
    // The CIDSet and the subset hold exactly those glyphs (and the subset its glyph 0).
    const std::string bits = testing_support::PdfStreamData(pdf, font->FontDescriptor()->CIDSet()->ReferenceNumber());
    const std::set<std::uint16_t> used(widths.begin(), widths.end());
    // The highest bit of a byte stands for its lowest glyph: glyph 10 is in byte 1, two places
    // from the top, so the shift is 5. Every bit is checked, so padding and unused glyphs must be
    // 0.
    for (std::size_t g = 0; g < bits.size() * 8; ++g)
        EXPECT_EQ((static_cast<unsigned char>(bits[g / 8]) >> (7 - g % 8)) & 1, used.count(static_cast<std::uint16_t>(g)))
            << "glyph " << g;
    testing_support::TSfntTables subset(
        testing_support::PdfStreamData(pdf, font->FontDescriptor()->FontFile()->ReferenceNumber()));
    // Glyph 0 is left out because the subset holds it whether used or not. The space is skipped
    // because it has no outline: its length is 0 even though it is used.
    for (std::uint16_t g = 1; g < subset.NumGlyphs(); ++g)
        if (g != G(U' ')) {
            EXPECT_EQ(subset.GlyphLength(g) > 0, used.count(g) == 1) << "glyph " << g;
        }
}

TEST_F(FontObjects, CompositeFontWithoutCharactersStillHasCompleteWidths) {
    FSettings.SetFontEncoding(feUnicode);
    TFont font = Font("DejaVu Sans");
    // Calls the resolver directly instead of Use, so that no characters are ever recorded for the
    // font. The widths must still be a complete, empty array, since the descendant font refers to
    // it.
    TPDFResolvedFont r = FResolver.ResolveFont(font, "", FSettings, FXref, FCanvas);
    TPDFFont* pdfFont = FResolver.RegisterFont(font, r, FSettings, FXref);
    SaveFonts();
    EXPECT_EQ(PdfObjectText(FOut.Data(), pdfFont->FontWidths()->ReferenceNumber()),
              std::to_string(pdfFont->FontWidths()->ReferenceNumber()) + " 0 obj\r\n[ ]\r\nendobj\r\n");
}

TEST(FontDescriptorFlags, FromPitchFamilyCharacterSetItalicAndWeight) {
    // The low bit of the pitch byte means variable pitch when set, so 0x34, where it is clear,
    // gets the fixed flag 1. A row's flags are a sum: 35 is 32 + 2 + 1, 98 is 64 + 32 + 2, and
    // 262242 is 98 plus the bold flag. Character set 2 gives 4 in place of 32.
    struct {
        std::uint8_t pitchAndFamily, charSet, italic;
        int weight, flags;
    } cases[] = {
        {0x21, 0, 0, 400, 32},        // variable pitch, swiss
        {0x30 | 0x04, 0, 0, 400, 35}, // fixed pitch, modern (serif bit)
        {0x11, 0, 255, 400, 98},      // roman, italic
        {0x51, 2, 0, 400, 14},        // decorative, symbol
        {0x41, 0, 0, 400, 40},        // script
        {0x21, 0, 0, 599, 32},        // semi-bold is not forced bold
        {0x21, 0, 0, 600, 262176},    // bold and heavier are
        {0x11, 0, 255, 900, 262242},
    };
    for (const auto& c : cases) {
        platform::TTextMetric tm;
        tm.tmPitchAndFamily = c.pitchAndFamily;
        tm.tmCharSet = c.charSet;
        tm.tmItalic = c.italic;
        tm.tmWeight = c.weight;
        EXPECT_EQ(TPDFFontDescriptor::Flags(tm), c.flags) << int(c.pitchAndFamily) << " " << c.weight;
    }
}

TEST(FontDescriptorStem, GrowsWithTheWeightClass) {
    // The stem is 50 + (weight / 65)^2, rounded and not cut off: 400 gives 87.87 and so 88, 900
    // gives 241.7 and so 242.
    const std::pair<int, int> cases[] = {{100, 52}, {400, 88}, {700, 166}, {900, 242}};
    for (const auto& [weight, stem] : cases) EXPECT_EQ(TPDFFontDescriptor::StemV(weight), stem) << weight;
}
