#include <gtest/gtest.h>

#include "platform/Stream.h"
#include "platform/fonts/TMeasuringCanvas.h"
#include "support/FontTables.h"

using namespace platform;
using testing_support::TSfntTables;

namespace {

TMeasuringCanvas CanvasFor(const char* name, int height = -1000) {
    TMeasuringCanvas canvas;
    TFontRequest request;
    request.Name = name;
    request.Height = height;
    canvas.SelectFont(request);
    return canvas;
}

std::vector<std::uint16_t> Glyphs(const std::vector<TScriptRun>& runs) {
    std::vector<std::uint16_t> glyphs;
    for (const TScriptRun& run : runs)
        for (const TScriptRun::TGlyph& glyph : run.Glyphs) glyphs.push_back(glyph.GlyphIndex);
    return glyphs;
}

}  // namespace

TEST(FontShapingTest, ArabicWordIsJoinedAndRightToLeft) {
    TMeasuringCanvas canvas = CanvasFor("DejaVu Sans");
    TSfntTables font(ReadFileBytes(canvas.Face().FileName));
    // salaam: seen, lam, alef, meem. Lam + alef is one ligature; alef does not join to the
    // left, so meem stands alone (its nominal glyph). Left to right: meem, lam-alef (final),
    // seen (initial).
    std::vector<TScriptRun> runs = canvas.ScriptLayout(u"\u0633\u0644\u0627\u0645");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_TRUE(runs[0].RightToLeft());
    EXPECT_EQ(runs[0].Start, 0u);
    EXPECT_EQ(runs[0].Length, 4u);
    EXPECT_EQ(Glyphs(runs),
              (std::vector<std::uint16_t>{font.Glyph(U'\u0645'), font.Glyph(U'\uFEFC'), font.Glyph(U'\uFEB3')}));
    EXPECT_EQ(runs[0].Glyphs.back().Cluster, 0u);  // the rightmost glyph is the first character

    int advances = 0;
    for (const TScriptRun::TGlyph& glyph : runs[0].Glyphs) advances += glyph.Advance;
    EXPECT_EQ(canvas.TextWidth(u"\u0633\u0644\u0627\u0645"), advances);
}

TEST(FontShapingTest, HebrewInsideLatinComesInVisualOrder) {
    TMeasuringCanvas canvas = CanvasFor("DejaVu Sans");
    TSfntTables font(ReadFileBytes(canvas.Face().FileName));
    const std::u16string text = u"abc \u05E9\u05DC\u05D5\u05DD def";  // shalom between Latin words
    std::vector<TScriptRun> runs = canvas.ScriptLayout(text);
    ASSERT_EQ(runs.size(), 3u);
    const int levels[] = {0, 1, 0};
    const std::size_t starts[] = {0, 4, 8};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(runs[i].Level, levels[i]) << i;
        EXPECT_EQ(runs[i].Start, starts[i]) << i;
    }
    std::vector<std::uint16_t> expected;
    for (char16_t ch : std::u16string(u"abc \u05DD\u05D5\u05DC\u05E9 def")) expected.push_back(font.Glyph(ch));
    EXPECT_EQ(Glyphs(runs), expected);

    // A right-to-left paragraph puts the Latin words at the ends reversed in order.
    std::vector<TScriptRun> rtl = canvas.ScriptLayout(text, TBidiShaper::bdRightToLeft);
    ASSERT_EQ(rtl.size(), 3u);
    EXPECT_EQ(rtl[0].Start, 9u);  // "def" is leftmost
    EXPECT_EQ(rtl[2].Start, 0u);
    EXPECT_TRUE(canvas.ScriptLayout(u"").empty());
}

TEST(FontShapingTest, RightToLeftCharacterTypes) {
    const std::pair<std::u16string, bool> cases[] = {
        {u"", false},           {u"abc 123", false},        {u"\u05E9\u05DC", true},
        {u"x\u0627", true},     {u"\u00E9\u4E2D", false},   {u"\U00010900", true},  // Phoenician
    };
    for (const auto& [text, rtl] : cases) EXPECT_EQ(TBidiShaper::IsRightToLeftText(text), rtl);
}
