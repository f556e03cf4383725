#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "pdf/core/PDFTypes.h"
#include "pdf/core/TFont.h"
#include "pdf/core/TPDFDeferredObject.h"
#include "pdf/text/fonts/TPDFCharList.h"
#include "pdf/text/fonts/TPDFEncoding.h"
#include "platform/fonts/TTextMetric.h"

namespace pdf {

enum TPDFFontType : std::uint8_t { pfType0, pfType1, pfTrueType, pfCID };

class TPDFCIDSet;
class TPDFEncoding;
class TPDFFontDescriptor;
class TPDFFontGlyphs;
class TPDFFontWidths;
class TPDFToUnicode;
class TPDFXref;

// A PDF font of the job: one per processed font name, shared by every page.
// Registered in the object table (which numbers it and calls Write: the
// child objects are added, so they get the following numbers, and the
// dictionaries that name them are built) and in the font register; at job
// end SaveFont lays out the characters used once and writes the font and its
// children from them.
class TPDFFont : public TPDFDeferredObject {
public:
    // font is copied. fontName is the PDF name with any subset prefix,
    // rawFontName the name without it (the font's identity in the register).
    TPDFFont(const TFont& font, TPDFFontType fontType, std::string fontName, std::string rawFontName,
             const platform::TTextMetric& textMetric, bool isEmbedded, bool useSubset,
             TCompressionLevel compressionLevel, TPDFXref* xref);
    ~TPDFFont() override;

    // Set before the font is added to the object table. Under PDF/A a simple
    // font names its encoding directly (WinAnsi, or none for a symbol font)
    // instead of through an encoding object.
    void SetPDFA(bool v) { FPDFA = v; }
    bool PDFA() const { return FPDFA; }
    void SetCodeMapping(TPDFCodeMapping mapping) { FCodeMapping = mapping; }
    TPDFCodeMapping CodeMapping() const { return FCodeMapping; }
    // The face has CFF outlines (known once the font is written): a simple
    // font is then a Type 1 font and a composite one has a CIDFontType0
    // descendant, each with its program as FontFile3.
    bool IsCff() const { return FIsCff; }

    // The PDF name with the subset prefix (page resources, "Tf").
    const std::string& FontName() const { return FFontName; }
    // The name without the prefix: the font's identity in the register.
    const std::string& RawFontName() const { return FRawFontName; }
    TPDFFontType FontType() const { return FFontType; }
    bool IsEmbedded() const { return FIsEmbedded; }
    // Subset only when embedded.
    bool UseSubset() const { return FIsEmbedded && FUseSubset; }
    const TFont& Font() const { return *FFont; }
    const platform::TTextMetric& TextMetric() const { return FTextMetric; }
    TCompressionLevel CompressionLevel() const { return FCompressionLevel; }

    TPDFFontDescriptor* FontDescriptor() const { return FFontDescriptor; }
    TPDFFontWidths* FontWidths() const { return FFontWidths; }
    TPDFEncoding* FontEncoding() const { return FFontEncoding; }
    TPDFFont* CIDFont() const { return FCIDFont; }
    TPDFToUnicode* ToUnicode() const { return FToUnicode; }
    TPDFCharList& CharList() { return *FCharList; }
    const TPDFCharList& CharList() const { return *FCharList; }
    TPDFCharList& GlyphList() { return *FGlyphList; }
    const TPDFCharList& GlyphList() const { return *FGlyphList; }

    // Records the characters of a text written in this font: a text with
    // right-to-left characters as one entry, other texts character by
    // character (each new one appended). With glyphInput the text is glyph
    // indices and goes to the glyph list as well.
    void AddCharacters(std::u16string_view text, bool glyphInput);
    void AddCharacters(std::string_view utf8);
    // Records text given as glyph indices: every glyph in the glyph list, and
    // each character the font maps to one of them (characters[i] for
    // glyphs[i], 0 for none) in the character list, character by character,
    // without the right-to-left test.
    void AddGlyphs(std::u16string_view glyphs, std::u16string_view characters);

    // Stores stream and number, adds the child objects to the object table
    // and builds the dictionaries that name them.
    void Write(platform::TStream* outputStream, int objectNumber) override;
    // Appends the font's finished objects at the given position (job end):
    // dictionary, ToUnicode map, descendant, descriptor, font file, CIDSet,
    // widths, encoding.
    virtual void SaveFont(std::int64_t position);

protected:
    // For fonts that fill their fields themselves.
    TPDFFont();

    // The dictionary of the font's kind.
    void BuildObject(platform::TMemoryStream& stream) override;
    // The entries of a descendant CIDFontType2 dictionary.
    void WriteCIDEntries(platform::TMemoryStream& stream);
    void CreateFontEncoding();
    void CreateFontDescriptor();

    std::unique_ptr<TFont> FFont;
    std::string FFontName;
    std::string FRawFontName;
    TPDFFontType FFontType = pfTrueType;
    bool FIsEmbedded = false;
    bool FUseSubset = false;
    platform::TTextMetric FTextMetric;
    TPDFFontDescriptor* FFontDescriptor = nullptr;
    TPDFFontWidths* FFontWidths = nullptr;
    TPDFEncoding* FFontEncoding = nullptr;
    TPDFFont* FCIDFont = nullptr;
    std::unique_ptr<TPDFCharList> FCharList;
    std::unique_ptr<TPDFCharList> FGlyphList;
    TPDFXref* FPDFXRef = nullptr;
    TCompressionLevel FCompressionLevel = clDefault;
    TPDFToUnicode* FToUnicode = nullptr;
    std::unique_ptr<TPDFFontGlyphs> FGlyphs;
    // The pfType0 font of a pfCID descendant: its descriptor and widths are
    // the descendant's.
    TPDFFont* FCompositeFont = nullptr;
    bool FPDFA = false;
    TPDFCodeMapping FCodeMapping = cmCodePage;
    bool FIsCff = false;
};

}  // namespace pdf
