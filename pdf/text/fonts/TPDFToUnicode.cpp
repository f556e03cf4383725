/*
 * Builds the CMap that leads from glyph numbers back to text, then wraps it as a compressed and
 * encrypted stream object. CMapText passes over the glyph entries twice: first to settle what
 * glyph 0 stands for, then to write one range per glyph. The object's reference number goes into
 * both the map's name and the encryption call, so it must be set before the object is built.
 */
#include "pdf/text/fonts/TPDFToUnicode.h"

#include <algorithm>
#include <vector>

#include "pdf/core/TPDFUtilsBytes.h"
#include "pdf/core/TPDFUtilsEncrypt.h"
#include "pdf/text/fonts/TPDFFontGlyphs.h"
#include "pdf/text/fonts/TPDFUtilsFonts.h"
#include "platform/Stream.h"

namespace pdf {

TPDFToUnicode::TPDFToUnicode(const TPDFFontGlyphs& glyphs, TCompressionLevel compressionLevel)
    : FGlyphs(glyphs), FCompressionLevel(compressionLevel) {}

namespace {

// Readers take at most 100 entries in one block of a CMap.
constexpr std::size_t kRangesPerBlock = 100;

constexpr std::uint16_t kMissingGlyph = 0;
constexpr char16_t kReplacementCharacter = u'\uFFFD';

}  // namespace

std::string TPDFToUnicode::CMapText() const {
    // The missing glyph stands for every character the font lacks. It maps
    // back to that character when there is only one, else to U+FFFD: a
    // reader would otherwise read each of them as the same one.
    const std::u16string* missing = nullptr;
    bool several = false;
    for (const TPDFFontGlyphs::TEntry& entry : FGlyphs.Entries())
        for (const TPDFUtils::TGlyphCharacters& glyph : entry.Glyphs) {
            if (glyph.Glyph != kMissingGlyph || glyph.Characters.empty()) continue;
            // Points into the entries, which stay put during this method. Later characters of
            // glyph 0 are compared with this first one: "A" twice leaves several false, "A" then
            // "B" sets it.
            if (!missing) missing = &glyph.Characters;
            else several = several || *missing != glyph.Characters;
        }
    const std::u16string missingCharacters =
        several ? std::u16string(1, kReplacementCharacter) : missing ? *missing : std::u16string();
    std::vector<std::string> ranges;
    bool missingMapped = false;
    for (const TPDFFontGlyphs::TEntry& entry : FGlyphs.Entries())
        for (const TPDFUtils::TGlyphCharacters& glyph : entry.Glyphs) {
            if (glyph.Characters.empty()) continue;
            const bool isMissing = glyph.Glyph == kMissingGlyph;
            // Glyph 0 gets a single range however often it occurs, as its text was already settled
            // above.
            if (isMissing && missingMapped) continue;
            missingMapped = missingMapped || isMissing;
            const std::string index = TPDFUtils::Hex4(glyph.Glyph);
            std::string characters;
            // Each UTF-16 unit becomes four hex digits, so a ligature gives several groups and
            // U+1F600 gives D83DDE00.
            for (char16_t c : isMissing ? missingCharacters : glyph.Characters) characters += TPDFUtils::Hex4(c);
            ranges.push_back("<" + index + "><" + index + "><" + characters + ">\r\n");
        }
    std::string text;
    text += "/CIDInit /ProcSet findresource begin\r\n";
    text += "12 dict begin\r\n";
    text += "begincmap\r\n";
    text += "/CMapType 2 def\r\n";
    text += "/CMapName/R" + std::to_string(FReferenceNumber) + " def\r\n";
    text += "1 begincodespacerange\r\n";
    text += "<0000><FFFF>\r\n";
    text += "endcodespacerange\r\n";
    // 250 ranges give blocks of 100, 100 and 50. The test for first == 0 lets the body run once
    // for an empty list too, which writes a block with a count of 0.
    for (std::size_t first = 0; first < ranges.size() || first == 0; first += kRangesPerBlock) {
        const std::size_t count = std::min(kRangesPerBlock, ranges.size() - first);
        text += std::to_string(count) + " beginbfrange\r\n";
        for (std::size_t i = first; i < first + count; ++i) text += ranges[i];
        text += "endbfrange\r\n";
    }
    text += "endcmap\r\n";
    text += "CMapName currentdict /CMap defineresource pop\r\n";
    text += "end\r\n";
    text += "end\r\n";
    return text;
}

void TPDFToUnicode::BuildObject(platform::TMemoryStream& stream) {
    platform::TMemoryStream data;
    data.Write(CMapText());
    // Compression has to come before encryption: encrypted bytes hardly shrink, and a reader
    // decrypts the stream before it inflates it.
    TPDFUtils::CompressStream(data, FCompressionLevel);
    TPDFUtils::EncryptStream(data, FEncryptionKey, FEncryptionType, FKeyLength, 0, FReferenceNumber);
    WriteMSFlateStreamObject(stream, FReferenceNumber, data.Data());
}

}  // namespace pdf
