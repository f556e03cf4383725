#include "pdf/text/TPDFFontResolver.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "pdf/core/TPDFSettings.h"
#include "pdf/core/TPDFUtilsUnits.h"
#include "pdf/core/TPDFXref.h"
#include "pdf/text/fonts/TPDFFontManager.h"
#include "pdf/text/fonts/TPDFUtilsFonts.h"
#include "pdf/text/fonts/TPDFUtilsSymbols.h"
#include "platform/Random.h"
#include "platform/fonts/FontConstants.h"
#include "platform/fonts/TFontCatalog.h"
#include "platform/fonts/TMeasuringCanvas.h"
#include "platform/text/AsciiCase.h"
#include "platform/text/CodePage.h"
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
    // Text that the code page makes glyphs of falls back like Unicode text.
    const bool fallback =
        !ForceAsciiFont(font.Name, settings) &&
        (settings.FontEncoding() == feUnicode || (CodePageNeedsGlyphs(settings) && !FaceKind(font).Symbol));
    std::optional<std::u32string> missing;
    if (fallback) missing = VerifyUnicodeFont(font, text);

    TPDFResolvedFont resolved;
    resolved.Stylizable = IsFontStylizable(font, settings);
    if (!resolved.Stylizable) font.Style = TFontStyles{};

    resolved.TextMetric = TPDFUtils::PopulateTextMetric(font, measuringCanvas);
    resolved.TextHeight = TPDFUtils::PixelsToPoints(resolved.TextMetric.tmAscent, measuringCanvas.PixelsPerInch());
    resolved.FontType = GetFontType(font, resolved.TextMetric, settings);
    resolved.RawFontName =
        TPDFUtils::ProcessFontName(font, resolved.FontType == pfType0 || resolved.FontType == pfTrueType);
    resolved.CodeMapping = CodeMappingOf(resolved.FontType, resolved.RawFontName, resolved.TextMetric);
    // PDF/A embeds every font: a standard font keeps its name and is written
    // as a simple font with the program of the face that stands in for it.
    if (settings.PDFA() && resolved.FontType == pfType1) {
        resolved.FontType = pfTrueType;
        resolved.StandInFamily = TPDFUtils::StandardFontFamily(resolved.RawFontName);
    }
    // A standard Type 1 font is the reader's own: it has no program to embed
    // and so no subset prefix either.
    resolved.IsEmbedded = resolved.FontType != pfType1 && ValidateEmbeddedFonts(font, resolved.FontType, settings);
    resolved.FontName = resolved.RawFontName;
    if (settings.EmbedFontOptions().Contains(efUseSubset) && resolved.IsEmbedded) {
        const TPDFFontManager& fonts = xref.PDFFontManager();
        resolved.FontName = fonts.FontExists(resolved.RawFontName)
                                ? fonts.GetSubNameForFontName(resolved.RawFontName)
                                : UniqueSubsetID(resolved.RawFontName, fonts) + resolved.RawFontName;
    }

    // What the text loses: glyph strings draw a missing character as the
    // font's missing-glyph box, Wingdings symbols ZapfDingbats lacks are left
    // blank.
    if (resolved.FontType == pfType0)
        resolved.MissingCharacters = missing ? *missing : MissingCharacters(font, platform::Utf8ToUtf16(text));
    else if (IsWingdingsStandIn(font))
        resolved.MissingCharacters = UnmappedWingdings(font, text);
    return resolved;
}

TPDFFont* TPDFFontResolver::RegisterFont(const TFont& font, const TPDFResolvedFont& resolved,
                                         const TPDFSettings& settings, TPDFXref& xref) {
    TPDFFontManager& fonts = xref.PDFFontManager();
    if (fonts.FontExists(resolved.RawFontName)) return fonts.GetFontForName(resolved.RawFontName);
    TFont copy = font;
    // A symbol font's codes are its own under PDF/A too; ZapfDingbats records
    // its text as its codes (FontText).
    if (settings.PDFA() && copy.CharSet != TPDFUtils::kSymbolCharSet) copy.CharSet = TPDFUtils::kAnsiCharSet;
    if (resolved.CodeMapping == cmZapfDingbats) copy.CharSet = TPDFUtils::kSymbolCharSet;
    if (!resolved.StandInFamily.empty()) copy.Name = resolved.StandInFamily;
    auto pdfFont = std::make_unique<TPDFFont>(copy, resolved.FontType, resolved.FontName, resolved.RawFontName,
                                              resolved.TextMetric, resolved.IsEmbedded,
                                              settings.EmbedFontOptions().Contains(efUseSubset),
                                              settings.CompressionLevel(), &xref);
    pdfFont->SetPDFA(settings.PDFA());
    pdfFont->SetCodeMapping(resolved.CodeMapping);
    TPDFFont* registered = xref.Add(std::move(pdfFont));
    fonts.AddFont(registered);
    return registered;
}

