#pragma once

#include <cstdint>
#include <memory>

#include "pdf/core/PDFTypes.h"
#include "pdf/core/TFont.h"
#include "pdf/core/TPDFObject.h"

namespace platform {
class TMemoryStream;
}

namespace pdf {

class TPDFCharList;

// The ToUnicode map of a composite font: maps every glyph written with the
// font back to its characters, so readers can extract the text. Built at job
// end from the font's character list.
class TPDFToUnicode : public TPDFObject {
public:
    TPDFToUnicode(const TFont& font, TCompressionLevel compressionLevel);
    ~TPDFToUnicode() override;

    virtual void SetCharList(const TPDFCharList* charList) { FCharList = charList; }
    virtual void SetFont(const TFont& font) { FFont = font; }
    virtual void SetCompressionLevel(TCompressionLevel level) { FCompressionLevel = level; }

    // Builds the map from the character list, compresses (and encrypts) it,
    // records the position as the offset and writes the object.
    void SaveToUnicode(std::int64_t position);

    // The map's text before compression (also used by SaveToUnicode).
    std::string CMapText() const;

protected:
    // The whole object into the temporary stream.
    virtual void WriteToUnicodeCMap();

    const TPDFCharList* FCharList = nullptr;
    TCompressionLevel FCompressionLevel;
    TFont FFont;
    std::unique_ptr<platform::TMemoryStream> FTempExtractTextStream;
};

}  // namespace pdf
