#include "pdf/text/fonts/TPDFFontDescriptor.h"

#include "pdf/core/EPDFError.h"
#include "pdf/text/TPDFUtilsFonts.h"
#include "pdf/text/fonts/TPDFCIDSet.h"
#include "pdf/text/fonts/TPDFFontFile.h"
#include "platform/Stream.h"
#include "platform/fonts/TMeasuringCanvas.h"

namespace pdf {

TPDFFontDescriptor::TPDFFontDescriptor(const TFont& font, std::string fontName, const platform::TTextMetric& textMetric,
                                       bool embedFonts, bool createCIDSet)
    : FEmbedFonts(embedFonts),
      FCreateCIDSet(createCIDSet),
      FFont(font),
      FFontName(std::move(fontName)),
      FTempFontDescriptorStream(std::make_unique<platform::TMemoryStream>()),
      FTextMetric(textMetric) {}

TPDFFontDescriptor::~TPDFFontDescriptor() = default;

int TPDFFontDescriptor::Flags(const platform::TTextMetric& tm) {
    const bool symbol = tm.tmCharSet == TPDFUtils::kSymbolCharSet;
    int flags = 0;
    if ((tm.tmPitchAndFamily & 1) == 0) flags += 1;
    if (tm.tmPitchAndFamily & 16) flags += 2;
    if (symbol) flags += 4;
    if (tm.tmPitchAndFamily & 64) flags += 8;
    if (!symbol) flags += 32;
    if (tm.tmItalic) flags += 64;
    return flags;
}

void TPDFFontDescriptor::Write(platform::TStream* outputStream, int objectNumber) {
    TPDFObject::Write(outputStream, objectNumber);
    platform::TMeasuringCanvas canvas;
    TPDFUtils::SelectEmFont(canvas, FFont);
    const platform::TTextMetric& em = canvas.GetTextMetrics();
    const std::string ascent = ExtToStr(em.tmAscent);
    const std::string descent = ExtToStr(-em.tmDescent);

    auto& s = *FTempFontDescriptorStream;
    s.Clear();
    const int d = objectNumber;
    WriteMSLine(s, std::to_string(d) + " 0 obj");
    WriteMSLine(s, "<< /Type /FontDescriptor");
    WriteMSLine(s, "/FontName /" + FFontName);
    WriteMSLine(s, "/Ascent " + ascent);
    WriteMSLine(s, "/CapHeight " + ascent);
    WriteMSLine(s, "/Descent " + descent);
    WriteMSLine(s, "/Flags " + std::to_string(Flags(FTextMetric)));
    WriteMSLine(s, "/FontBBox [ " + ExtToStr(-250.0) + " " + descent + " " + ExtToStr(em.tmMaxCharWidth) + " " + ascent +
                       " ]");
    WriteMSLine(s, "/ItalicAngle 0");
    WriteMSLine(s, "/StemV 0");
    if (FEmbedFonts) WriteMSLine(s, "/FontFile2 " + std::to_string(d + 2) + " 0 R");
    if (FCreateCIDSet) WriteMSLine(s, "/CIDSet " + std::to_string(d + 3) + " 0 R");
    WriteMSLine(s, ">>");
    WriteMSLine(s, "endobj");
}

void TPDFFontDescriptor::SaveFontDescriptor(std::int64_t position) {
    if (!FOutputStream) throw EPDFError("font descriptor " + std::to_string(FReferenceNumber) + ": no output stream");
    SetByteOffset(position);
    FTempFontDescriptorStream->Seek(0);
    FOutputStream->CopyFrom(*FTempFontDescriptorStream);
    if (FFontFile) {
        FFontFile->SetCharList(FCharList);
        FFontFile->SetGlyphList(FGlyphList);
        FFontFile->SaveFontFile(FOutputStream->Position());
    }
    if (FCIDSet) {
        FCIDSet->SetCharList(FCharList);
        FCIDSet->SetGlyphList(FGlyphList);
        FCIDSet->SaveCIDSet(FOutputStream->Position());
    }
}

}  // namespace pdf
