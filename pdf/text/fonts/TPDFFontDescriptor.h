#pragma once

#include <string>

#include "pdf/core/TPDFDeferredObject.h"
#include "platform/fonts/TTextMetric.h"

namespace platform {
class TMeasuringCanvas;
}

namespace pdf {

class TPDFCIDSet;
class TPDFFontFile;
class TPDFFontGlyphs;

// The font descriptor of a TrueType or composite font: metrics per 1000-unit
// em and flags, built when the font is registered; it names its font file
// and CIDSet (numbered right after the widths), which are saved right after
// it.
class TPDFFontDescriptor : public TPDFDeferredObject {
public:
    // glyphs: the owning font's (its canvas measures the font at its em);
    // textMetric: the metrics stored with the font (measuring canvas).
    TPDFFontDescriptor(const TPDFFontGlyphs& glyphs, std::string fontName, const platform::TTextMetric& textMetric);

    // Attached by the font before the descriptor is built.
    void SetFontFile(TPDFFontFile* fontFile) { FFontFile = fontFile; }
    // CFF outlines: the program is named as FontFile3.
    void SetCff(bool v) { FCff = v; }
    // The font's codes are its own symbols, whatever its character set says.
    void SetSymbolic(bool v) { FSymbolic = v; }
    // A simple font whose subset program has CFF outlines names the glyphs
    // it keeps (/CharSet); the descriptor then waits for the job's end.
    void SetListGlyphNames(bool v) { FListGlyphNames = v; }
    bool ListsGlyphNames() const { return FListGlyphNames; }
    void SetCIDSet(TPDFCIDSet* cidSet) { FCIDSet = cidSet; }
    TPDFFontFile* FontFile() const { return FFontFile; }
    TPDFCIDSet* CIDSet() const { return FCIDSet; }

    // The /Flags value of the metrics: fixed pitch 1, serif 2, symbolic 4,
    // script 8, non-symbolic 32, italic 64, force bold (262144) for a weight
    // of 600 or more.
    static int Flags(const platform::TTextMetric& textMetric);
    static constexpr int kForceBold = 1 << 18;
    static constexpr int kForceBoldWeight = 600;
    // /StemV estimated from a weight class (400 regular, 700 bold).
    static int StemV(int weight);
    // /ItalicAngle in degrees: the face's own (post table); for an upright
    // face standing for an italic font, the slant the canvas simulates.
    static double ItalicAngle(const platform::TMeasuringCanvas& em, const platform::TTextMetric& textMetric);

protected:
    // "(/name/name...)": the names of the glyphs the font file keeps.
    std::string CharSetString() const;
    // Measures the font at its em; names the font file and the CIDSet
    // when they are attached.
    void BuildObject(platform::TMemoryStream& stream) override;

    const TPDFFontGlyphs& FGlyphs;
    TPDFFontFile* FFontFile = nullptr;
    TPDFCIDSet* FCIDSet = nullptr;
    bool FCff = false;
    bool FSymbolic = false;
    bool FListGlyphNames = false;
    std::string FFontName;
    platform::TTextMetric FTextMetric;
};

}  // namespace pdf
