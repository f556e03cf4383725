#pragma once

#include <cstdint>
#include <memory>

#include "pdf/core/TFont.h"
#include "pdf/core/TPDFObject.h"
#include "pdf/text/fonts/TPDFFont.h"
#include "platform/fonts/TTextMetric.h"

namespace platform {
class TMemoryStream;
}

namespace pdf {

class TPDFCharList;

// The widths of a font per 1000-unit em, built at job end: the array of the
// single-byte codes of a TrueType font, or the glyph widths (/W) of a
// composite font for the glyphs of its character list.
class TPDFFontWidths : public TPDFObject {
public:
    TPDFFontWidths(const TFont& font, TPDFFontType fontType, const platform::TTextMetric& textMetric);
    ~TPDFFontWidths() override;

    void SetCharList(TPDFCharList* charList) { FCharList = charList; }
    // Builds the object, records the position as the offset and copies it.
    void SaveFontWidths(std::int64_t position);
    const platform::TMemoryStream& TempFontWidthsStream() const { return *FTempFontWidthsStream; }

protected:
    // "[", the widths of the codes first..last on one line, "]".
    virtual void CreateStandardFontWidths();
    // "[ ", one "glyph [width]" line per glyph of the character list, "]".
    virtual void CreateCIDFontWidths();

    TFont FFont;
    TPDFFontType FFontType;
    std::unique_ptr<platform::TMemoryStream> FTempFontWidthsStream;
    platform::TTextMetric FTextMetric;
    TPDFCharList* FCharList = nullptr;
};

}  // namespace pdf
