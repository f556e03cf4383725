// Font selection: kinds, embedding, names and prefixes, the Unicode
// fallback and the style check, and registration in the job.

#include <gtest/gtest.h>

#include "pdf/core/TPDFSettings.h"
#include "pdf/core/TPDFXref.h"
#include "pdf/text/TPDFFontResolver.h"
#include "pdf/text/fonts/TPDFEncoding.h"
#include "pdf/text/fonts/TPDFFont.h"
#include "pdf/text/fonts/TPDFUtilsFonts.h"
#include "platform/Stream.h"
#include "platform/fonts/TMeasuringCanvas.h"

using namespace pdf;

namespace {

TFont Font(const std::string& name, TFontStyles style = {}, int size = 12) {
    TFont f;
    f.Name = name;
    f.Style = style;
    f.Size = size;
    return f;
}

class FontSelection : public ::testing::Test {
protected:
    FontSelection() { FSettings.SetEmbedFontOptions({}); }

    TPDFResolvedFont Resolve(TFont& font, const std::string& text = "Abc") {
        return FResolver.ResolveFont(font, text, FSettings, FXref, FCanvas);
    }
    TPDFFont* Use(TFont font, const std::string& text = "Abc") {
        TPDFResolvedFont r = Resolve(font, text);
        return FResolver.RegisterFont(font, r, FSettings, FXref);
    }

    TPDFSettings FSettings;
    TPDFXref FXref;
    platform::TMeasuringCanvas FCanvas{600};
    TPDFFontResolver FResolver;
};

}  // namespace

TEST_F(FontSelection, KindEmbeddingAndNameFollowTheSettings) {
    struct {
        const char* font;
        TFontStyles style;
        TFontEncoding encoding;
        TPDFEmbedFontOptions options;
        std::vector<std::string> forceAscii;
        TPDFFontType type;
        bool embedded;
        const char* name;
    } cases[] = {
        {"Arial", {fsBold}, feAnsi, {}, {}, pfTrueType, false, "Arial,Bold"},
        {"Arial", {}, feUnicode, {}, {}, pfType0, true, "Arial"},
        {"Arial", {}, feUnicode, {}, {"ARIAL"}, pfTrueType, false, "Arial"},
        {"Arial", {}, feAnsi, {efAllFonts}, {}, pfTrueType, true, "Arial"},
        {"DejaVu Sans", {}, feAnsi, {efFontList}, {}, pfTrueType, true, "DejaVuSans"},
        {"Arial", {}, feAnsi, {efFontList}, {}, pfTrueType, false, "Arial"},
        {"Courier", {fsBold, fsItalic}, feAnsi, {}, {}, pfType1, false, "Courier-BoldOblique"},
        {"Courier", {}, feAnsi, {efAllFonts, efUseSubset}, {}, pfType1, false, "Courier"},  // no program, no prefix
        {"Symbol", {}, feAnsi, {}, {}, pfType1, false, "Symbol"},
        {"Courier New", {fsBold}, feAnsi, {}, {}, pfTrueType, false, "CourierNew,Bold"},
        {"MyFont", {}, feAnsi, {}, {}, pfTrueType, false, "MyFont"},
        {"Courier", {}, feUnicode, {}, {}, pfType0, true, "Courier"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FSettings.SetFontEncoding(c.encoding);
        FSettings.SetEmbedFontOptions(c.options);
        FSettings.SetEmbedFontList({"dejavu sans"});
        FSettings.SetForceAsciiFonts(c.forceAscii);
        TFont font = Font(c.font, c.style);
        TPDFResolvedFont r = Resolve(font);
        EXPECT_EQ(r.FontType, c.type);
        EXPECT_EQ(r.IsEmbedded, c.embedded);
        EXPECT_EQ(r.FontName, c.name);
        EXPECT_EQ(r.RawFontName, c.name);
        EXPECT_EQ(FResolver.UsesGlyphForm(font, FSettings), c.type == pfType0);
    }
}

TEST_F(FontSelection, MetricsComeFromTheMeasuringCanvasAtItsResolution) {
    TFont font = Font("Arial", {}, 10);
    TPDFResolvedFont r = Resolve(font);
    FCanvas.SelectFont(TPDFUtils::FontRequest(font));
    EXPECT_EQ(r.TextMetric.tmAscent, FCanvas.GetTextMetrics().tmAscent);
    EXPECT_DOUBLE_EQ(r.TextHeight, FCanvas.GetTextMetrics().tmAscent * 72.0 / 600);
    EXPECT_NEAR(r.TextHeight, 9.05, 0.1);  // Liberation Sans: ascent 0.905 em, in whole pixels
}

TEST_F(FontSelection, SubsetPrefixIsMadeOnceAndReusedForTheSameFont) {
    FSettings.SetEmbedFontOptions({efAllFonts, efUseSubset});
    TPDFFont* first = Use(Font("Arial", {}, 8));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->FontName().size(), 7 + 5u);
    EXPECT_EQ(first->FontName().substr(6), "+Arial");
    EXPECT_EQ(first->RawFontName(), "Arial");
    EXPECT_TRUE(first->UseSubset());

    TFont again = Font("Arial", {}, 20);
    EXPECT_EQ(Resolve(again).FontName, first->FontName());
    EXPECT_EQ(Use(again), first);
    EXPECT_EQ(FXref.PDFFontManager().GetPDFFontCount(), 1);

    TPDFFont* bold = Use(Font("Arial", {fsBold}));
    EXPECT_NE(bold, first);
    EXPECT_EQ(bold->RawFontName(), "Arial,Bold");
    EXPECT_NE(bold->FontName().substr(0, 7), first->FontName().substr(0, 7));
}

