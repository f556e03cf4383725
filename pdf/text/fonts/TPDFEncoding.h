#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pdf/core/TPDFDeferredObject.h"

namespace pdf {

class TFont;

// How the single-byte codes of a simple font reach its glyphs.
enum TPDFCodeMapping : std::uint8_t {
    cmCodePage,   // code-page bytes, read through WinAnsi and the character set's differences
    cmBuiltIn,       // the font's own encoding: a symbol TrueType font's codes
    cmSymbol,        // the codes of the standard Symbol font
    cmZapfDingbats,  // the codes of the standard ZapfDingbats font (Wingdings text is written in them)
};

// The encoding object of a simple font: WinAnsi as the base encoding plus
// the differences of the font's character set. Built when the font is
// registered, so it reflects the character set at that moment. A symbol
// font keeps its own encoding: no base encoding, and no differences unless
// its embedded program is to find its glyphs by name.
class TPDFEncoding : public TPDFDeferredObject {
public:
    // font: the owning font's own font object (not owned).
    explicit TPDFEncoding(const TFont* font, TPDFCodeMapping mapping = cmCodePage);

    // Stores stream and number and builds the text.
    void Write(platform::TStream* outputStream, int objectNumber) override;

    int FontCharSet() const { return FFontCharSet; }
    // Names for a symbol font's codes (index = code; empty: none), written as
    // differences: an embedded program need not keep its built-in encoding.
    void SetCodeNames(std::vector<std::string> names) { FCodeNames = std::move(names); }

protected:
    void BuildObject(platform::TMemoryStream& stream) override;
    // The "/Differences [" ... "]" lines of the character set, when it has any.
    virtual void CreatePDFEncoding(platform::TMemoryStream& stream);
    // The font's character set; the default set is the one of the ANSI code page.
    virtual void RetrieveCharSet();
    virtual void ArabicDifferences(platform::TMemoryStream& stream);
    virtual void BalticDifferences(platform::TMemoryStream& stream);
    virtual void EastEuropeDifferences(platform::TMemoryStream& stream);
    virtual void GreekDifferences(platform::TMemoryStream& stream);
    virtual void HebrewDifferences(platform::TMemoryStream& stream);
    virtual void CyrillicDifferences(platform::TMemoryStream& stream);
    virtual void TurkishDifferences(platform::TMemoryStream& stream);

    const TFont* FFont;
    int FFontCharSet = 0;
    TPDFCodeMapping FCodeMapping = cmCodePage;
    std::vector<std::string> FCodeNames;

private:
    template <std::size_t N>
    static void WriteDifferences(platform::TMemoryStream& stream, const char* const (&lines)[N]);
};

}  // namespace pdf
