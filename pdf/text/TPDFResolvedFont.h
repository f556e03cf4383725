#pragma once

#include <string>

#include "pdf/text/fonts/TPDFFont.h"
#include "platform/fonts/TTextMetric.h"

namespace pdf {

// What font selection decided for a report font and a text: the PDF font
// that stands for it and the metrics the canvas keeps.
struct TPDFResolvedFont {
    std::string FontName;     // resource name for "Tf", with the subset prefix when there is one
    std::string RawFontName;  // the name without prefix: the font's identity (the canvas's FCurrentFontName)
    TPDFFontType FontType = pfTrueType;
    bool IsEmbedded = false;
    bool Stylizable = true;             // false: bold and italic are simulated, the font's style was cleared
    platform::TTextMetric TextMetric;   // measuring-canvas metrics of the font
    double TextHeight = 0;              // ascent in points (the canvas's FTextHeight)
    TPDFCodeMapping CodeMapping = cmCodePage;  // how a simple font's codes reach its glyphs
    // A standard font embedded under PDF/A: the family whose installed face
    // stands in for its PDF name ("Courier", "ZapfDingbats"); empty otherwise.
    std::string StandInFamily;
    // Characters of the text that no installed font has: drawn as the
    // font's missing-glyph box (or, for Wingdings, not drawn).
    std::u32string MissingCharacters;
};

}  // namespace pdf
