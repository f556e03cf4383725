#include "pdf/text/fonts/TPDFFont.h"

#include "pdf/core/EPDFError.h"
#include "pdf/core/TPDFUtils.h"
#include "pdf/core/TPDFXref.h"
#include "pdf/text/TPDFUtilsFonts.h"
#include "pdf/text/fonts/TPDFCIDSet.h"
#include "pdf/text/fonts/TPDFEncoding.h"
#include "pdf/text/fonts/TPDFFontDescriptor.h"
#include "pdf/text/fonts/TPDFFontFile.h"
#include "pdf/text/fonts/TPDFFontWidths.h"
#include "pdf/text/fonts/TPDFToUnicode.h"
#include "platform/Stream.h"
#include "platform/text/Unicode.h"

namespace pdf {

namespace {

std::string Ref(int number) { return std::to_string(number) + " 0 R"; }

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

TPDFFont::TPDFFont()
    : FFont(std::make_unique<TFont>()),
      FTempFontStream(std::make_unique<platform::TMemoryStream>()),
      FCharList(std::make_unique<TPDFCharList>()),
      FGlyphList(std::make_unique<TPDFCharList>()) {}

TPDFFont::TPDFFont(const TFont& font, TPDFFontType fontType, std::string fontName, std::string rawFontName,
                   const platform::TTextMetric& textMetric, bool isEmbedded, bool useSubset,
                   TCompressionLevel compressionLevel, TPDFXref* xref)
    : TPDFFont() {
    *FFont = font;
    FFontType = fontType;
    FFontName = std::move(fontName);
    FRawFontName = std::move(rawFontName);
    FTextMetric = textMetric;
    FIsEmbedded = isEmbedded;
    FUseSubset = useSubset;
    FCompressionLevel = compressionLevel;
    FPDFXRef = xref;
}

TPDFFont::~TPDFFont() = default;

void TPDFFont::AddCharacters(std::u16string_view text, bool glyphInput) {
    if (text.empty()) return;
    if (TPDFUtils::IsBidiText(text)) {
        FCharList->AddUnique(text);
        if (glyphInput) FGlyphList->AddUnique(text);
        return;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::size_t length = 1;
        // A character outside the Basic Multilingual Plane is one entry.
        if (!glyphInput && IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) length = 2;
        std::u16string_view entry = text.substr(i, length);
        FCharList->AddUnique(entry);
        if (glyphInput) FGlyphList->AddUnique(entry);
        i += length - 1;
    }
}

void TPDFFont::AddCharacters(std::string_view utf8) { AddCharacters(platform::Utf8ToUtf16(utf8), false); }

void TPDFFont::Write(platform::TStream* outputStream, int objectNumber) {
    TPDFObject::Write(outputStream, objectNumber);
    FTempFontStream->Clear();
    switch (FFontType) {
        case pfTrueType: WriteTrueTypeDictionary(); break;
        case pfType1: WriteType1Dictionary(); break;
        case pfType0: WriteType0Dictionary(); break;
        case pfCID: WriteCIDDictionary(); break;
    }
    CreateFontEncoding();
    CreateFontDescriptor();
}

void TPDFFont::WriteTrueTypeDictionary() {
    auto& s = *FTempFontStream;
    const int n = FReferenceNumber;
    WriteMSLine(s, std::to_string(n) + " 0 obj");
    WriteMSLine(s, "<< /Type /Font");
    WriteMSLine(s, "/Subtype /TrueType");
    WriteMSLine(s, "/Name /" + FFontName);
    WriteMSLine(s, "/BaseFont /" + FFontName);
    WriteMSLine(s, "/FirstChar " + std::to_string(FTextMetric.tmFirstChar));
    WriteMSLine(s, "/LastChar " + std::to_string(FTextMetric.tmLastChar));
    WriteMSLine(s, "/FontDescriptor " + Ref(n + 2));
    WriteMSLine(s, "/Widths " + Ref(n + 3));
    WriteMSLine(s, "/Encoding " + Ref(n + 1));
    WriteMSLine(s, ">>");
    WriteMSLine(s, "endobj");
}

void TPDFFont::WriteType1Dictionary() {
    auto& s = *FTempFontStream;
    const int n = FReferenceNumber;
    WriteMSLine(s, std::to_string(n) + " 0 obj");
    WriteMSLine(s, "<< /Type /Font");
    WriteMSLine(s, "/Subtype /Type1");
    WriteMSLine(s, "/Name /" + FFontName);
    WriteMSLine(s, "/BaseFont /" + FFontName);
    WriteMSLine(s, "/Encoding " + Ref(n + 1));
    WriteMSLine(s, ">>");
    WriteMSLine(s, "endobj");
}

void TPDFFont::WriteType0Dictionary() {
    auto& s = *FTempFontStream;
    const int n = FReferenceNumber;
    WriteMSLine(s, std::to_string(n) + " 0 obj");
    WriteMSLine(s, "<< /Type /Font");
    WriteMSLine(s, "/Subtype /Type0");
    WriteMSLine(s, "/BaseFont /" + FFontName + "-WinCharSetFFFF");
    WriteMSLine(s, "/Encoding /Identity-H");
    WriteMSLine(s, "/DescendantFonts [" + Ref(n + 2) + "]");
    WriteMSLine(s, "/ToUnicode " + Ref(n + 1));
    WriteMSLine(s, ">>");
    WriteMSLine(s, "endobj");
    FToUnicode = FPDFXRef->Add(std::make_unique<TPDFToUnicode>(*FFont, FCompressionLevel));
}

void TPDFFont::WriteCIDDictionary() {
    auto& s = *FTempFontStream;
    const int m = FReferenceNumber;
    // Strings of an encrypted document are encrypted with their object's key.
    auto text = [&](const std::string& value) {
        if (FEncryptionKey.empty()) return "(" + value + ")";
        return "<" +
               TPDFUtils::BytesToHex(TPDFUtils::EncryptString(value, FEncryptionKey, FEncryptionType, FKeyLength, 0, m)) +
               ">";
    };
    WriteMSLine(s, std::to_string(m) + " 0 obj");
    WriteMSLine(s, "<< /Type /Font");
    WriteMSLine(s, "/Subtype /CIDFontType2");
    WriteMSLine(s, "/BaseFont /" + FFontName);
    WriteMSLine(s, "/CIDSystemInfo <<");
    WriteMSLine(s, "/Registry " + text("Adobe"));
    WriteMSLine(s, "/Ordering " + text("WinCharSetFFFF"));
    WriteMSLine(s, "/Supplement 0 >>");
    WriteMSLine(s, "/FontDescriptor " + Ref(m + 1));
    WriteMSLine(s, "/W " + Ref(m + 2));
    WriteMSLine(s, "/DW 1000");
    WriteMSLine(s, "/CIDToGIDMap /Identity");
    WriteMSLine(s, ">>");
    WriteMSLine(s, "endobj");
}

void TPDFFont::CreateFontEncoding() {
    switch (FFontType) {
        case pfType1:
        case pfTrueType: FFontEncoding = FPDFXRef->Add(std::make_unique<TPDFEncoding>(FFont.get())); break;
        case pfType0:
            FCIDFont = FPDFXRef->Add(std::make_unique<TPDFFont>(*FFont, pfCID, FFontName, FRawFontName, FTextMetric,
                                                                FIsEmbedded, FUseSubset, FCompressionLevel, FPDFXRef));
            break;
        case pfCID: break;
    }
}

void TPDFFont::CreateFontDescriptor() {
    if (FFontType != pfTrueType && FFontType != pfType0) return;
    const bool createCIDSet = FIsEmbedded && FUseSubset && FFontType == pfType0;
    FFontDescriptor = FPDFXRef->Add(
        std::make_unique<TPDFFontDescriptor>(*FFont, FFontName, FTextMetric, FIsEmbedded, createCIDSet));
    FFontWidths = FPDFXRef->Add(std::make_unique<TPDFFontWidths>(*FFont, FFontType, FTextMetric));
    if (FIsEmbedded) {
        auto* file = FPDFXRef->Add(std::make_unique<TPDFFontFile>(*FFont, FFontType, FCompressionLevel, FUseSubset));
        FFontDescriptor->SetFontFile(file);
    }
    if (createCIDSet) FFontDescriptor->SetCIDSet(FPDFXRef->Add(std::make_unique<TPDFCIDSet>(*FFont, FCompressionLevel)));
}

void TPDFFont::SaveFont(std::int64_t position) {
    if (!FOutputStream) throw EPDFError("font " + FFontName + ": no output stream");
    SetByteOffset(position);
    FTempFontStream->Seek(0);
    FOutputStream->CopyFrom(*FTempFontStream);
    if (FToUnicode) {
        FToUnicode->SetCharList(FCharList.get());
        FToUnicode->SaveToUnicode(FOutputStream->Position());
    }
    if (FCIDFont) FCIDFont->SaveFont(FOutputStream->Position());
    if (FFontDescriptor) {
        FFontDescriptor->SetCharList(FCharList.get());
        FFontDescriptor->SetGlyphList(FGlyphList.get());
        FFontDescriptor->SaveFontDescriptor(FOutputStream->Position());
    }
    if (FFontWidths) {
        FFontWidths->SetCharList(FCharList.get());
        FFontWidths->SaveFontWidths(FOutputStream->Position());
    }
    if (FFontEncoding) FFontEncoding->SaveEncoding(FOutputStream->Position());
}

}  // namespace pdf
