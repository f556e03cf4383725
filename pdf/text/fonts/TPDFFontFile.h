#pragma once

#include <cstdint>
#include <memory>

#include "pdf/core/PDFTypes.h"
#include "pdf/core/TFont.h"
#include "pdf/core/TPDFObject.h"
#include "pdf/text/fonts/TPDFFont.h"

namespace platform {
class TMemoryStream;
}

namespace pdf {

class TPDFCharList;

// The embedded font program ("FontFile2"): the whole font, or a subset that
// keeps the glyphs of the font's character and glyph lists at their own
// indices. Built at job end, right after its descriptor.
class TPDFFontFile : public TPDFObject {
public:
    TPDFFontFile(const TFont& font, TPDFFontType fontType, TCompressionLevel compressionLevel, bool useSubset);
    ~TPDFFontFile() override;

    void SetCharList(const TPDFCharList* charList) { FCharList = charList; }
    void SetGlyphList(const TPDFCharList* glyphList) { FGlyphList = glyphList; }
    // Builds the object (CreateFontFile), records the position as the offset and copies it.
    void SaveFontFile(std::int64_t position);

    // Size of the font program before compression ("/Length1").
    std::uint32_t FileSize() const { return FFileSize; }
    // The font program's bytes (after CreateFontFile).
    const platform::TMemoryStream& FontDataStream() const { return *FFontDataStream; }
    // The glyphs a subset keeps: those of the character list (glyph 0 left
    // out), then the glyph list's entries.
    std::vector<std::uint16_t> CreateCompleteGlyphList() const;

protected:
    virtual void CreateFontFile();
    // Fills FFontDataStream and FFileSize.
    virtual void RetrieveFontData();

    TCompressionLevel FCompressionLevel;
    std::int64_t FEndPosition = 0;
    std::uint32_t FFileSize = 0;
    TFont FFont;
    TPDFFontType FFontType = pfTrueType;
    std::int64_t FLengthPosition = 0;
    std::int64_t FStartPosition = 0;
    std::unique_ptr<platform::TMemoryStream> FTempFontFileStream;
    std::unique_ptr<platform::TMemoryStream> FFontDataStream;
    const TPDFCharList* FCharList = nullptr;
    const TPDFCharList* FGlyphList = nullptr;
    bool FUseSubset = true;
};

}  // namespace pdf
