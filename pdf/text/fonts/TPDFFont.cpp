/*
 * Writes one font as a group of linked PDF objects, in two phases. Write runs when the font enters
 * the object table: it adds the children a font of this kind needs, then builds the dictionaries
 * that refer to them by number. Between the phases AddCharacters and AddGlyphs collect what the
 * pages draw. SaveFont then writes everything out at the end, when both lists are complete. The
 * children read those lists through the shared FGlyphs, so nothing that depends on the characters
 * may be computed during Write. The object table owns the children; the pointers kept here are
 * borrowed.
 */
#include "pdf/text/fonts/TPDFFont.h"

#include "pdf/core/EPDFError.h"
#include "pdf/core/TPDFUtilsBytes.h"
#include "pdf/core/TPDFUtilsEncrypt.h"
#include "pdf/core/TPDFXref.h"
#include "pdf/text/fonts/TPDFCIDSet.h"
#include "pdf/text/fonts/TPDFEncoding.h"
#include "pdf/text/fonts/TPDFFontDescriptor.h"
#include "pdf/text/fonts/TPDFFontFile.h"
#include "pdf/text/fonts/TPDFFontGlyphs.h"
#include "pdf/text/fonts/TPDFFontWidths.h"
#include "pdf/text/fonts/TPDFToUnicode.h"
#include "pdf/text/fonts/TPDFUtilsFonts.h"
#include "platform/Stream.h"
#include "platform/fonts/TMeasuringCanvas.h"
#include "platform/text/Unicode.h"

namespace pdf {

namespace {

// A high surrogate followed by a low one encodes a single character: U+1F600 is D83D DE00.
bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

// FGlyphs keeps references to the three objects built before it, which works because the class
// declares them ahead of it: members are constructed in declaration order and destroyed in
// reverse.
TPDFFont::TPDFFont()
    : FFont(std::make_unique<TFont>()),
      FCharList(std::make_unique<TPDFCharList>()),
      FGlyphList(std::make_unique<TPDFCharList>()),
      FGlyphs(std::make_unique<TPDFFontGlyphs>(*FFont, *FCharList, *FGlyphList)) {}

// The font is assigned into the existing TFont instead of replacing the pointer, since FGlyphs
// already refers to that object. This must happen before FGlyphs is first asked for its canvas,
// which selects the font once.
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
    // Right-to-left text stays whole because the glyph of a letter depends on its neighbours;
    // single characters would lose the joined forms.
    if (TPDFUtils::IsBidiText(text)) {
        FCharList->AddUnique(text);
        if (glyphInput) FGlyphList->AddUnique(text);
        return;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The pair test is skipped for glyph input, where a value such as D83D is a glyph index
        // and not half of a character. A surrogate without its partner becomes an entry of its
        // own.
        std::size_t length = 1;
        // A character outside the Basic Multilingual Plane is one entry.
        if (!glyphInput && IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) length = 2;
        std::u16string_view entry = text.substr(i, length);
        FCharList->AddUnique(entry);
        if (glyphInput) FGlyphList->AddUnique(entry);
        // The loop adds one itself, so a pair needs one extra step and a single unit none.
        i += length - 1;
    }
}

// The characters may be fewer than the glyphs: a glyph past their end is recorded without a
// character, just as one paired with 0 is.
void TPDFFont::AddGlyphs(std::u16string_view glyphs, std::u16string_view characters) {
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        FGlyphList->AddUnique(glyphs.substr(i, 1));
        if (i < characters.size() && characters[i] != u'\0') FCharList->AddUnique(characters.substr(i, 1));
    }
}

void TPDFFont::AddCharacters(std::string_view utf8) { AddCharacters(platform::Utf8ToUtf16(utf8), false); }

// With consecutive numbering, an embedded subset composite font that is object 10 gets its
// ToUnicode map as 11, the descendant as 12, the descriptor as 13, the widths as 14, the font file
// as 15 and the CIDSet as 16. The calls below fix that order.
void TPDFFont::Write(platform::TStream* outputStream, int objectNumber) {
    TPDFObject::Write(outputStream, objectNumber);
    // Must come before CreateFontEncoding, which asks FGlyphs for the glyphs or names of symbol
    // codes and gets answers that depend on the mapping.
    FGlyphs->SetCodeMapping(FCodeMapping);
    // A standard font that is not embedded is the reader's own: the outlines
    // of the face standing in for it do not matter.
    FIsCff = FFontType != pfType1 && FGlyphs->Canvas().Face().IsCff;
    // Children are numbered in this order: a composite font's ToUnicode map,
    // the encoding or the descendant, then the descriptor's objects.
    if (FFontType == pfType0)
        FToUnicode = FPDFXRef->Add(std::make_unique<TPDFToUnicode>(*FGlyphs, FCompressionLevel));
    CreateFontEncoding();
    CreateFontDescriptor();
    // A descendant names the descriptor and widths that its composite font
    // adds after it, and is built by that font.
    if (FFontType == pfCID) return;
    // BuildObject calls Reference() on the children without testing for null, so they must have
    // been added by now.
    Build();
    if (FCIDFont) FCIDFont->Build();
    // A descriptor that lists glyph names has to wait: asking for its glyphs now would make
    // FGlyphs cache its entries before the pages have added their characters.
    if (FFontDescriptor && !FFontDescriptor->ListsGlyphNames()) FFontDescriptor->Build();
}