TEST_F(FontSelection, OneFontObjectSetForEverySizeAndColour) {
    TFont small = Font("Arial", {}, 8), large = Font("Arial", {}, 12);
    large.Color = 0x0000FF;
    large.CharSet = 238;
    TPDFFont* a = Use(small);
    const int objects = FXref.GetPDFObjectCount();
    TPDFFont* b = Use(large);
    EXPECT_EQ(a, b);
    EXPECT_EQ(FXref.GetPDFObjectCount(), objects);
    EXPECT_EQ(objects, 4);  // dictionary, encoding, descriptor, widths
}

TEST_F(FontSelection, StyleCheckOnlyForEmbeddedFontsAndCached) {
    // Not embedded: the style is never simulated.
    TFont plain = Font("WenQuanYi Zen Hei", {fsItalic});
    EXPECT_TRUE(FResolver.IsFontStylizable(plain, FSettings));

    FSettings.SetEmbedFontOptions({efAllFonts});
    TFont italic = Font("WenQuanYi Zen Hei", {fsItalic, fsUnderline});
    TPDFResolvedFont r = Resolve(italic);
    EXPECT_FALSE(r.Stylizable);
    EXPECT_TRUE(italic.Style.Empty());  // simulated: the PDF font is the regular face
    EXPECT_EQ(r.RawFontName, "WenQuanYiZenHei");

    TFont dejavu = Font("DejaVu Sans", {fsBold, fsItalic});
    r = Resolve(dejavu);
    EXPECT_TRUE(r.Stylizable);
    EXPECT_EQ(r.RawFontName, "DejaVuSans,BoldItalic");
    EXPECT_EQ(FResolver.StylizeFontList(), std::vector<std::string>{"DejaVu Sans-Bold Italic"});
    EXPECT_TRUE(FResolver.IsFontStylizable(dejavu, FSettings));

    // Unstyled embedded fonts answer false, which changes nothing; standard fonts are never checked.
    EXPECT_FALSE(FResolver.IsFontStylizable(Font("DejaVu Sans"), FSettings));
    EXPECT_TRUE(FResolver.IsFontStylizable(Font("Arial", {fsItalic}), FSettings));
    EXPECT_EQ(FResolver.StylizeFontList().size(), 1u);
}

