#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "pdf/core/PDFTypes.h"
#include "pdf/core/TPDFDeferredObject.h"
#include "pdf/text/fonts/TPDFFont.h"

namespace platform {
class TMemoryStream;
}

namespace pdf {

class TPDFFontGlyphs;

// The embedded font program ("FontFile2"): the whole font, or a subset that
// keeps the glyphs of the font's character and glyph lists at their own
// indices. Built at job end, right after its descriptor.
class TPDFFontFile : public TPDFDeferredObject {
public:
    // glyphs: the owning font's (its canvas also gives the font program).
    TPDFFontFile(const TPDFFontGlyphs& glyphs, TPDFFontType fontType, TCompressionLevel compressionLevel,
                 bool useSubset);
    ~TPDFFontFile() override;

    // CFF outlines: the bare CFF program is embedded as FontFile3, of
    // subtype Type1C for a simple font, CIDFontType0C for a composite one.
    void SetCff(bool v) { FCff = v; }
    // Size of the font program before compression ("/Length1").
    std::uint32_t FileSize() const { return FFileSize; }
    // The font program's bytes (once built).
    const platform::TMemoryStream& FontDataStream() const { return *FFontDataStream; }
    // The glyphs a subset keeps: those of the character list (glyph 0 left
    // out), then the glyph list's entries.
    std::vector<std::uint16_t> CreateCompleteGlyphList() const;

protected:
    void BuildObject(platform::TMemoryStream& stream) override;
    // Fills FFontDataStream and FFileSize.
    virtual void RetrieveFontData();

    const TPDFFontGlyphs& FGlyphs;
    TCompressionLevel FCompressionLevel;
    std::int64_t FEndPosition = 0;
    std::uint32_t FFileSize = 0;
    TPDFFontType FFontType = pfTrueType;
    std::int64_t FLengthPosition = 0;
    std::int64_t FStartPosition = 0;
    std::unique_ptr<platform::TMemoryStream> FFontDataStream;
    bool FUseSubset = true;
    bool FCff = false;
};

}  // namespace pdf
