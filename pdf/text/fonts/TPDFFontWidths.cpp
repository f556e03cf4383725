/*
 * Writes a font's widths as a numbered PDF array object. BuildObject chooses the form: a pfType0
 * font gets one line per glyph, other types a plain list for the codes from tmFirstChar to
 * tmLastChar. Both measure on the shared canvas of the glyph object, whose em is 1000 pixels, so
 * advances go out unscaled.
 */
#include "pdf/text/fonts/TPDFFontWidths.h"

#include <unordered_set>

#include "pdf/text/fonts/TPDFFontGlyphs.h"
#include "platform/Stream.h"
#include "platform/fonts/TMeasuringCanvas.h"

namespace pdf {

TPDFFontWidths::TPDFFontWidths(const TPDFFontGlyphs& glyphs, TPDFFontType fontType,
                               const platform::TTextMetric& textMetric)
    : FGlyphs(glyphs), FFontType(fontType), FTextMetric(textMetric) {}

void TPDFFontWidths::BuildObject(platform::TMemoryStream& stream) {
    if (FFontType == pfType0) CreateCIDFontWidths(stream);
    else CreateStandardFontWidths(stream);
}

void TPDFFontWidths::CreateStandardFontWidths(platform::TMemoryStream& s) {
    std::vector<int> advances;
    if (FGlyphs.CodeMapping() == cmCodePage) {
        advances = FGlyphs.Canvas().GetCharWidths(FTextMetric.tmFirstChar, FTextMetric.tmLastChar);
    } else {
        // A symbol font's codes are measured as the reader draws them.
        std::vector<std::uint8_t> codes;
        // An int counter lets the loop end after code 255, where a byte would wrap to 0.
        for (int code = FTextMetric.tmFirstChar; code <= FTextMetric.tmLastChar; ++code)
            codes.push_back(static_cast<std::uint8_t>(code));
        advances = FGlyphs.Canvas().GetGlyphWidths(FGlyphs.SymbolCodeGlyphs(codes));
    }
    std::string widths;
    for (int width : advances) widths += ExtToStr(width) + " ";
    WriteMSLine(s, std::to_string(FReferenceNumber) + " 0 obj");
    WriteMSLine(s, "[");
    WriteMSLine(s, widths);
    WriteMSLine(s, "]");
    WriteMSLine(s, "endobj");
}

void TPDFFontWidths::CreateCIDFontWidths(platform::TMemoryStream& s) {
    std::vector<std::uint16_t> glyphs = FGlyphs.Glyphs();
    // Glyphs written as indices that no character stands for (ligatures,
    // contextual forms) take their widths from the font's glyphs as well.
    const std::vector<std::uint16_t> input = FGlyphs.InputGlyphs();
    if (!input.empty()) {
        // Seeded with the character list's glyphs, so an input glyph is appended only if it is
        // neither listed already nor repeated.
        std::unordered_set<std::uint16_t> known(glyphs.begin(), glyphs.end());
        for (std::uint16_t glyph : input)
            if (known.insert(glyph).second) glyphs.push_back(glyph);
    }
    std::vector<int> widths;
    // Measured after the input glyphs are appended, because the loop below pairs glyphs and widths
    // by index. Glyph 36 with width 667 becomes "36 [667]".
    if (!glyphs.empty()) widths = FGlyphs.Canvas().GetGlyphWidths(glyphs);
    WriteMSLine(s, std::to_string(FReferenceNumber) + " 0 obj");
    WriteMSMem(s, "[ ");
    for (std::size_t i = 0; i < glyphs.size(); ++i)
        WriteMSLine(s, std::to_string(glyphs[i]) + " [" + std::to_string(widths[i]) + "]");
    WriteMSLine(s, "]");
    WriteMSLine(s, "endobj");
}

}  // namespace pdf
