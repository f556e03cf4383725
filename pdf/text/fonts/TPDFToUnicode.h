#pragma once

#include <string>

#include "pdf/core/PDFTypes.h"
#include "pdf/core/TPDFDeferredObject.h"

namespace pdf {

class TPDFFontGlyphs;

// The ToUnicode map of a composite font: maps every glyph written with the
// font back to its characters, so readers can extract the text. Built at job
// end from the font's glyphs.
class TPDFToUnicode : public TPDFDeferredObject {
public:
    // glyphs: the owning font's.
    TPDFToUnicode(const TPDFFontGlyphs& glyphs, TCompressionLevel compressionLevel);

    // The map's text before compression.
    std::string CMapText() const;

protected:
    // The map compressed (and encrypted) as a stream object.
    void BuildObject(platform::TMemoryStream& stream) override;

    const TPDFFontGlyphs& FGlyphs;
    TCompressionLevel FCompressionLevel;
};

}  // namespace pdf
