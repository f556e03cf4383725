#include "pdf/text/fonts/TPDFFontFile.h"

#include "pdf/core/EPDFError.h"
#include "pdf/core/TPDFUtils.h"
#include "pdf/text/TPDFUtilsFonts.h"
#include "pdf/text/fonts/TPDFCharList.h"
#include "pdf/text/fonts/WinEmbedFont.h"
#include "platform/Stream.h"
#include "platform/fonts/TMeasuringCanvas.h"

namespace pdf {

TPDFFontFile::TPDFFontFile(const TFont& font, TPDFFontType fontType, TCompressionLevel compressionLevel, bool useSubset)
    : FCompressionLevel(compressionLevel),
      FFont(font),
      FFontType(fontType),
      FTempFontFileStream(std::make_unique<platform::TMemoryStream>()),
      FFontDataStream(std::make_unique<platform::TMemoryStream>()),
      FUseSubset(useSubset) {}

TPDFFontFile::~TPDFFontFile() = default;

std::vector<std::uint16_t> TPDFFontFile::CreateCompleteGlyphList() const {
    std::vector<std::uint16_t> keep;
    if (FCharList && !FCharList->Empty()) {
        platform::TMeasuringCanvas canvas;
        TPDFUtils::SelectEmFont(canvas, FFont);
        for (const std::u16string& text : FCharList->JoinedTexts()) {
            std::vector<std::uint16_t> glyphs;
            TPDFUtils::GetGlyphIDs(canvas, text, glyphs);
            for (std::uint16_t glyph : glyphs)
                if (glyph != 0) keep.push_back(glyph);
        }
        // A simple font's string bytes write "?" for every character the code
        // page lacks: its glyph must be in the subset too.
        if (FFontType == pfTrueType) {
            std::vector<std::uint16_t> question;
            TPDFUtils::GetGlyphIDs(canvas, u"?", question);
            for (std::uint16_t glyph : question)
                if (glyph != 0) keep.push_back(glyph);
        }
    }
    if (FGlyphList)
        for (const std::u16string& entry : FGlyphList->Entries())
            for (char16_t glyph : entry) keep.push_back(glyph);
    return keep;
}

void TPDFFontFile::RetrieveFontData() {
    platform::TMeasuringCanvas canvas;
    TPDFUtils::SelectEmFont(canvas, FFont);
    std::string data = FUseSubset ? WinEmbedFont::CreateFontSubset(canvas, CreateCompleteGlyphList(), FFont.Name, true)
                                  : WinEmbedFont::WholeFontProgram(canvas);
    FFileSize = static_cast<std::uint32_t>(data.size());
    FFontDataStream->SetData(std::move(data));
}

void TPDFFontFile::CreateFontFile() {
    RetrieveFontData();
    platform::TMemoryStream data;
    data.SetData(FFontDataStream->Data());
    TPDFUtils::CompressStream(data, FCompressionLevel);
    TPDFUtils::EncryptStream(data, FEncryptionKey, FEncryptionType, FKeyLength, 0, FReferenceNumber);

    auto& s = *FTempFontFileStream;
    s.Clear();
    WriteMSLine(s, std::to_string(FReferenceNumber) + " 0 obj");
    WriteMSLine(s, "<< /Filter /FlateDecode");
    WriteMSMem(s, "/Length ");
    FLengthPosition = TPDFUtils::WriteLengthPlaceholder(s);
    WriteMSLine(s, "/Length1 " + std::to_string(FFileSize));
    WriteMSLine(s, ">>");
    WriteMSLine(s, "stream");
    FStartPosition = s.Position();
    s.Write(data.Data());
    FEndPosition = s.Position();
    WriteMSLine(s, "");
    WriteMSLine(s, "endstream");
    WriteMSLine(s, "endobj");
    TPDFUtils::PatchLength(s, FLengthPosition, FEndPosition - FStartPosition);
}

void TPDFFontFile::SaveFontFile(std::int64_t position) {
    if (!FOutputStream) throw EPDFError("font file " + std::to_string(FReferenceNumber) + ": no output stream");
    CreateFontFile();
    SetByteOffset(position);
    FTempFontFileStream->Seek(0);
    FOutputStream->CopyFrom(*FTempFontFileStream);
}

}  // namespace pdf
