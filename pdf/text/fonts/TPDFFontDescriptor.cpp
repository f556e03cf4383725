/*
 * Describes a font to the reader: its size, slant, stem weight and style flags, and which objects
 * hold its embedded program and CIDSet. Sizes come from the canvas of the shared FGlyphs, which
 * measures the font at its em, while the flags and the italic request come from the metrics stored
 * with the font. The owning font attaches the font file and CIDSet and sets the switches before
 * BuildObject runs, because each of them changes what is written.
 */
#include "pdf/text/fonts/TPDFFontDescriptor.h"

#include <algorithm>
#include <cmath>

#include "pdf/core/TPDFUtilsBytes.h"
#include "pdf/core/TPDFUtilsEncrypt.h"
#include "pdf/text/fonts/TPDFCIDSet.h"
#include "pdf/text/fonts/TPDFFontFile.h"
#include "pdf/text/fonts/TPDFFontGlyphs.h"
#include "pdf/text/fonts/TPDFUtilsFonts.h"
#include "platform/Stream.h"
#include "platform/fonts/TMeasuringCanvas.h"

namespace pdf {

TPDFFontDescriptor::TPDFFontDescriptor(const TPDFFontGlyphs& glyphs, std::string fontName,
                                       const platform::TTextMetric& textMetric)
    : FGlyphs(glyphs), FFontName(std::move(fontName)), FTextMetric(textMetric) {}

namespace {

// Slant of the italic the canvas simulates (its text matrix skew of 0.325).
const double kSimulatedItalicAngle = -std::atan(0.325) * 180.0 / 3.14159265358979323846;

// Whole degrees are written as integers, as a font's tables usually give them.
std::string AngleToStr(double degrees) {
    const double whole = std::round(degrees);
    if (std::abs(degrees - whole) < 1e-9) return std::to_string(static_cast<long>(whole));
    return TPDFObject::ExtToStr(degrees);
}

}  // namespace

// Clamping bounds the result: weight 0 counts as 1 and gives 50, and anything from 1000 up gives
// 287.
int TPDFFontDescriptor::StemV(int weight) {
    // The usual estimate of a dominant stem from the weight class: about 88
    // for a regular face, 166 for a bold one.
    const double w = std::clamp(weight, 1, 1000) / 65.0;
    return static_cast<int>(std::lround(50 + w * w));
}

// The outline metrics hold tenths of a degree, so -120 becomes -12. The simulated slant comes to
// about -18.004 and is rounded to one decimal, which AngleToStr then writes as -18.
double TPDFFontDescriptor::ItalicAngle(const platform::TMeasuringCanvas& em, const platform::TTextMetric& tm) {
    const double angle = em.GetOutlineTextMetrics().otmItalicAngle / 10.0;
    // An upright face that stands for an italic font: readers slant it as the
    // canvas would.
    if (angle == 0 && tm.tmItalic) return std::round(kSimulatedItalicAngle * 10) / 10;
    return angle;
}

// Uses the same glyph list the font file builds its subset from, so names and program agree as
// long as no characters are added in between. Needs an attached font file, which BuildObject
// checks.
std::string TPDFFontDescriptor::CharSetString() const {
    const std::vector<std::uint16_t> keep = FFontFile->CreateCompleteGlyphList();
    std::vector<std::string> names = FGlyphs.Canvas().GetGlyphNames(keep);
    // The glyph list can hold a glyph several times; sorting brings equal names together so that
    // unique can drop the repeats.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    std::string text;
    for (const std::string& name : names)
        if (!name.empty() && name != ".notdef") text += "/" + name;
    // Strings of an encrypted document are encrypted with their object's key.
    if (FEncryptionKey.empty()) return "(" + TPDFUtils::ProcessText(text) + ")";
    return "<" +
           TPDFUtils::BytesToHex(
               TPDFUtils::EncryptString(text, FEncryptionKey, FEncryptionType, FKeyLength, 0, FReferenceNumber)) +
           ">";
}

// Each style adds its own bit. An italic font of weight 700 with the low pitch bit set, no family
// bits and a non-symbol character set gives 32 + 64 + 262144 = 262240.
int TPDFFontDescriptor::Flags(const platform::TTextMetric& tm) {
    const bool symbol = tm.tmCharSet == TPDFUtils::kSymbolCharSet;
    int flags = 0;
    // In Windows text metrics a set low bit means variable pitch, so fixed pitch is the clear bit.
    if ((tm.tmPitchAndFamily & 1) == 0) flags += 1;
    if (tm.tmPitchAndFamily & 16) flags += 2;
    if (symbol) flags += 4;
    if (tm.tmPitchAndFamily & 64) flags += 8;
    if (!symbol) flags += 32;
    if (tm.tmItalic) flags += 64;
    if (tm.tmWeight >= kForceBoldWeight) flags += kForceBold;
    return flags;
}

void TPDFFontDescriptor::BuildObject(platform::TMemoryStream& s) {
    const platform::TTextMetric& em = FGlyphs.Canvas().GetTextMetrics();
    const std::string ascent = ExtToStr(em.tmAscent);
    // The metrics count the descent as a positive distance below the baseline; PDF wants a
    // negative coordinate.
    const std::string descent = ExtToStr(-em.tmDescent);

    WriteMSLine(s, std::to_string(FReferenceNumber) + " 0 obj");
    WriteMSLine(s, "<< /Type /FontDescriptor");
    WriteMSLine(s, "/FontName /" + FFontName);
    WriteMSLine(s, "/Ascent " + ascent);
    WriteMSLine(s, "/CapHeight " + ascent);
    WriteMSLine(s, "/Descent " + descent);
    // The character set is changed on a copy: Flags then reports symbolic (4) in place of
    // non-symbolic (32), and the stored metrics stay as they were.
    platform::TTextMetric flagged = FTextMetric;
    if (FSymbolic) flagged.tmCharSet = TPDFUtils::kSymbolCharSet;
    WriteMSLine(s, "/Flags " + std::to_string(Flags(flagged)));
    WriteMSLine(s, "/FontBBox [ " + ExtToStr(-250.0) + " " + descent + " " + ExtToStr(em.tmMaxCharWidth) + " " + ascent +
                       " ]");
    WriteMSLine(s, "/ItalicAngle " + AngleToStr(ItalicAngle(FGlyphs.Canvas(), FTextMetric)));
    WriteMSLine(s, "/StemV " + std::to_string(StemV(em.tmWeight)));
    if (FListGlyphNames && FFontFile) WriteMSLine(s, "/CharSet " + CharSetString());
    if (FFontFile) WriteMSLine(s, (FCff ? "/FontFile3 " : "/FontFile2 ") + FFontFile->Reference());
    if (FCIDSet) WriteMSLine(s, "/CIDSet " + FCIDSet->Reference());
    WriteMSLine(s, ">>");
    WriteMSLine(s, "endobj");
}

}  // namespace pdf
