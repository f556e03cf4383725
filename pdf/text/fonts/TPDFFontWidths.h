#pragma once

#include "pdf/core/TPDFDeferredObject.h"
#include "pdf/text/fonts/TPDFFont.h"
#include "platform/fonts/TTextMetric.h"

namespace pdf {

class TPDFFontGlyphs;

// The widths of a font per 1000-unit em, built at job end: the array of the
// single-byte codes of a TrueType font, or the glyph widths (/W) of a
// composite font for the glyphs of its character list.
class TPDFFontWidths : public TPDFDeferredObject {
public:
    // glyphs: the owning font's.
    TPDFFontWidths(const TPDFFontGlyphs& glyphs, TPDFFontType fontType, const platform::TTextMetric& textMetric);

protected:
    void BuildObject(platform::TMemoryStream& stream) override;
    // "[", the widths of the codes first..last on one line, "]".
    virtual void CreateStandardFontWidths(platform::TMemoryStream& stream);
    // "[ ", one "glyph [width]" line per glyph of the character list, "]".
    virtual void CreateCIDFontWidths(platform::TMemoryStream& stream);

    const TPDFFontGlyphs& FGlyphs;
    TPDFFontType FFontType;
    platform::TTextMetric FTextMetric;
};

}  // namespace pdf
