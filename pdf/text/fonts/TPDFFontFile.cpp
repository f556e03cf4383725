/*
 * Produces the stream object holding the embedded font program. RetrieveFontData fetches the whole
 * program or a subset, and BuildObject compresses, encrypts and wraps it. A subset depends on the
 * characters and glyphs collected in FGlyphs, so the object must not be built until the font's
 * text is complete.
 */
#include "pdf/text/fonts/TPDFFontFile.h"

#include "pdf/core/TPDFUtilsBytes.h"
#include "pdf/core/TPDFUtilsEncrypt.h"
#include "pdf/core/TPDFUtilsWrite.h"
#include "pdf/text/fonts/TPDFFontGlyphs.h"
#include "pdf/text/fonts/TPDFUtilsFonts.h"
#include "pdf/text/fonts/WinEmbedFont.h"
#include "platform/Stream.h"
#include "platform/fonts/TMeasuringCanvas.h"

namespace pdf {

TPDFFontFile::TPDFFontFile(const TPDFFontGlyphs& glyphs, TPDFFontType fontType, TCompressionLevel compressionLevel,
                           bool useSubset)
    : FGlyphs(glyphs),
      FCompressionLevel(compressionLevel),
      FFontType(fontType),
      FFontDataStream(std::make_unique<platform::TMemoryStream>()),
      FUseSubset(useSubset) {}

TPDFFontFile::~TPDFFontFile() = default;

// Glyphs may appear more than once in the result. The descriptor calls this too, for its list of
// glyph names, so a change here affects both.
std::vector<std::uint16_t> TPDFFontFile::CreateCompleteGlyphList() const {
    std::vector<std::uint16_t> keep;
    // A simple font's codes draw the glyphs of the character map, never the
    // shaped forms of right-to-left text.
    for (std::uint16_t glyph : FFontType == pfTrueType ? FGlyphs.CharacterGlyphs() : FGlyphs.Glyphs())
        if (glyph != 0) keep.push_back(glyph);
    // A symbol font's codes draw the glyphs of its own encoding.
    if (FFontType == pfTrueType && FGlyphs.CodeMapping() != cmCodePage)
        for (std::uint16_t glyph : FGlyphs.SymbolCodeGlyphs(FGlyphs.UsedCodes()))
            if (glyph != 0) keep.push_back(glyph);
    // A simple font's string bytes write "?" for every character the code
    // page lacks: its glyph must be in the subset too.
    if (FFontType == pfTrueType && !FGlyphs.Entries().empty()) {
        std::vector<std::uint16_t> question;
        TPDFUtils::GetGlyphIDs(FGlyphs.Canvas(), u"?", question);
        for (std::uint16_t glyph : question)
            if (glyph != 0) keep.push_back(glyph);
    }
    // Glyphs the text gave directly by index have no character to be found through, so they are
    // added as they are, including a 0.
    const std::vector<std::uint16_t> input = FGlyphs.InputGlyphs();
    keep.insert(keep.end(), input.begin(), input.end());
    return keep;
}

void TPDFFontFile::RetrieveFontData() {
    const platform::TMeasuringCanvas& canvas = FGlyphs.Canvas();
    std::string data;
    if (FUseSubset) {
        data = WinEmbedFont::CreateFontSubset(canvas, CreateCompleteGlyphList(), FGlyphs.Font().Name, true);
        // The subset is cut first, and its CFF part is then taken out of the result.
        if (FCff) data = WinEmbedFont::CffProgram(data, FGlyphs.Font().Name);
    } else {
        data = FCff ? WinEmbedFont::WholeCffProgram(canvas) : WinEmbedFont::WholeFontProgram(canvas);
    }
    // Taken before compression, because /Length1 states the size of the decoded program.
    FFileSize = static_cast<std::uint32_t>(data.size());
    FFontDataStream->SetData(std::move(data));
}

void TPDFFontFile::BuildObject(platform::TMemoryStream& s) {
    RetrieveFontData();
    platform::TMemoryStream data;
    // Works on a copy, so FontDataStream still returns the plain program afterwards.
    data.SetData(FFontDataStream->Data());
    TPDFUtils::CompressStream(data, FCompressionLevel);
    // Encryption comes last because a reader decrypts the stream before it inflates it; encrypted
    // bytes would also hardly compress.
    TPDFUtils::EncryptStream(data, FEncryptionKey, FEncryptionType, FKeyLength, 0, FReferenceNumber);

    WriteMSLine(s, std::to_string(FReferenceNumber) + " 0 obj");
    WriteMSLine(s, "<< /Filter /FlateDecode");
    WriteMSMem(s, "/Length ");
    // The length is patched in at the end, once both ends of the data are known.
    FLengthPosition = TPDFUtils::WriteLengthPlaceholder(s);
    if (FCff) WriteMSLine(s, FFontType == pfType0 ? "/Subtype /CIDFontType0C" : "/Subtype /Type1C");
    else WriteMSLine(s, "/Length1 " + std::to_string(FFileSize));
    WriteMSLine(s, ">>");
    WriteMSLine(s, "stream");
    FStartPosition = s.Position();
    s.Write(data.Data());
    // Recorded before the line break that precedes endstream, which must not count towards
    // /Length.
    FEndPosition = s.Position();
    WriteMSLine(s, "");
    WriteMSLine(s, "endstream");
    WriteMSLine(s, "endobj");
    TPDFUtils::PatchLength(s, FLengthPosition, FEndPosition - FStartPosition);
}

}  // namespace pdf
