#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pdf/core/PDFTypes.h"
#include "pdf/core/TPDFDeferredObject.h"

namespace pdf {

class TPDFFontGlyphs;

// The CIDSet of a subset composite font: one bit per glyph index, set for
// the glyphs the subset keeps (glyph 0 is the high bit of the first byte).
// Built at job end from the font's glyphs.
class TPDFCIDSet : public TPDFDeferredObject {
public:
    // glyphs: the owning font's.
    TPDFCIDSet(const TPDFFontGlyphs& glyphs, TCompressionLevel compressionLevel);

    // The bit table of glyph indices: (max(glyphCount, largest index) / 8) + 1 bytes.
    static std::string BitTable(const std::vector<std::uint16_t>& glyphs, int glyphCount);

protected:
    // The bit table of the character list's and the glyph list's glyphs,
    // compressed (and encrypted) as a stream object.
    void BuildObject(platform::TMemoryStream& stream) override;

    const TPDFFontGlyphs& FGlyphs;
    TCompressionLevel FCompressionLevel;
};

}  // namespace pdf