void TPDFFont::BuildObject(platform::TMemoryStream& s) {
    WriteMSLine(s, std::to_string(FReferenceNumber) + " 0 obj");
    WriteMSLine(s, "<< /Type /Font");
    switch (FFontType) {
        case pfTrueType:
            WriteMSLine(s, FIsCff ? "/Subtype /Type1" : "/Subtype /TrueType");
            WriteMSLine(s, "/Name /" + FFontName);
            WriteMSLine(s, "/BaseFont /" + FFontName);
            WriteMSLine(s, "/FirstChar " + std::to_string(FTextMetric.tmFirstChar));
            WriteMSLine(s, "/LastChar " + std::to_string(FTextMetric.tmLastChar));
            WriteMSLine(s, "/FontDescriptor " + FFontDescriptor->Reference());
            WriteMSLine(s, "/Widths " + FFontWidths->Reference());
            // With neither an encoding object nor the code page mapping, no /Encoding is written
            // and the reader uses the encoding inside the font program. CreateFontEncoding leaves
            // that case to a built-in TrueType font under PDF/A.
            if (FFontEncoding) WriteMSLine(s, "/Encoding " + FFontEncoding->Reference());
            else if (FCodeMapping == cmCodePage) WriteMSLine(s, "/Encoding /WinAnsiEncoding");
            break;
        case pfType1:
            WriteMSLine(s, "/Subtype /Type1");
            WriteMSLine(s, "/Name /" + FFontName);
            WriteMSLine(s, "/BaseFont /" + FFontName);
            WriteMSLine(s, "/Encoding " + FFontEncoding->Reference());
            break;
        case pfType0:
            WriteMSLine(s, "/Subtype /Type0");
            WriteMSLine(s, "/BaseFont /" + FFontName + "-WinCharSetFFFF");
            WriteMSLine(s, "/Encoding /Identity-H");
            WriteMSLine(s, "/DescendantFonts [" + FCIDFont->Reference() + "]");
            WriteMSLine(s, "/ToUnicode " + FToUnicode->Reference());
            break;
        case pfCID: WriteCIDEntries(s); break;
    }
    WriteMSLine(s, ">>");
    WriteMSLine(s, "endobj");
}

void TPDFFont::WriteCIDEntries(platform::TMemoryStream& s) {
    // CreateFontEncoding sets this link on the descendants it makes; a pfCID font built without
    // one stops here instead of following a null pointer.
    if (!FCompositeFont) throw EPDFError("descendant font " + FFontName + " has no composite font");
    // Strings of an encrypted document are encrypted with their object's key.
    auto text = [&](const std::string& value) {
        if (FEncryptionKey.empty()) return "(" + value + ")";
        // Encrypted bytes can include parentheses and backslashes, which hex digits avoid having
        // to escape. The object number is the descendant's own, as the string sits in its
        // dictionary.
        return "<" +
               TPDFUtils::BytesToHex(
                   TPDFUtils::EncryptString(value, FEncryptionKey, FEncryptionType, FKeyLength, 0, FReferenceNumber)) +
               ">";
    };
    WriteMSLine(s, FIsCff ? "/Subtype /CIDFontType0" : "/Subtype /CIDFontType2");
    WriteMSLine(s, "/BaseFont /" + FFontName);
    WriteMSLine(s, "/CIDSystemInfo <<");
    WriteMSLine(s, "/Registry " + text("Adobe"));
    WriteMSLine(s, "/Ordering " + text("WinCharSetFFFF"));
    WriteMSLine(s, "/Supplement 0 >>");
    WriteMSLine(s, "/FontDescriptor " + FCompositeFont->FFontDescriptor->Reference());
    WriteMSLine(s, "/W " + FCompositeFont->FFontWidths->Reference());
    WriteMSLine(s, "/DW 1000");
    // CFF outlines are addressed by CID; with TrueType ones CIDs are glyph indices.
    if (!FIsCff) WriteMSLine(s, "/CIDToGIDMap /Identity");
}

