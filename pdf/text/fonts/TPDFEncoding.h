#pragma once

#include <cstdint>
#include <memory>

#include "pdf/core/TPDFObject.h"

namespace platform {
class TMemoryStream;
}

namespace pdf {

class TFont;

// The encoding object of a simple font: WinAnsi as the base encoding plus
// the differences of the font's character set. Its text is written when the
// font is registered, so it reflects the character set at that moment.
class TPDFEncoding : public TPDFObject {
public:
    // font: the owning font's own font object (not owned).
    explicit TPDFEncoding(const TFont* font);
    ~TPDFEncoding() override;

    void Write(platform::TStream* outputStream, int objectNumber) override;
    // Records the position as the offset and copies the text to the output.
    void SaveEncoding(std::int64_t position);

    int FontCharSet() const { return FFontCharSet; }
    const platform::TMemoryStream& TempEncodingStream() const { return *FTempEncodingStream; }

protected:
    // The "/Differences [" ... "]" lines of the character set, when it has any.
    virtual void CreatePDFEncoding();
    // The font's character set; the default set is the one of the ANSI code page.
    virtual void RetrieveCharSet();
    virtual void ArabicDifferences();
    virtual void BalticDifferences();
    virtual void EastEuropeDifferences();
    virtual void GreekDifferences();
    virtual void HebrewDifferences();
    virtual void CyrillicDifferences();
    virtual void TurkishDifferences();

    const TFont* FFont;
    int FFontCharSet = 0;
    std::unique_ptr<platform::TMemoryStream> FTempEncodingStream;

private:
    template <std::size_t N>
    void WriteDifferences(const char* const (&lines)[N]);
};

}  // namespace pdf
