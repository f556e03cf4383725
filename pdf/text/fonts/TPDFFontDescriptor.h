#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "pdf/core/TFont.h"
#include "pdf/core/TPDFObject.h"
#include "platform/fonts/TTextMetric.h"

namespace platform {
class TMemoryStream;
}

namespace pdf {

class TPDFCharList;
class TPDFCIDSet;
class TPDFFontFile;

// The font descriptor of a TrueType or composite font: metrics per 1000-unit
// em and flags, written when the font is registered; its font file and
// CIDSet (numbered right after the widths) are saved right after it.
class TPDFFontDescriptor : public TPDFObject {
public:
    // textMetric: the metrics stored with the font (measuring canvas).
    TPDFFontDescriptor(const TFont& font, std::string fontName, const platform::TTextMetric& textMetric,
                       bool embedFonts, bool createCIDSet);
    ~TPDFFontDescriptor() override;

    void Write(platform::TStream* outputStream, int objectNumber) override;
    // Records the position as the offset, copies the text, then saves the
    // font file and the CIDSet with the font's lists.
    void SaveFontDescriptor(std::int64_t position);

    void SetFontFile(TPDFFontFile* fontFile) { FFontFile = fontFile; }
    void SetCIDSet(TPDFCIDSet* cidSet) { FCIDSet = cidSet; }
    void SetCharList(TPDFCharList* charList) { FCharList = charList; }
    void SetGlyphList(TPDFCharList* glyphList) { FGlyphList = glyphList; }
    TPDFFontFile* FontFile() const { return FFontFile; }
    TPDFCIDSet* CIDSet() const { return FCIDSet; }
    const platform::TMemoryStream& TempFontDescriptorStream() const { return *FTempFontDescriptorStream; }

    // The /Flags value of the metrics: fixed pitch 1, serif 2, symbolic 4,
    // script 8, non-symbolic 32, italic 64.
    static int Flags(const platform::TTextMetric& textMetric);

protected:
    bool FEmbedFonts;
    bool FCreateCIDSet;
    TFont FFont;
    TPDFFontFile* FFontFile = nullptr;
    TPDFCIDSet* FCIDSet = nullptr;
    std::string FFontName;
    std::unique_ptr<platform::TMemoryStream> FTempFontDescriptorStream;
    platform::TTextMetric FTextMetric;
    TPDFCharList* FCharList = nullptr;
    TPDFCharList* FGlyphList = nullptr;
};

}  // namespace pdf