bool TPDFFontResolver::UsesGlyphForm(const TFont& font, const TPDFSettings& settings) {
    return IsCompositeFont(font, settings);
}

bool TPDFFontResolver::IsCompositeFont(const TFont& font, const TPDFSettings& settings) {
    const bool forced = ForceAsciiFont(font.Name, settings);
    const TFaceKind& face = FaceKind(font);
    // A symbol family that is not installed is drawn by the standard symbol
    // font its codes belong to, not by the face fontconfig puts in its place.
    if (face.SymbolStandIn) return false;
    if (settings.FontEncoding() == feUnicode && !forced && TPDFUtils::IsUnicodeFont(font, FUnicodeFontList))
        return true;
    // CFF outlines addressed by CID have no glyph names a simple font's codes
    // could reach.
    if (face.CidKeyed) return true;
    return !forced && !face.Symbol && CodePageNeedsGlyphs(settings);
}

bool TPDFFontResolver::CodePageNeedsGlyphs(const TPDFSettings& settings) {
    const int codePage = platform::AnsiCodePage();
    // PDF/A allows no differences: text in another code page than WinAnsi's
    // is written as glyphs. Neither can WinAnsi and differences describe the
    // bytes of a double-byte code page, or of one that has no differences of
    // its own (Thai, Vietnamese): readers would read them as Latin letters.
    return (settings.PDFA() && codePage != 1252) || !HasSimpleFontEncoding(codePage);
}

bool TPDFFontResolver::HasSimpleFontEncoding(int codePage) {
    // WinAnsi itself, Latin-1 (whose letters are WinAnsi's), and the code
    // pages of the character sets with differences.
    return (codePage >= 1250 && codePage <= 1257) || codePage == 28591;
}

const TPDFFontResolver::TFaceKind& TPDFFontResolver::FaceKind(const TFont& font) {
    const std::string key = font.Name + '\x1f' + std::to_string(font.Style.ToBits() & (fsBold | fsItalic)) + '\x1f' +
                            std::to_string(font.CharSet);
    auto it = FFaceKinds.find(key);
    if (it != FFaceKinds.end()) return it->second;
    platform::TMeasuringCanvas canvas;
    TPDFUtils::SelectEmFont(canvas, font);
    TFaceKind kind;
    kind.CidKeyed = canvas.Face().IsCidKeyed;
    const std::string upper = platform::UpperAscii(font.Name);
    const bool symbolFamily = upper.find("WINGDINGS") != std::string::npos || upper == "SYMBOL";
    kind.Symbol = font.CharSet == TPDFUtils::kSymbolCharSet || canvas.Face().IsSymbol || symbolFamily;
    kind.SymbolStandIn = symbolFamily && TPDFUtils::IsStandardFont(font) && canvas.Face().Substituted;
    return FFaceKinds.emplace(key, kind).first->second;
}

TPDFCodeMapping TPDFFontResolver::CodeMappingOf(TPDFFontType fontType, const std::string& rawFontName,
                                                const platform::TTextMetric& metrics) {
    if (fontType == pfType1) {
        if (rawFontName == "ZapfDingbats") return cmZapfDingbats;
        if (rawFontName == "Symbol") return cmSymbol;
        return cmCodePage;
    }
    if (fontType == pfTrueType && metrics.tmCharSet == TPDFUtils::kSymbolCharSet) return cmBuiltIn;
    return cmCodePage;
}

bool TPDFFontResolver::IsWingdingsStandIn(const TFont& font) {
    return FaceKind(font).SymbolStandIn && platform::UpperAscii(font.Name) == "WINGDINGS";
}

std::string TPDFFontResolver::FontText(const TFont& font, std::string_view text) {
    if (!IsWingdingsStandIn(font)) return std::string(text);
    // Each Wingdings code as the ZapfDingbats code of the same symbol, in the
    // symbol range; a symbol ZapfDingbats lacks becomes a space.
    std::u32string codes;
    for (char32_t ch : platform::Utf8ToUtf32(text)) {
        if (TPDFUtils::IsInvisibleCharacter(ch)) continue;
        for (char byte : TPDFUtils::ConvertText(platform::Utf32ToUtf8(std::u32string(1, ch)), font.CharSet)) {
            const std::uint8_t zapf = TPDFUtils::WingdingsToZapfDingbats(static_cast<std::uint8_t>(byte));
            codes += static_cast<char32_t>(0xF000 + (zapf ? zapf : 0x20));
        }
    }
    return platform::Utf32ToUtf8(codes);
}

