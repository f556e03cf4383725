/*
 * Turns the glyph indices gathered for a font into a bit table, then compresses, encrypts and
 * writes it. The indices are read only when the object is built, through a reference, so the glyph
 * source must outlive this object.
 */
#include "pdf/text/fonts/TPDFCIDSet.h"

#include <algorithm>

#include "pdf/core/TPDFUtilsBytes.h"
#include "pdf/core/TPDFUtilsEncrypt.h"
#include "pdf/text/fonts/TPDFFontGlyphs.h"
#include "platform/Stream.h"

namespace pdf {

TPDFCIDSet::TPDFCIDSet(const TPDFFontGlyphs& glyphs, TCompressionLevel compressionLevel)
    : FGlyphs(glyphs), FCompressionLevel(compressionLevel) {}

std::string TPDFCIDSet::BitTable(const std::vector<std::uint16_t>& glyphs, int glyphCount) {
    int largest = glyphCount;
    for (std::uint16_t glyph : glyphs) largest = std::max<int>(largest, glyph);
    // The extra byte keeps the largest index in range: for 16, 16 / 8 + 1 gives 3 bytes, and glyph
    // 16 sets the high bit of the third.
    std::string table(static_cast<std::size_t>(largest / 8 + 1), '\0');
    for (std::uint16_t glyph : glyphs)
        table[glyph / 8u] = static_cast<char>(static_cast<unsigned char>(table[glyph / 8u]) | (0x80u >> (glyph % 8u)));
    return table;
}

void TPDFCIDSet::BuildObject(platform::TMemoryStream& stream) {
    std::vector<std::uint16_t> glyphs = FGlyphs.Glyphs();
    const std::vector<std::uint16_t> input = FGlyphs.InputGlyphs();
    glyphs.insert(glyphs.end(), input.begin(), input.end());

    platform::TMemoryStream data;
    data.SetData(BitTable(glyphs, FGlyphs.FontGlyphCount()));
    // Compression comes first because encrypted bytes hardly shrink, and a reader decrypts before
    // it inflates.
    TPDFUtils::CompressStream(data, FCompressionLevel);
    TPDFUtils::EncryptStream(data, FEncryptionKey, FEncryptionType, FKeyLength, 0, FReferenceNumber);
    WriteMSFlateStreamObject(stream, FReferenceNumber, data.Data());
}

}  // namespace pdf
