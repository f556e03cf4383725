/*
 * Compares the metrics, widths, glyph indices and raw font data reported by TMeasuringCanvas with
 * values worked out from the tables of the same font file. A typical test selects a font with a
 * TFontRequest, opens the file behind the chosen face with TSfntTables, and scales font units to
 * the em height in pixels. A font is selected before anything is queried, while the resolution and
 * the default code page may change afterwards and still affect the selected font. The last tests
 * cover a missing family, an unreadable file and extreme sizes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "platform/Stream.h"
#include "platform/fonts/EFontError.h"
#include "platform/fonts/TFontFace.h"
#include "platform/fonts/TMeasuringCanvas.h"
#include "support/FontTables.h"
#include "support/TestSupport.h"

using namespace platform;
using testing_support::TSfntTables;

namespace {

// Size is in points and depends on the resolution; height is in pixels and wins when it is not
// zero. A height of -1000 makes the em 1000 pixels, so widths read as thousandths of an em.
TFontRequest Request(const char* name, double size, int height = 0, TFontStyles style = 0, int charSet = kCharSetDefault) {
    TFontRequest request;
    request.Name = name;
    request.Size = size;
    request.Height = height;
    request.Style = style;
    request.CharSet = charSet;
    return request;
}

int Round(double v) { return static_cast<int>(std::lround(v)); }

// Reads the file the canvas really resolved to, not one guessed from the requested name. The
// collection index matters for .ttc files, where the faces have different tables.
TSfntTables TablesOf(const TMeasuringCanvas& canvas) {
    return TSfntTables(ReadFileBytes(canvas.Face().FileName), canvas.CollectionIndex());
}

}  // namespace

TEST(FontMetricsTest, TextMetricsFollowTheWindowsRulesOnTheFontTables) {
    // em height in pixels: points at the canvas's resolution, or a height.
    struct TCase {
        double Size;
        int Height;
        int PixelsPerInch;
        int Em;
    };
    // Points become pixels as size × resolution / 72, rounded: 10 × 96 / 72 = 13.33 gives 13, 8
    // points give 10.67 and so 11, and 10 points at 600 give 83.33 and so 83.
    const TCase cases[] = {{10, 0, 96, 13}, {8, 0, 96, 11}, {12, 0, 96, 16}, {10, 0, 600, 83}, {0, -1000, 96, 1000}};
    for (const TCase& c : cases) {
        // Packs the three inputs into one number to identify the failing row; 10 points at 96 per
        // inch shows as 10.096.
        SCOPED_TRACE(c.Size + c.Height * 1000.0 + c.PixelsPerInch / 1000.0);
        TMeasuringCanvas canvas(c.PixelsPerInch);
        canvas.SelectFont(Request("Arial", c.Size, c.Height));
        // Negative by the Windows convention, in which a negative height means the em height and a
        // positive one the cell height.
        EXPECT_EQ(canvas.FontHeight(), -c.Em);
        TSfntTables font = TablesOf(canvas);
        const double scale = c.Em / double(font.UnitsPerEm());
        const TTextMetric& tm = canvas.GetTextMetrics();
        EXPECT_EQ(tm.tmAscent, Round(font.WinAscent() * scale));
        EXPECT_EQ(tm.tmDescent, Round(font.WinDescent() * scale));
        EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
        EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - c.Em);
        int winSum = font.WinAscent() + font.WinDescent();
        // The hhea descender is stored as a negative number below the baseline, so subtracting it
        // adds its depth.
        int hheaSum = font.HheaAscender() - font.HheaDescender();
        // The part of the win box that exceeds the hhea box is taken out of the line gap. With
        // equal boxes the whole gap remains, and a larger win box cannot push the result below
        // zero.
        EXPECT_EQ(tm.tmExternalLeading, std::max(0, Round((font.HheaLineGap() - (winSum - hheaSum)) * scale)));
        // The lower limit of 1 keeps tiny fonts from reporting a zero average width.
        EXPECT_EQ(tm.tmAveCharWidth, std::max(1, Round(font.XAvgCharWidth() * scale)));
        EXPECT_EQ(tm.tmMaxCharWidth, Round((font.XMax() - font.XMin()) * scale));
        EXPECT_EQ(tm.tmDigitizedAspectY, c.PixelsPerInch);
    }

    // Values the Windows font services give for these families at a 1000-unit em
    // (and so the values PDF font descriptors of them carry).
    struct TKnown {
        const char* Name;
        int Ascent, Descent, ExternalLeading;
        std::uint8_t PitchAndFamily;
    };
    // The high digit of the last value is the family and the low digit holds the pitch flags. In
    // the Windows API the lowest flag is set for variable pitch, despite its name, which is why
    // the monospaced Courier New has 0x36 and not 0x37.
    const TKnown known[] = {{"Arial", 905, 212, 33, 0x27}, {"Times New Roman", 891, 216, 42, 0x17},
                            {"Courier New", 833, 300, 0, 0x36}};
    for (const TKnown& k : known) {
        SCOPED_TRACE(k.Name);
        TMeasuringCanvas canvas;
        // The request leaves the character set at its default, which follows the code page; 1252
        // gives the ANSI set expected below.
        canvas.SetDefaultCodePage(1252);
        canvas.SelectFont(Request(k.Name, 0, -1000));
        const TTextMetric& tm = canvas.GetTextMetrics();
        EXPECT_EQ(tm.tmAscent, k.Ascent);
        EXPECT_EQ(tm.tmDescent, k.Descent);
        EXPECT_EQ(tm.tmExternalLeading, k.ExternalLeading);
        EXPECT_EQ(tm.tmPitchAndFamily, k.PitchAndFamily);
        EXPECT_NE(tm.tmPitchAndFamily & kPitchTrueType, 0);
        EXPECT_EQ(tm.tmFirstChar, 30);
        EXPECT_EQ(tm.tmLastChar, 255);
        EXPECT_EQ(tm.tmCharSet, kCharSetAnsi);
        EXPECT_EQ(tm.tmWeight, 400);
        EXPECT_EQ(tm.tmItalic, 0);
    }
}

TEST(FontMetricsTest, StyleCharSetAndResolution) {
    TMeasuringCanvas canvas;
    canvas.SetDefaultCodePage(1252);
    canvas.SelectFont(Request("Arial", 10, 0, fsBold | fsItalic | fsUnderline));
    // The reference is read before the next SelectFont; after each new selection the test asks for
    // the metrics again.
    const TTextMetric& tm = canvas.GetTextMetrics();
    EXPECT_EQ(tm.tmWeight, 700);
    EXPECT_NE(tm.tmItalic, 0);
    EXPECT_NE(tm.tmUnderlined, 0);
    EXPECT_EQ(tm.tmStruckOut, 0);
    EXPECT_EQ(canvas.GetOutlineTextMetrics().otmItalicAngle, -120);  // Liberation Sans Italic: -12 degrees

    // The character set asked for when the font has it; the default set follows the code page.
    canvas.SelectFont(Request("Arial", 10, 0, 0, kCharSetRussian));
    EXPECT_EQ(canvas.GetTextMetrics().tmCharSet, kCharSetRussian);
    canvas.SelectFont(Request("Arial", 10));
    // Changed after the font was selected, so the reported character set has to be worked out
    // again without another SelectFont.
    canvas.SetDefaultCodePage(1250);
    EXPECT_EQ(canvas.GetTextMetrics().tmCharSet, kCharSetEastEurope);

    // Simulated bold still reports a bold weight.
    canvas.SelectFont(Request("WenQuanYi Zen Hei", 10, 0, fsBold));
    EXPECT_TRUE(canvas.Face().BoldSimulated);
    EXPECT_EQ(canvas.GetTextMetrics().tmWeight, 700);

    // A font selected by size follows the resolution; one selected by height does not.
    canvas.SelectFont(Request("Arial", 10));
    // The resolution change reaches the font that is already selected, giving the 83 pixels of the
    // first test.
    canvas.SetPixelsPerInch(600);
    EXPECT_EQ(canvas.FontHeight(), -83);
    // Both size and height are given here, and the height decides.
    canvas.SelectFont(Request("Arial", 10, -1000));
    canvas.SetPixelsPerInch(96);
    EXPECT_EQ(canvas.FontHeight(), -1000);
}

TEST(FontMetricsTest, WidthsAtAThousandUnitEmComeFromTheAdvanceWidths) {
    TMeasuringCanvas canvas;
    canvas.SetDefaultCodePage(1252);
    canvas.SelectFont(Request("Arial", 0, -1000));
    TSfntTables font = TablesOf(canvas);
    // Each advance is rounded on its own before adding. Rounding only the final sum could differ
    // from the canvas by a few units on longer text.
    auto width = [&](char32_t ch) { return Round(font.Advance(font.Glyph(ch)) * 1000.0 / font.UnitsPerEm()); };

    int hello = 0;
    for (char ch : std::string("Hello")) hello += width(static_cast<unsigned char>(ch));
    EXPECT_EQ(canvas.TextWidth("Hello"), hello);
    EXPECT_EQ(canvas.TextWidth(u"Hello"), hello);
    EXPECT_EQ(canvas.TextHeight("Hello"), canvas.GetTextMetrics().tmHeight);
    EXPECT_EQ(width(U'H'), 722);  // the Arial width of H

    std::vector<int> widths = canvas.GetCharWidths(30, 255);
    // Both ends are included: 255 - 30 + 1 = 226. The entry of a character is found at its code
    // minus 30.
    ASSERT_EQ(widths.size(), 226u);
    EXPECT_EQ(widths['H' - 30], width(U'H'));
    EXPECT_EQ(widths[0x80 - 30], width(U'\u20AC'));  // code-page 1252 byte 0x80 is the euro sign
    EXPECT_EQ(widths[0xE9 - 30], width(U'\u00E9'));
    // A byte with no character in the code page takes the width of glyph 0, the missing-glyph
    // shape.
    EXPECT_EQ(widths[0x81 - 30], Round(font.Advance(0) * 1000.0 / font.UnitsPerEm()));  // undefined byte

    // The font's character set picks the code page of the bytes: 0x9C is oe in 1252, s-acute in 1250.
    EXPECT_EQ(canvas.GetCharWidths(0x9C, 0x9C).front(), width(U'\u0153'));
    canvas.SelectFont(Request("Arial", 0, -1000, 0, kCharSetEastEurope));
    EXPECT_EQ(canvas.GetCharWidths(0x9C, 0x9C).front(), width(U'\u015B'));

    std::vector<std::uint16_t> glyphs = {font.Glyph(U'H'), font.Glyph(U'i'), 0};
    std::vector<int> glyphWidths = canvas.GetGlyphWidths(glyphs);
    EXPECT_EQ(glyphWidths, (std::vector<int>{width(U'H'), width(U'i'), Round(font.Advance(0) * 1000.0 / font.UnitsPerEm())}));
    // The extent is the plain sum of the rounded widths, with no kerning between glyphs.
    EXPECT_EQ(canvas.GlyphsExtent(glyphs).cx, glyphWidths[0] + glyphWidths[1] + glyphWidths[2]);
}

TEST(FontMetricsTest, GlyphIndicesMarkMissingGlyphsWhenAsked) {
    TMeasuringCanvas canvas;
    canvas.SelectFont(Request("Arial", 10));
    TSfntTables font = TablesOf(canvas);
    // The emoji is a surrogate pair in UTF-16 and results come per code unit, so four characters
    // give five entries.
    const std::u16string text = u"A\u00E9\u4E2D\U0001F600";  // the last two are not in the font
    EXPECT_EQ(canvas.GetGlyphIndices(text, true),
              (std::vector<std::uint16_t>{font.Glyph(U'A'), font.Glyph(U'\u00E9'), kMissingGlyph, kMissingGlyph,
                                          kMissingGlyph}));
    // Without the marking, a missing glyph is 0, an index that can be measured and drawn.
    EXPECT_EQ(canvas.GetGlyphIndices(text, false),
              (std::vector<std::uint16_t>{font.Glyph(U'A'), font.Glyph(U'\u00E9'), 0, 0, 0}));
    // The byte overload reads UTF-8: C3 A9 is the single character U+00E9, so both calls give two
    // entries.
    EXPECT_EQ(canvas.GetGlyphIndices("A\xC3\xA9", true), canvas.GetGlyphIndices(u"A\u00E9", true));

    canvas.SelectFont(Request("WenQuanYi Zen Hei", 10));
    EXPECT_NE(canvas.GetGlyphIndices(u"\u4E2D", true).front(), kMissingGlyph);
}

TEST(FontMetricsTest, UnicodeRangesCountTheMappedCharacters) {
    TMeasuringCanvas canvas;
    canvas.SelectFont(Request("Arial", 10));
    const TFontUnicodeRanges& ranges = canvas.GetFontUnicodeRanges();
    // Characters are counted, not glyphs; several characters may share one glyph.
    EXPECT_EQ(ranges.GlyphsSupported, TablesOf(canvas).MappedCharacters());
    EXPECT_GT(ranges.GlyphsSupported, 255u);
    std::uint32_t sum = 0;
    for (const auto& range : ranges.Ranges) sum += range.Count;
    EXPECT_EQ(sum, ranges.GlyphsSupported);
    EXPECT_EQ(ranges.Ranges.front().Low, 0x20);
}

TEST(FontMetricsTest, FontDataIsTheWholeFileOrCollection) {
    TMeasuringCanvas canvas;
    canvas.SelectFont(Request("Arial", 10));
    std::string file = ReadFileBytes(canvas.Face().FileName);
    EXPECT_EQ(canvas.GetFontData(), file);
    EXPECT_FALSE(canvas.IsCollection());
    EXPECT_EQ(canvas.CollectionFontCount(), 1);
    // The "ttcf" tag asks for a whole collection, so a plain font file has nothing to return. For
    // the collection below, the same tag gives the entire file.
    EXPECT_FALSE(canvas.GetFontTable(TMeasuringCanvas::Tag("ttcf")).has_value());
    std::optional<std::string> os2 = canvas.GetFontTable(TMeasuringCanvas::Tag("OS/2"));
    ASSERT_TRUE(os2.has_value());
    TSfntTables tables(file);
    EXPECT_EQ(*os2, file.substr(tables.Offset("OS/2"), tables.Length("OS/2")));

    canvas.SelectFont(Request("WenQuanYi Zen Hei Mono", 10));
    EXPECT_TRUE(canvas.IsCollection());
    EXPECT_EQ(canvas.CollectionFontCount(), 3);
    EXPECT_EQ(canvas.CollectionIndex(), 1);
    std::string collection = canvas.GetFontData();
    // The data covers the three faces, not just the selected one, so a user of it also needs
    // CollectionIndex.
    EXPECT_EQ(collection.size(), std::filesystem::file_size(canvas.Face().FileName));
    EXPECT_EQ(collection.substr(0, 4), "ttcf");
    EXPECT_EQ(canvas.GetFontTable(TMeasuringCanvas::Tag("ttcf")), collection);
    EXPECT_EQ(TSfntTables(collection, 1).Name(1), "WenQuanYi Zen Hei Mono");
}

TEST(FontMetricsTest, MissingFamilyIsMeasuredWithItsStandIn) {
    TMeasuringCanvas canvas;
    canvas.SelectFont(Request("No Such Family 4711", 10));
    EXPECT_TRUE(canvas.Face().Substituted);
    EXPECT_EQ(canvas.Face().RequestedName, "No Such Family 4711");
    EXPECT_GT(canvas.GetTextMetrics().tmHeight, 0);
    EXPECT_GT(canvas.TextWidth("abc"), 0);
}

TEST(FontMetricsTest, UnreadableFontFileRaisesNamingTheFont) {
    testing_support::TTempDir dir;
    WriteFileBytes(dir.File("broken.ttf"), "this is not a font");
    try {
        TFontFace face(dir.File("broken.ttf"), 0, "Broken Sans");
        // Reached only if the constructor does not throw; the handler then checks that both the
        // field and the message carry the name passed in, not the file's.
        FAIL() << "no error";
    } catch (const EFontError& e) {
        EXPECT_EQ(e.FontName(), "Broken Sans");
        EXPECT_NE(std::string(e.what()).find("Broken Sans"), std::string::npos) << e.what();
    }
}

TEST(FontMetricsTest, HugeFontSizesKeepMetricsAndWidthsPositive) {
    // Sizes far beyond any page must not wrap the integer metrics around.
    TMeasuringCanvas canvas(600);
    int previous = 0;
    for (double size : {1e3, 1e6, 1e9, 1e12}) {
        canvas.SelectFont(Request("Arial", size));
        const TTextMetric& tm = canvas.GetTextMetrics();
        EXPECT_GT(tm.tmAscent, 0) << size;
        EXPECT_GT(tm.tmHeight, tm.tmAscent) << size;
        EXPECT_GT(tm.tmMaxCharWidth, 0) << size;
        // Adding up 2000 wide glyphs is the likeliest place for an int to overflow. Widths may
        // level off at a limit, so equality passes, while a sum that wrapped would fall below the
        // previous one.
        int width = canvas.TextWidth(std::string(2000, 'W'));
        EXPECT_GE(width, previous) << size;
        previous = width;
    }
    // The smallest int has no positive counterpart, so simply negating the height to get the em
    // would overflow.
    for (int height : {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}) {
        canvas.SelectFont(Request("Arial", 10, height));
        EXPECT_GT(canvas.GetTextMetrics().tmHeight, 0) << height;
        EXPECT_GT(canvas.TextWidth("Hello"), 0) << height;
    }
}
