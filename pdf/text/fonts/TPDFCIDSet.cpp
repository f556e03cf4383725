#include "pdf/text/fonts/TPDFCIDSet.h"

#include <algorithm>

#include "pdf/core/EPDFError.h"
#include "pdf/core/TPDFUtils.h"
#include "pdf/text/TPDFUtilsFonts.h"
#include "pdf/text/fonts/TPDFCharList.h"
#include "platform/Stream.h"
#include "platform/fonts/TMeasuringCanvas.h"

namespace pdf {

TPDFCIDSet::TPDFCIDSet(const TFont& font, TCompressionLevel compressionLevel)
    : FCompressionLevel(compressionLevel), FFont(font), FTempCIDSetStream(std::make_unique<platform::TMemoryStream>()) {}

TPDFCIDSet::~TPDFCIDSet() = default;

std::string TPDFCIDSet::BitTable(const std::vector<std::uint16_t>& glyphs, int glyphCount) {
    int largest = glyphCount;
    for (std::uint16_t glyph : glyphs) largest = std::max<int>(largest, glyph);
    std::string table(static_cast<std::size_t>(largest / 8 + 1), '\0');
    for (std::uint16_t glyph : glyphs)
        table[glyph / 8u] = static_cast<char>(static_cast<unsigned char>(table[glyph / 8u]) | (0x80u >> (glyph % 8u)));
    return table;
}

void TPDFCIDSet::WriteCIDSet() {
    std::vector<std::uint16_t> glyphs;
    if (FCharList) {
        FCharList->Sort();
        if (!FCharList->Empty()) {
            platform::TMeasuringCanvas canvas;
            TPDFUtils::SelectEmFont(canvas, FFont);
            for (const std::u16string& text : FCharList->JoinedTexts()) {
                std::vector<std::uint16_t> part;
                TPDFUtils::GetGlyphIDs(canvas, text, part);
                glyphs.insert(glyphs.end(), part.begin(), part.end());
            }
        }
    }
    if (FGlyphList)
        for (const std::u16string& entry : FGlyphList->Entries())
            for (char16_t glyph : entry) glyphs.push_back(glyph);

    platform::TMemoryStream data;
    data.SetData(BitTable(glyphs, TPDFUtils::NumFontGlyphs(FFont)));
    TPDFUtils::CompressStream(data, FCompressionLevel);
    TPDFUtils::EncryptStream(data, FEncryptionKey, FEncryptionType, FKeyLength, 0, FReferenceNumber);

    auto& s = *FTempCIDSetStream;
    s.Clear();
    WriteMSFlateStreamObject(s, FReferenceNumber, data.Data());
}

void TPDFCIDSet::SaveCIDSet(std::int64_t position) {
    if (!FOutputStream) throw EPDFError("CIDSet " + std::to_string(FReferenceNumber) + ": no output stream");
    WriteCIDSet();
    SetByteOffset(position);
    FTempCIDSetStream->Seek(0);
    FOutputStream->CopyFrom(*FTempCIDSetStream);
}

}  // namespace pdf