std::u32string TPDFFontResolver::UnmappedWingdings(const TFont& font, std::string_view text) {
    std::u32string unmapped;
    for (char32_t ch : platform::Utf8ToUtf32(text)) {
        if (ch < 0x20 || ch == 0xFEFF) continue;
        const std::string bytes = TPDFUtils::ConvertText(platform::Utf32ToUtf8(std::u32string(1, ch)), font.CharSet);
        for (char byte : bytes) {
            const auto code = static_cast<std::uint8_t>(byte);
            if (code >= 0x20 && TPDFUtils::WingdingsToZapfDingbats(code) == 0 && unmapped.find(ch) == std::u32string::npos)
                unmapped += ch;
        }
    }
    return unmapped;
}

std::string TPDFFontResolver::TextOperand(const TFont& font, std::u16string_view text, const TPDFSettings& settings,
                                          bool glyphInput) {
    std::u16string clean;
    clean.reserve(text.size());
    for (char16_t c : text)
        if (c != u'\r' && c != u'\n') clean += c;
    if (UsesGlyphForm(font, settings)) return TPDFUtils::UnicodeTextOperand(font, clean, glyphInput);
    // Wingdings is written in ZapfDingbats' codes.
    if (!glyphInput && IsWingdingsStandIn(font))
        return "(" + TPDFUtils::ProcessText(TPDFUtils::ConvertUnicodeSymbolsToAnsi(FontText(font, platform::Utf16ToUtf8(clean)))) +
               ")";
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

std::u32string TPDFFontResolver::VerifyUnicodeFont(TFont& font, std::string_view text) {
    const std::uint8_t charSet = font.CharSet;
    if (charSet != TPDFUtils::kSymbolCharSet) font.CharSet = TPDFUtils::kAnsiCharSet;
    const std::u16string text16 = platform::Utf8ToUtf16(text);
    std::u32string missing = MissingCharacters(font, text16);
    if (missing.empty()) return missing;
    // A candidate that is not installed leaves the scratch font as it was
    // (at first the default font), which is tried again in its place.
    TFont scratch;
    bool found = false;
    for (const std::string& candidate : FallBackFonts()) {
        if (platform::TFontCatalog::IsFamilyInstalled(candidate)) scratch.Name = candidate;
        if (GlyphsPresent(scratch, text16)) {
            font.Name = scratch.Name;
            missing.clear();
            found = true;
            break;
        }
    }
    // None of them: the installed family that has the most of the text's
    // characters, when it has more than the font.
    if (!found) {
        std::u32string wanted;
        for (std::size_t i = 0; i < text16.size();) {
            const char32_t ch = platform::NextUtf16Char(text16, i);
            if (!TPDFUtils::IsInvisibleCharacter(ch)) wanted += ch;
        }
        const platform::TFontCatalog::TCoverage coverage =
            platform::TFontCatalog::FamilyCovering(wanted, font.Style.ToBits());
        if (!coverage.Family.empty()) {
            TFont covering = font;
            covering.Name = coverage.Family;
            std::u32string left = MissingCharacters(covering, text16);
            if (left.size() < missing.size()) {
                font.Name = coverage.Family;
                missing = std::move(left);
            }
        }
    }
    font.CharSet = charSet;
    return missing;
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
    const bool composite = IsCompositeFont(font, settings);
    if ((metrics.tmPitchAndFamily & platform::kPitchTrueType) || composite || !TPDFUtils::IsStandardFont(font))
        return composite ? pfType0 : pfTrueType;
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
    return MissingCharacters(font, text).empty();
}

std::u32string TPDFFontResolver::MissingCharacters(const TFont& font, std::u16string_view text) {
    std::u32string missing;
    std::unique_ptr<platform::TMeasuringCanvas> canvas;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t ch = platform::NextUtf16Char(text, i);
        if (TPDFUtils::IsInvisibleCharacter(ch) || missing.find(ch) != std::u32string::npos) continue;
        if (!canvas) {
            canvas = std::make_unique<platform::TMeasuringCanvas>();
            TPDFUtils::SelectEmFont(*canvas, font);
        }
        if (canvas->GetCharGlyph(ch, true) == platform::kMissingGlyph) missing += ch;
    }
    return missing;
}

TPDFFont* TPDFFontResolver::AddType1Font(const std::string& name, const TFont& currentFont,
                                         const TPDFSettings& settings, TPDFXref& xref) {
    TPDFFontManager& fonts = xref.PDFFontManager();
    if (fonts.FontExists(name)) return fonts.GetFontForName(name);
    auto type1 = std::make_unique<TPDFFont>(currentFont, pfType1, name, name, platform::TTextMetric{}, false, false,
                                            settings.CompressionLevel(), &xref);
    type1->SetCodeMapping(CodeMappingOf(pfType1, name, platform::TTextMetric{}));
    TPDFFont* pdfFont = xref.Add(std::move(type1));
    fonts.AddFont(pdfFont);
    return pdfFont;
}

}  // namespace pdf
