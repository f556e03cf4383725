#pragma once

#include <map>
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

    // The string form for a text in the font: true for the glyph form, the
    // form of composite fonts (IsCompositeFont).
    bool UsesGlyphForm(const TFont& font, const TPDFSettings& settings);
    // The font is written as a composite font: feUnicode for a Unicode font
    // that is not a forced ASCII font (nor Wingdings or Symbol when they are
    // not installed: the standard symbol fonts draw those); a face with
    // CID-keyed CFF outlines,
    // which a simple font cannot address; a font that is not a symbol font
    // or a forced ASCII font when the code page needs glyphs
    // (CodePageNeedsGlyphs).
    bool IsCompositeFont(const TFont& font, const TPDFSettings& settings);
    // WinAnsi and the differences of a character set describe the code
    // page's bytes: it is single-byte and has such a character set.
    static bool HasSimpleFontEncoding(int codePage);
    // Under the ANSI code page and these settings, text in a font that is
    // neither a symbol font nor a forced ASCII font is written as glyphs.
    static bool CodePageNeedsGlyphs(const TPDFSettings& settings);
    // The string operand of a text in the font as content-stream bytes,
    // without the operator: "<glyphs>", or "(bytes)" in the font's character
    // set with "(", ")" and "\" escaped. CR and LF are left out first.
    std::string TextOperand(const TFont& font, std::u16string_view text, const TPDFSettings& settings,
                            bool glyphInput = false);
    std::string TextOperand(const TFont& font, std::string_view utf8, const TPDFSettings& settings);

    // The single steps. VerifyUnicodeFont answers the characters of the text
    // that the font it settles on lacks: after the fallback fonts, the
    // installed family with the most of them is taken.
    std::u32string VerifyUnicodeFont(TFont& font, std::string_view text);
    bool IsFontStylizable(const TFont& font, const TPDFSettings& settings);
    TPDFFontType GetFontType(const TFont& font, const platform::TTextMetric& metrics, const TPDFSettings& settings);
    static bool ValidateEmbeddedFonts(const TFont& font, TPDFFontType fontType, const TPDFSettings& settings);
    static bool IsEmbeddedFont(const TFont& font, const TPDFSettings& settings);
    static bool ForceAsciiFont(const std::string& name, const TPDFSettings& settings);
    // Six letters A..Y and "+", drawn again while a font named prefix + fontName is registered.
    static std::string UniqueSubsetID(const std::string& fontName, const TPDFFontManager& fonts);
    // The fonts tried, in order, for a text the font has no glyphs for.
    static std::vector<std::string> FallBackFonts();
    // Every character of the text (controls and invisible format characters
    // left out) has a glyph in the font.
    static bool GlyphsPresent(const TFont& font, std::u16string_view text);
    // The characters of the text the font has no glyph for, each once.
    static std::u32string MissingCharacters(const TFont& font, std::u16string_view text);
    // How a simple font's codes reach its glyphs: the standard Symbol and
    // ZapfDingbats fonts and symbol TrueType fonts by their own encoding,
    // other fonts by the code page.
    static TPDFCodeMapping CodeMappingOf(TPDFFontType fontType, const std::string& rawFontName,
                                         const platform::TTextMetric& metrics);
    // Characters of a Wingdings text whose symbol ZapfDingbats lacks.
    static std::u32string UnmappedWingdings(const TFont& font, std::string_view text);
    // Wingdings that is not installed: ZapfDingbats draws its symbols.
    bool IsWingdingsStandIn(const TFont& font);
    // The text as the PDF font records its characters: Wingdings (not
    // installed) as the ZapfDingbats codes of its symbols (U+F000 + code),
    // every other font's text as it is.
    std::string FontText(const TFont& font, std::string_view text);
    // A standard Type 1 font of that name (form fields), registered once.
    TPDFFont* AddType1Font(const std::string& name, const TFont& currentFont, const TPDFSettings& settings,
                           TPDFXref& xref);

    const std::vector<std::string>& UnicodeFontList() const { return FUnicodeFontList; }
    const std::vector<std::string>& StylizeFontList() const { return FStylizeFontList; }

private:
    // What the face standing for a font is, cached by name, style and character set.
    struct TFaceKind {
        bool CidKeyed = false;
        bool Symbol = false;
        bool SymbolStandIn = false;  // Wingdings or Symbol, not installed
    };
    const TFaceKind& FaceKind(const TFont& font);

    std::vector<std::string> FUnicodeFontList;
    std::vector<std::string> FStylizeFontList;
    std::map<std::string, TFaceKind> FFaceKinds;
};

}  // namespace pdf