void TPDFFont::CreateFontEncoding() {
    switch (FFontType) {
        case pfTrueType:
            // PDF/A: a simple font names WinAnsi itself, a symbol TrueType font
            // keeps its own encoding.
            if (FPDFA && FCodeMapping == cmCodePage) break;
            if (FPDFA && FCodeMapping == cmBuiltIn && !FIsCff) break;
            // The remaining TrueType cases need an encoding object as a Type 1 font does: every
            // mapping outside PDF/A, and under PDF/A the named symbol mappings and built-in codes
            // of a CFF face.
            [[fallthrough]];
        case pfType1: {
            auto encoding = std::make_unique<TPDFEncoding>(FFont.get(), FCodeMapping);
            // The codes of an embedded CFF symbol font name their glyphs: its
            // program need not keep a built-in encoding.
            if (FCodeMapping != cmCodePage && FIsCff && FIsEmbedded) {
                // All 256 codes are named, since the ones the pages will use are not known yet.
                std::vector<std::uint8_t> codes;
                for (int code = 0; code < 256; ++code) codes.push_back(static_cast<std::uint8_t>(code));
                std::vector<std::string> names = FCodeMapping == cmBuiltIn
                                                     ? FGlyphs->Canvas().GetGlyphNames(FGlyphs->SymbolCodeGlyphs(codes))
                                                     : FGlyphs->SymbolCodeNames(codes);
                // The name is emptied, not removed, so that the position in the list remains the
                // code.
                for (std::string& name : names)
                    if (name == ".notdef") name.clear();
                encoding->SetCodeNames(std::move(names));
            }
            FFontEncoding = FPDFXRef->Add(std::move(encoding));
            break;
        }
        case pfType0: {
            auto descendant = std::make_unique<TPDFFont>(*FFont, pfCID, FFontName, FRawFontName, FTextMetric,
                                                         FIsEmbedded, FUseSubset, FCompressionLevel, FPDFXRef);
            // Set before Add, because adding the descendant already runs its Write.
            descendant->FCompositeFont = this;
            descendant->FPDFA = FPDFA;
            FCIDFont = FPDFXRef->Add(std::move(descendant));
            break;
        }
        case pfCID: break;
    }
}

// Type 1 fonts get no descriptor or widths here, and a descendant borrows those of its composite
// font.
void TPDFFont::CreateFontDescriptor() {
    if (FFontType != pfTrueType && FFontType != pfType0) return;
    FFontDescriptor = FPDFXRef->Add(std::make_unique<TPDFFontDescriptor>(*FGlyphs, FFontName, FTextMetric));
    FFontDescriptor->SetCff(FIsCff);
    FFontDescriptor->SetSymbolic(FCodeMapping != cmCodePage);
    FFontWidths = FPDFXRef->Add(std::make_unique<TPDFFontWidths>(*FGlyphs, FFontType, FTextMetric));
    if (FIsEmbedded) {
        auto fontFile = std::make_unique<TPDFFontFile>(*FGlyphs, FFontType, FCompressionLevel, FUseSubset);
        fontFile->SetCff(FIsCff);
        FFontDescriptor->SetFontFile(FPDFXRef->Add(std::move(fontFile)));
        FFontDescriptor->SetListGlyphNames(FIsCff && FUseSubset && FFontType == pfTrueType);
    }
    if (FIsEmbedded && FUseSubset && FFontType == pfType0)
        FFontDescriptor->SetCIDSet(FPDFXRef->Add(std::make_unique<TPDFCIDSet>(*FGlyphs, FCompressionLevel)));
}

// Objects follow each other in the stream, each starting where the previous one ended; the order
// differs from the numbering, as the widths come after the font file and CIDSet. Children that
// were not created are skipped, so a pfType1 font writes its dictionary and encoding alone.
void TPDFFont::SaveFont(std::int64_t position) {
    Save(position);
    auto saveNext = [this](TPDFDeferredObject* object) {
        if (object) object->Save(FOutputStream->Position());
    };
    saveNext(FToUnicode);
    // The descendant has no children of its own, so this adds just its dictionary.
    if (FCIDFont) FCIDFont->SaveFont(FOutputStream->Position());
    if (FFontDescriptor) {
        saveNext(FFontDescriptor);
        saveNext(FFontDescriptor->FontFile());
        if (TPDFCIDSet* cidSet = FFontDescriptor->CIDSet()) {
            saveNext(cidSet);
            // The widths of a subset composite font follow its characters in
            // sorted order.
            FCharList->Sort();
            FGlyphs->SortByCharacters();
        }
    }
    // Has to stay after the sort above, or the widths of a subset composite font would follow the
    // order of first use.
    saveNext(FFontWidths);
    saveNext(FFontEncoding);
}

}  // namespace pdf
