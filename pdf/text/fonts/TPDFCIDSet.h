#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pdf/core/PDFTypes.h"
#include "pdf/core/TFont.h"
#include "pdf/core/TPDFObject.h"

namespace platform {
class TMemoryStream;
}

namespace pdf {

class TPDFCharList;

// The CIDSet of a subset composite font: one bit per glyph index, set for
// the glyphs the subset keeps (glyph 0 is the high bit of the first byte).
class TPDFCIDSet : public TPDFObject {
public:
    TPDFCIDSet(const TFont& font, TCompressionLevel compressionLevel);
    ~TPDFCIDSet() override;

    // The character list is sorted in place when the CIDSet is written.
    virtual void SetCharList(TPDFCharList* charList) { FCharList = charList; }
    virtual void SetGlyphList(const TPDFCharList* glyphList) { FGlyphList = glyphList; }
    virtual void SetFont(const TFont& font) { FFont = font; }
    virtual void SetCompressionLevel(TCompressionLevel level) { FCompressionLevel = level; }

    // Builds the object (WriteCIDSet), records the position as the offset and copies it.
    void SaveCIDSet(std::int64_t position);

    // The bit table of glyph indices: (max(glyphCount, largest index) / 8) + 1 bytes.
    static std::string BitTable(const std::vector<std::uint16_t>& glyphs, int glyphCount);

protected:
    virtual void WriteCIDSet();

    TPDFCharList* FCharList = nullptr;
    const TPDFCharList* FGlyphList = nullptr;
    TCompressionLevel FCompressionLevel;
    TFont FFont;
    std::unique_ptr<platform::TMemoryStream> FTempCIDSetStream;
};

}  // namespace pdf