TEST_F(FontSelection, UnicodeFallbackFindsAFontWithTheGlyphs) {
    FSettings.SetFontEncoding(feUnicode);
    EXPECT_EQ(TPDFFontResolver::FallBackFonts(),
              (std::vector<std::string>{"MS UI Gothic", "Batang", "PMingLiU", "SimSun", "Arial Unicode MS", "Arial"}));

    // U+0100 is in Arial (the only fallback font installed here) but not in WenQuanYi Zen Hei.
    TFont font = Font("WenQuanYi Zen Hei");
    font.CharSet = 238;
    EXPECT_FALSE(TPDFFontResolver::GlyphsPresent(font, u"\u0100"));
    TPDFResolvedFont r = Resolve(font, "\xC4\x80 e");
    EXPECT_EQ(font.Name, "Arial");
    EXPECT_EQ(r.RawFontName, "Arial");
    EXPECT_EQ(font.CharSet, 238);  // given back after the search
    EXPECT_TRUE(r.MissingCharacters.empty());

    // No fallback font has both: the installed family that has them all is
    // asked of fontconfig, after the fallback fonts.
    TFont both = Font("WenQuanYi Zen Hei");
    r = Resolve(both, "Ā e 中");
    EXPECT_EQ(both.Name, "Noto Sans CJK JP");
    EXPECT_TRUE(r.MissingCharacters.empty());
    // Nothing has the unassigned code point U+0378: a family with the rest
    // is taken, and the character is reported.
    TFont partly = Font("Arial");
    r = Resolve(partly, "中\xCD\xB8");
    EXPECT_NE(partly.Name, "Arial");
    EXPECT_TRUE(TPDFFontResolver::GlyphsPresent(partly, u"中"));
    EXPECT_EQ(r.MissingCharacters, U"\u0378");
    // A family that has nothing more than the font keeps the font.
    TFont none = Font("Arial");
    r = Resolve(none, "a\xCD\xB8");
    EXPECT_EQ(none.Name, "Arial");
    EXPECT_EQ(r.MissingCharacters, U"\u0378");

    // All glyphs present: the character set becomes ANSI, except the symbol set.
    TFont present = Font("Arial");
    present.CharSet = 204;
    Resolve(present, "\r\n\tText\xEF\xBB\xBF");
    EXPECT_EQ(present.CharSet, 0);
    TFont symbol = Font("Arial");
    symbol.CharSet = 2;
    Resolve(symbol, "abc");
    EXPECT_EQ(symbol.CharSet, 2);

    // Forced ASCII fonts skip the fallback.
    FSettings.SetForceAsciiFonts({"WenQuanYi Zen Hei"});
    TFont forced = Font("WenQuanYi Zen Hei");
    Resolve(forced, "\xC4\x80");
    EXPECT_EQ(forced.Name, "WenQuanYi Zen Hei");
    EXPECT_TRUE(TPDFFontResolver::GlyphsPresent(forced, u"\r\n\t\uFEFF"));
}

TEST_F(FontSelection, PDFAFontsAreMadeFromAnAnsiCopyAndNameWinAnsiThemselves) {
    FSettings.SetPDFA(true);
    TFont font = Font("Arial");
    font.CharSet = 238;
    TPDFFont* pdfFont = Use(font);
    EXPECT_EQ(pdfFont->Font().CharSet, 0);
    EXPECT_TRUE(pdfFont->IsEmbedded());  // PDF/A embeds every font
    // PDF/A wants a simple TrueType font's encoding by name, without differences.
    EXPECT_EQ(pdfFont->FontEncoding(), nullptr);
    EXPECT_NE(pdfFont->Bytes().Data().find("/Encoding /WinAnsiEncoding\r\n"), std::string::npos);
}

TEST_F(FontSelection, Type1FontsForFormFieldsAreRegisteredOnce) {
    TFont current = Font("Arial");
    TPDFFont* dingbats = FResolver.AddType1Font("ZapfDingbats", current, FSettings, FXref);
    EXPECT_EQ(dingbats->FontType(), pfType1);
    EXPECT_FALSE(dingbats->IsEmbedded());
    EXPECT_EQ(dingbats->FontName(), "ZapfDingbats");
    EXPECT_EQ(FResolver.AddType1Font("ZapfDingbats", current, FSettings, FXref), dingbats);
    EXPECT_EQ(FXref.GetPDFObjectCount(), 2);  // dictionary and encoding
}

TEST_F(FontSelection, CharactersAreRecordedForTheLastFontOfTheName) {
    TPDFFont* font = Use(Font("Arial"));
    auto& fonts = FXref.PDFFontManager();
    fonts.AddCharacters("Arial", "abba\r\n");
    fonts.AddCharacters("Arial", "b\xF0\x9F\x98\x80");  // one entry for a character beyond the BMP
    fonts.AddCharacters("NotRegistered", "xyz");
    std::vector<std::u16string> expected{u"a", u"b", u"\r", u"\n", u"\U0001F600"};
    EXPECT_EQ(font->CharList().Entries(), expected);
    EXPECT_TRUE(font->GlyphList().Empty());

    fonts.AddCharacters("Arial", u"שלום", false);
    fonts.AddCharacters("Arial", u"שלום", false);
    EXPECT_EQ(font->CharList().Count(), 6);  // a right-to-left text is one entry
    EXPECT_EQ(font->CharList()[5], u"שלום");

    fonts.AddCharacters("Arial", std::u16string{0x0024, 0x0025, 0x0024}, true);
    EXPECT_EQ(font->GlyphList().Entries(), (std::vector<std::u16string>{u"$", u"%"}));
}
