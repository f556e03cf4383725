#include "pdf/text/fonts/TPDFFontWidths.h"

#include "pdf/core/EPDFError.h"
#include "pdf/text/TPDFUtilsFonts.h"
#include "pdf/text/fonts/TPDFCharList.h"
#include "platform/Stream.h"
#include "platform/fonts/TMeasuringCanvas.h"

namespace pdf {

TPDFFontWidths::TPDFFontWidths(const TFont& font, TPDFFontType fontType, const platform::TTextMetric& textMetric)
    : FFont(font),
      FFontType(fontType),
      FTempFontWidthsStream(std::make_unique<platform::TMemoryStream>()),
      FTextMetric(textMetric) {}

TPDFFontWidths::~TPDFFontWidths() = default;

void TPDFFontWidths::CreateStandardFontWidths() {
    platform::TMeasuringCanvas canvas;
    TPDFUtils::SelectEmFont(canvas, FFont);
    std::string widths;
    for (int width : canvas.GetCharWidths(FTextMetric.tmFirstChar, FTextMetric.tmLastChar))
        widths += ExtToStr(width) + " ";
    auto& s = *FTempFontWidthsStream;
    WriteMSLine(s, std::to_string(FReferenceNumber) + " 0 obj");
    WriteMSLine(s, "[");
    WriteMSLine(s, widths);
    WriteMSLine(s, "]");
    WriteMSLine(s, "endobj");
}

void TPDFFontWidths::CreateCIDFontWidths() {
    std::vector<std::uint16_t> glyphs;
    std::vector<int> widths;
    if (FCharList && !FCharList->Empty()) {
        platform::TMeasuringCanvas canvas;
        TPDFUtils::SelectEmFont(canvas, FFont);
        for (const std::u16string& text : FCharList->JoinedTexts()) {
            std::vector<std::uint16_t> part;
            TPDFUtils::GetGlyphIDs(canvas, text, part);
            glyphs.insert(glyphs.end(), part.begin(), part.end());
        }
        widths = canvas.GetGlyphWidths(glyphs);
    }
    auto& s = *FTempFontWidthsStream;
    WriteMSLine(s, std::to_string(FReferenceNumber) + " 0 obj");
    WriteMSMem(s, "[ ");
    for (std::size_t i = 0; i < glyphs.size(); ++i)
        WriteMSLine(s, std::to_string(glyphs[i]) + " [" + std::to_string(widths[i]) + "]");
    WriteMSLine(s, "]");
    WriteMSLine(s, "endobj");
}

void TPDFFontWidths::SaveFontWidths(std::int64_t position) {
    if (!FOutputStream) throw EPDFError("font widths " + std::to_string(FReferenceNumber) + ": no output stream");
    FTempFontWidthsStream->Clear();
    if (FFontType == pfType0) CreateCIDFontWidths();
    else CreateStandardFontWidths();
    SetByteOffset(position);
    FTempFontWidthsStream->Seek(0);
    FOutputStream->CopyFrom(*FTempFontWidthsStream);
}

}  // namespace pdf
