#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pdf/core/TFont.h"
#include "pdf/text/TPDFResolvedFont.h"
#include "pdf/text/fonts/TPDFFont.h"
#include "platform/fonts/TTextMetric.h"

namespace platform {
class TMeasuringCanvas;
}

namespace pdf {

class TPDFFontManager;
class TPDFSettings;
class TPDFXref;

// Font selection for the content canvas: decides, for the canvas's current
// font and the text about to be written, which PDF font stands for it, and
// registers that font in the job. One per canvas; it holds the canvas's two
// font caches (fonts with more than 255 glyphs, styled faces known to exist),
// which live as long as the canvas, across jobs.
class TPDFFontResolver {
public:
    // The selection steps of WriteFont: Unicode fallback (may change the
    // font's name), style check (clears the font's style when bold and italic
    // must be simulated), metrics on the measuring canvas (the font is
    // selected into it), kind, embedding and name with subset prefix.
    TPDFResolvedFont ResolveFont(TFont& font, std::string_view text, const TPDFSettings& settings, TPDFXref& xref,
                                 platform::TMeasuringCanvas& measuringCanvas);
    // After "Tf": the registered PDF font of that name, created and added to
    // the object table and the font register when there is none yet.
    TPDFFont* RegisterFont(const TFont& font, const TPDFResolvedFont& resolved, const TPDFSettings& settings,
                           TPDFXref& xref);

    // The string form for a text in the font: true for the glyph form
    // (feUnicode, not a forced ASCII font, a Unicode font).
    bool UsesGlyphForm(const TFont& font, const TPDFSettings& settings);
    // The string operand of a text in the font as content-stream bytes,
    // without the operator: "<glyphs>", or "(bytes)" in the font's character
    // set with "(", ")" and "\" escaped. CR and LF are left out first.
    std::string TextOperand(const TFont& font, std::u16string_view text, const TPDFSettings& settings,
                            bool glyphInput = false);
    std::string TextOperand(const TFont& font, std::string_view utf8, const TPDFSettings& settings);

    // The single steps.
    void VerifyUnicodeFont(TFont& font, std::string_view text);
    bool IsFontStylizable(const TFont& font, const TPDFSettings& settings);
    TPDFFontType GetFontType(const TFont& font, const platform::TTextMetric& metrics, const TPDFSettings& settings);
    static bool ValidateEmbeddedFonts(const TFont& font, TPDFFontType fontType, const TPDFSettings& settings);
    static bool IsEmbeddedFont(const TFont& font, const TPDFSettings& settings);
    static bool ForceAsciiFont(const std::string& name, const TPDFSettings& settings);
    // Six letters A..Y and "+", drawn again while a font named prefix + fontName is registered.
    static std::string UniqueSubsetID(const std::string& fontName, const TPDFFontManager& fonts);
    // The fonts tried, in order, for a text the font has no glyphs for.
    static std::vector<std::string> FallBackFonts();
    // Every character of the text (LF, CR, tab and U+FEFF left out) has a glyph in the font.
    static bool GlyphsPresent(const TFont& font, std::u16string_view text);
    // A standard Type 1 font of that name (form fields), registered once.
    TPDFFont* AddType1Font(const std::string& name, const TFont& currentFont, const TPDFSettings& settings,
                           TPDFXref& xref);

    const std::vector<std::string>& UnicodeFontList() const { return FUnicodeFontList; }
    const std::vector<std::string>& StylizeFontList() const { return FStylizeFontList; }

private:
    std::vector<std::string> FUnicodeFontList;
    std::vector<std::string> FStylizeFontList;
};

}  // namespace pdf
