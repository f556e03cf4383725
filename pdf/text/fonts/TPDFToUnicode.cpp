#include "pdf/text/fonts/TPDFToUnicode.h"

#include "pdf/core/EPDFError.h"
#include "pdf/core/TPDFUtils.h"
#include "pdf/text/TPDFUtilsFonts.h"
#include "pdf/text/fonts/TPDFCharList.h"
#include "platform/Stream.h"
#include "platform/fonts/TMeasuringCanvas.h"

namespace pdf {

TPDFToUnicode::TPDFToUnicode(const TFont& font, TCompressionLevel compressionLevel)
    : FCompressionLevel(compressionLevel), FFont(font), FTempExtractTextStream(std::make_unique<platform::TMemoryStream>()) {}

TPDFToUnicode::~TPDFToUnicode() = default;

std::string TPDFToUnicode::CMapText() const {
    std::vector<TPDFUtils::TGlyphCharacters> mapping;
    if (FCharList && !FCharList->Empty()) {
        platform::TMeasuringCanvas canvas;
        TPDFUtils::SelectEmFont(canvas, FFont);
        for (const std::u16string& text : FCharList->JoinedTexts()) {
            std::vector<TPDFUtils::TGlyphCharacters> part = TPDFUtils::GetGlyphCharacters(canvas, text);
            mapping.insert(mapping.end(), part.begin(), part.end());
        }
    }
    std::string ranges;
    int count = 0;
    for (const TPDFUtils::TGlyphCharacters& entry : mapping) {
        if (entry.Characters.empty()) continue;
        const std::string glyph = TPDFUtils::Hex4(entry.Glyph);
        std::string characters;
        for (char16_t c : entry.Characters) characters += TPDFUtils::Hex4(c);
        ranges += "<" + glyph + "><" + glyph + "><" + characters + ">\r\n";
        ++count;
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
    text += std::to_string(count) + " beginbfrange\r\n";
    text += ranges;
    text += "endbfrange\r\n";
    text += "endcmap\r\n";
    text += "CMapName currentdict /CMap defineresource pop\r\n";
    text += "end\r\n";
    text += "end\r\n";
    return text;
}

void TPDFToUnicode::WriteToUnicodeCMap() {
    platform::TMemoryStream data;
    data.Write(CMapText());
    TPDFUtils::CompressStream(data, FCompressionLevel);
    TPDFUtils::EncryptStream(data, FEncryptionKey, FEncryptionType, FKeyLength, 0, FReferenceNumber);

    auto& s = *FTempExtractTextStream;
    s.Clear();
    WriteMSFlateStreamObject(s, FReferenceNumber, data.Data());
}

void TPDFToUnicode::SaveToUnicode(std::int64_t position) {
    if (!FOutputStream) throw EPDFError("ToUnicode map " + std::to_string(FReferenceNumber) + ": no output stream");
    WriteToUnicodeCMap();
    SetByteOffset(position);
    FTempExtractTextStream->Seek(0);
    FOutputStream->CopyFrom(*FTempExtractTextStream);
}

}  // namespace pdf
