#include "pdf/text/fonts/TPDFFontDescriptor.h"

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

void TPDFFontDescriptor::BuildObject(platform::TMemoryStream& s) {
    const platform::TTextMetric& em = FGlyphs.Canvas().GetTextMetrics();
    const std::string ascent = ExtToStr(em.tmAscent);
    const std::string descent = ExtToStr(-em.tmDescent);

    WriteMSLine(s, std::to_string(FReferenceNumber) + " 0 obj");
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
    if (FFontFile) WriteMSLine(s, "/FontFile2 " + FFontFile->Reference());
    if (FCIDSet) WriteMSLine(s, "/CIDSet " + FCIDSet->Reference());
    WriteMSLine(s, ">>");
    WriteMSLine(s, "endobj");
}

}  // namespace pdf
