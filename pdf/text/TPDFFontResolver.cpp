#include "pdf/text/TPDFFontResolver.h"

#include <algorithm>

#include "pdf/core/TPDFSettings.h"
#include "pdf/core/TPDFUtilsUnits.h"
#include "pdf/core/TPDFXref.h"
#include "pdf/text/fonts/TPDFFontManager.h"
#include "pdf/text/fonts/TPDFUtilsFonts.h"
#include "platform/Random.h"
#include "platform/fonts/FontConstants.h"
#include "platform/fonts/TFontCatalog.h"
#include "platform/fonts/TMeasuringCanvas.h"
#include "platform/text/AsciiCase.h"
#include "platform/text/Unicode.h"

namespace pdf {

namespace {

// Font names in the settings' lists compare without regard to case, as
// font names do everywhere else.
bool InList(const std::vector<std::string>& list, const std::string& name) {
    return std::any_of(list.begin(), list.end(),
                       [&](const std::string& entry) { return platform::SameTextIgnoringCase(entry, name); });
}

}  // namespace

TPDFResolvedFont TPDFFontResolver::ResolveFont(TFont& font, std::string_view text, const TPDFSettings& settings,
                                               TPDFXref& xref, platform::TMeasuringCanvas& measuringCanvas) {
    if (settings.FontEncoding() == feUnicode && !ForceAsciiFont(font.Name, settings)) VerifyUnicodeFont(font, text);

    TPDFResolvedFont resolved;
    resolved.Stylizable = IsFontStylizable(font, settings);
    if (!resolved.Stylizable) font.Style = TFontStyles{};

    resolved.TextMetric = TPDFUtils::PopulateTextMetric(font, measuringCanvas);
    resolved.TextHeight = TPDFUtils::PixelsToPoints(resolved.TextMetric.tmAscent, measuringCanvas.PixelsPerInch());
    resolved.FontType = GetFontType(font, resolved.TextMetric, settings);
    // A standard Type 1 font is the reader's own: it has no program to embed
    // and so no subset prefix either.
    resolved.IsEmbedded = resolved.FontType != pfType1 && ValidateEmbeddedFonts(font, resolved.FontType, settings);
    resolved.RawFontName =
        TPDFUtils::ProcessFontName(font, resolved.FontType == pfType0 || resolved.FontType == pfTrueType);
    resolved.FontName = resolved.RawFontName;
    if (settings.EmbedFontOptions().Contains(efUseSubset) && resolved.IsEmbedded) {
        const TPDFFontManager& fonts = xref.PDFFontManager();
        resolved.FontName = fonts.FontExists(resolved.RawFontName)
                                ? fonts.GetSubNameForFontName(resolved.RawFontName)
                                : UniqueSubsetID(resolved.RawFontName, fonts) + resolved.RawFontName;
    }
    return resolved;
}

TPDFFont* TPDFFontResolver::RegisterFont(const TFont& font, const TPDFResolvedFont& resolved,
                                         const TPDFSettings& settings, TPDFXref& xref) {
    TPDFFontManager& fonts = xref.PDFFontManager();
    if (fonts.FontExists(resolved.RawFontName)) return fonts.GetFontForName(resolved.RawFontName);
    TFont copy = font;
    if (settings.PDFA()) copy.CharSet = TPDFUtils::kAnsiCharSet;
    TPDFFont* pdfFont = xref.Add(std::make_unique<TPDFFont>(
        copy, resolved.FontType, resolved.FontName, resolved.RawFontName, resolved.TextMetric, resolved.IsEmbedded,
        settings.EmbedFontOptions().Contains(efUseSubset), settings.CompressionLevel(), &xref));
    fonts.AddFont(pdfFont);
    return pdfFont;
}

bool TPDFFontResolver::UsesGlyphForm(const TFont& font, const TPDFSettings& settings) {
    return settings.FontEncoding() == feUnicode && !ForceAsciiFont(font.Name, settings) &&
           TPDFUtils::IsUnicodeFont(font, FUnicodeFontList);
}

std::string TPDFFontResolver::TextOperand(const TFont& font, std::u16string_view text, const TPDFSettings& settings,
                                          bool glyphInput) {
    std::u16string clean;
    clean.reserve(text.size());
    for (char16_t c : text)
        if (c != u'\r' && c != u'\n') clean += c;
    if (UsesGlyphForm(font, settings)) return TPDFUtils::UnicodeTextOperand(font, clean, glyphInput);
    // Single-byte codes are drawn one after another from the left, as the
    // glyph form's shaped runs are: right-to-left text goes in seen order.
    if (!glyphInput && font.CharSet != TPDFUtils::kSymbolCharSet) clean = TPDFUtils::VisualOrder(clean);
    // Escaped after the conversion: a symbol character such as U+F028, or the
    // second byte of a double-byte character, can become "(", ")" or "\".
    return "(" + TPDFUtils::ProcessText(TPDFUtils::ConvertText(platform::Utf16ToUtf8(clean), font.CharSet)) + ")";
}

std::string TPDFFontResolver::TextOperand(const TFont& font, std::string_view utf8, const TPDFSettings& settings) {
    return TextOperand(font, platform::Utf8ToUtf16(utf8), settings, false);
}

void TPDFFontResolver::VerifyUnicodeFont(TFont& font, std::string_view text) {
    const std::uint8_t charSet = font.CharSet;
    if (charSet != TPDFUtils::kSymbolCharSet) font.CharSet = TPDFUtils::kAnsiCharSet;
    const std::u16string text16 = platform::Utf8ToUtf16(text);
    if (GlyphsPresent(font, text16)) return;
    // A candidate that is not installed leaves the scratch font as it was
    // (at first the default font), which is tried again in its place.
    TFont scratch;
    for (const std::string& candidate : FallBackFonts()) {
        if (platform::TFontCatalog::IsFamilyInstalled(candidate)) scratch.Name = candidate;
        if (GlyphsPresent(scratch, text16)) {
            font.Name = scratch.Name;
            break;
        }
    }
    font.CharSet = charSet;
}

bool TPDFFontResolver::IsFontStylizable(const TFont& font, const TPDFSettings& settings) {
    if (!IsEmbeddedFont(font, settings) || TPDFUtils::IsStandardFont(font)) return true;
    const std::string style = TPDFUtils::FontStyleAsString(font);
    const std::string key = font.Name + "-" + style;
    if (std::find(FStylizeFontList.begin(), FStylizeFontList.end(), key) != FStylizeFontList.end()) return true;
    if (style.empty()) return false;
    for (const std::string& entry : TPDFUtils::FontStyleList(font)) {
        if (platform::FindIgnoringCase(entry, style) != std::string_view::npos) {
            FStylizeFontList.push_back(key);
            return true;
        }
    }
    return false;
}

TPDFFontType TPDFFontResolver::GetFontType(const TFont& font, const platform::TTextMetric& metrics,
                                           const TPDFSettings& settings) {
    const bool unicode = settings.FontEncoding() == feUnicode && !ForceAsciiFont(font.Name, settings) &&
                         TPDFUtils::IsUnicodeFont(font, FUnicodeFontList);
    if ((metrics.tmPitchAndFamily & platform::kPitchTrueType) || unicode || !TPDFUtils::IsStandardFont(font))
        return unicode ? pfType0 : pfTrueType;
    return pfType1;
}

bool TPDFFontResolver::ValidateEmbeddedFonts(const TFont& font, TPDFFontType fontType, const TPDFSettings& settings) {
    const TPDFEmbedFontOptions options = settings.EmbedFontOptions();
    if (options.Contains(efAllFonts) || fontType == pfType0) return true;
    if (options.Contains(efFontList)) return InList(settings.EmbedFontList(), font.Name);
    return false;
}

bool TPDFFontResolver::IsEmbeddedFont(const TFont& font, const TPDFSettings& settings) {
    const TPDFEmbedFontOptions options = settings.EmbedFontOptions();
    return settings.FontEncoding() == feUnicode || options.Contains(efAllFonts) ||
           (options.Contains(efFontList) && InList(settings.EmbedFontList(), font.Name));
}

bool TPDFFontResolver::ForceAsciiFont(const std::string& name, const TPDFSettings& settings) {
    return InList(settings.ForceAsciiFonts(), name);
}

std::string TPDFFontResolver::UniqueSubsetID(const std::string& fontName, const TPDFFontManager& fonts) {
    std::string prefix;
    do {
        const std::string bytes = platform::RandomBytes(6);
        prefix.clear();
        for (char b : bytes) prefix += static_cast<char>('A' + static_cast<unsigned char>(b) % 25);
        prefix += '+';
    } while (fonts.FontExists(prefix + fontName));
    return prefix;
}

std::vector<std::string> TPDFFontResolver::FallBackFonts() {
    return {"MS UI Gothic", "Batang", "PMingLiU", "SimSun", "Arial Unicode MS", "Arial"};
}

bool TPDFFontResolver::GlyphsPresent(const TFont& font, std::u16string_view text) {
    std::u16string rest;
    rest.reserve(text.size());
    for (char16_t c : text)
        if (c != u'\n' && c != u'\r' && c != u'\t' && c != 0xFEFF) rest += c;
    if (rest.empty()) return true;
    platform::TMeasuringCanvas canvas;
    TPDFUtils::SelectEmFont(canvas, font);
    const std::vector<std::uint16_t> glyphs = canvas.GetGlyphIndices(rest, true);
    return std::find(glyphs.begin(), glyphs.end(), platform::kMissingGlyph) == glyphs.end();
}

TPDFFont* TPDFFontResolver::AddType1Font(const std::string& name, const TFont& currentFont,
                                         const TPDFSettings& settings, TPDFXref& xref) {
    TPDFFontManager& fonts = xref.PDFFontManager();
    if (fonts.FontExists(name)) return fonts.GetFontForName(name);
    TPDFFont* pdfFont = xref.Add(std::make_unique<TPDFFont>(currentFont, pfType1, name, name, platform::TTextMetric{},
                                                            false, false, settings.CompressionLevel(), &xref));
    fonts.AddFont(pdfFont);
    return pdfFont;
}

}  // namespace pdf
