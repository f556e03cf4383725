#pragma once

#include <cstddef>

#include "pdf/core/TPDFDeferredObject.h"

namespace pdf {

class TFont;

// The encoding object of a simple font: WinAnsi as the base encoding plus
// the differences of the font's character set. Built when the font is
// registered, so it reflects the character set at that moment.
class TPDFEncoding : public TPDFDeferredObject {
public:
    // font: the owning font's own font object (not owned).
    explicit TPDFEncoding(const TFont* font);

    // Stores stream and number and builds the text.
    void Write(platform::TStream* outputStream, int objectNumber) override;

    int FontCharSet() const { return FFontCharSet; }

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

private:
    template <std::size_t N>
    static void WriteDifferences(platform::TMemoryStream& stream, const char* const (&lines)[N]);
};

}  // namespace pdf
