// The reference device context of the metafile replay: what it accepts and
// refuses, the extents of the map modes, world transforms, saved levels and
// text measured at the screen's resolution.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "pdf/graphics/MetaConstants.h"
#include "pdf/graphics/TMetaDeviceContext.h"

using namespace pdf;

namespace {

// A refused setter returns false and leaves the value in force: after SetPolyFillMode(0) a fresh
// context still reports the alternate fill.
TEST(MetaDeviceContext, ModesOutsideTheirRangeAreRefused) {
    TMetaDeviceContext dc;
    EXPECT_FALSE(dc.SetArcDirection(3));
    EXPECT_TRUE(dc.SetArcDirection(kArcClockwise));
    EXPECT_EQ(dc.ArcDirection(), kArcClockwise);
    EXPECT_FALSE(dc.SetPolyFillMode(0));
    EXPECT_EQ(dc.PolyFillMode(), kFillAlternate);
    EXPECT_FALSE(dc.SetMapMode(9));
    EXPECT_FALSE(dc.SetStretchBltMode(5));
    EXPECT_EQ(dc.AspectRatioFilter(), (TMetaSize{0, 0}));
    // The filter size depends on the mapper flags alone here, 0 x 0 until the aspect flag is set
    // and 1 x 1 after it.
    dc.SetMapperFlags(TMetaDeviceContext::kAspectFiltering);
    EXPECT_EQ(dc.AspectRatioFilter(), (TMetaSize{1, 1}));
}

TEST(MetaDeviceContext, FixedMapModesHaveTheirOwnExtentsAndIgnoreNewOnes) {
    struct {
        int Mode;
        TMetaSize Window, Viewport;
    } cases[] = {
        {kMmText, {1, 1}, {1, 1}},           {kMmLoMetric, {254, 254}, {96, -96}},
        {kMmHiMetric, {2540, 2540}, {96, -96}}, {kMmLoEnglish, {100, 100}, {96, -96}},
        {kMmHiEnglish, {1000, 1000}, {96, -96}}, {kMmTwips, {1440, 1440}, {96, -96}},
        {kMmIsotropic, {254, 254}, {96, -96}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Mode);
        // A fresh context for each mode keeps extents from an earlier mode out of the comparison.
        TMetaDeviceContext dc;
        ASSERT_TRUE(dc.SetMapMode(c.Mode));
        EXPECT_EQ(dc.WindowExt(), c.Window);
        EXPECT_EQ(dc.ViewportExt(), c.Viewport);
        // The isotropic mode is left out because it does take new extents, as the next test shows.
        if (c.Mode != kMmIsotropic) {
            EXPECT_TRUE(dc.SetWindowExt({7, 7}));
            EXPECT_EQ(dc.WindowExt(), c.Window) << "ignored";
        }
    }
    // The anisotropic mode keeps the extents in force and takes new ones, never 0.
    TMetaDeviceContext dc;
    // Twips go first so that there is something to inherit: 1440 x 1440 can only come from the
    // previous mode, while a fresh context would give 1 x 1.
    dc.SetMapMode(kMmTwips);
    dc.SetMapMode(kMmAnisotropic);
    EXPECT_EQ(dc.WindowExt(), (TMetaSize{1440, 1440}));
    EXPECT_TRUE(dc.SetViewportExt({300, -150}));
    EXPECT_FALSE(dc.SetWindowExt({0, 10}));
    EXPECT_FALSE(dc.SetViewportExt({10, 0}));
    EXPECT_EQ(dc.ViewportExt(), (TMetaSize{300, -150}));
}

TEST(MetaDeviceContext, TheIsotropicModeScalesBothAxesAlike) {
    TMetaDeviceContext dc;
    dc.SetMapMode(kMmIsotropic);
    dc.SetWindowExt({100, 100});
    // The axes would scale by 300 / 100 = 3 and 150 / 100 = 1.5. The smaller factor wins for both,
    // which cuts the width to 150 and leaves the height at -150.
    dc.SetViewportExt({300, -150});
    EXPECT_EQ(dc.ViewportExt(), (TMetaSize{150, -150})) << "the larger scale shrinks, its sign stays";
    dc.SetViewportExt({10, 1000});
    EXPECT_EQ(dc.ViewportExt(), (TMetaSize{10, 10}));
}

TEST(MetaDeviceContext, ScalingTheWindowExtentRefusesZeroAndOverflow) {
    TMetaDeviceContext dc;
    dc.SetMapMode(kMmAnisotropic);
    dc.SetWindowExt({100, 100});
    EXPECT_TRUE(dc.ScaleWindowExt(2, 1, 1, 2));
    EXPECT_EQ(dc.WindowExt(), (TMetaSize{200, 50}));
    EXPECT_FALSE(dc.ScaleWindowExt(1, 0, 1, 1)) << "zero denominator";
    EXPECT_FALSE(dc.ScaleWindowExt(1, 1, 0, 1)) << "an extent of 0";
    // 200 * 1 / 1000 is 0.2, which integer division turns into 0, so the result must be tested as
    // well as the arguments.
    EXPECT_FALSE(dc.ScaleWindowExt(1, 1000, 1, 1)) << "truncated to 0";
    EXPECT_FALSE(dc.ScaleWindowExt(2147483647, 1, 1, 1)) << "beyond 32 bits";
    // None of the four refusals may leave one axis changed, so both numbers are still those of the
    // successful call.
    EXPECT_EQ(dc.WindowExt(), (TMetaSize{200, 50}));
}

TEST(MetaDeviceContext, WorldTransformsNeedTheAdvancedModeAndAnInverse) {
    TMetaDeviceContext dc;
    const TMetaXForm scale{2, 0, 0, 2, 0, 0}, move{1, 0, 0, 1, 10, 5};
    EXPECT_FALSE(dc.SetWorldTransform(scale)) << "compatible mode";
    ASSERT_TRUE(dc.SetGraphicsMode(TMetaDeviceContext::kGmAdvanced));
    EXPECT_TRUE(dc.SetWorldTransform(scale));
    EXPECT_FALSE(dc.SetGraphicsMode(TMetaDeviceContext::kGmCompatible)) << "not from a non-identity transform";
    // Left: the new transform applies first; right: after the one in force.
    EXPECT_TRUE(dc.ModifyWorldTransform(move, kMwtLeftMultiply));
    // Moving first puts the offset through the scale: 10 * 2 = 20 and 5 * 2 = 10.
    EXPECT_EQ(dc.WorldTransform(), (TMetaXForm{2, 0, 0, 2, 20, 10}));
    EXPECT_TRUE(dc.ModifyWorldTransform(move, kMwtRightMultiply));
    // Moving last adds the offset unscaled: 20 + 10 = 30 and 10 + 5 = 15.
    EXPECT_EQ(dc.WorldTransform(), (TMetaXForm{2, 0, 0, 2, 30, 15}));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The first two have determinant 0 (1 * 4 - 2 * 2 in the second). The third has determinant 1,
    // so its NaN offset is caught only by a check of its own.
    for (const TMetaXForm& bad : {TMetaXForm{0, 0, 0, 0, 1, 1}, TMetaXForm{1, 2, 2, 4, 0, 0},
                                  TMetaXForm{1, 0, 0, 1, nan, 0}}) {
        EXPECT_FALSE(dc.SetWorldTransform(bad));
        EXPECT_FALSE(dc.ModifyWorldTransform(bad, kMwtSet));
    }
    EXPECT_FALSE(dc.ModifyWorldTransform({0, 0, 0, 0, 0, 0}, kMwtLeftMultiply)) << "a singular product";
    EXPECT_FALSE(dc.ModifyWorldTransform(move, 5));
    EXPECT_EQ(dc.WorldTransform(), (TMetaXForm{2, 0, 0, 2, 30, 15}));
    // The identity mode ignores the matrix passed with it; the scale must not show up in the
    // result.
    EXPECT_TRUE(dc.ModifyWorldTransform(scale, kMwtIdentity));
    EXPECT_EQ(dc.WorldTransform(), TMetaXForm{});
}

TEST(MetaDeviceContext, SavedLevelsComeBackRelativeOrAbsolute) {
    TMetaDeviceContext dc;
    EXPECT_FALSE(dc.RestoreDC(-1));
    EXPECT_EQ(dc.SaveDC(), 1);
    dc.SetMapMode(kMmTwips);
    EXPECT_EQ(dc.SaveDC(), 2);
    dc.SetPolyFillMode(kFillWinding);
    EXPECT_EQ(dc.SaveDC(), 3);
    // With three levels saved, -2 counts back from the top and 2 names the level itself, and both
    // mean popping two levels. An answer of 0 marks a level that does not exist.
    EXPECT_EQ(dc.LevelsBack(-2), 2);
    EXPECT_EQ(dc.LevelsBack(2), 2);
    EXPECT_EQ(dc.LevelsBack(0), 0);
    EXPECT_EQ(dc.LevelsBack(4), 0);
    EXPECT_EQ(dc.LevelsBack(-4), 0);
    // Level 2 was saved after the map mode changed and before the fill mode did, so twips survive
    // and the winding fill is undone. Levels 2 and 3 are both gone afterwards.
    EXPECT_TRUE(dc.RestoreDC(2));
    EXPECT_EQ(dc.SaveDepth(), 1);
    EXPECT_EQ(dc.MapMode(), kMmTwips);
    EXPECT_EQ(dc.PolyFillMode(), kFillAlternate);
    EXPECT_TRUE(dc.RestoreDC(-1));
    EXPECT_EQ(dc.MapMode(), kMmText);
}

TEST(MetaDeviceContext, TextIsMeasuredInLogicalUnitsAsScreenPixels) {
    TMetaDeviceContext dc;
    TMetaFont font;
    font.Name = "Arial";
    font.Height = -32;
    dc.SelectFont(font);
    const auto characters = dc.TextExtent(u"AB", false);
    EXPECT_EQ(characters.cy, dc.TextMetrics().tmHeight);
    EXPECT_GT(characters.cx, 30);
    // Glyphs 36 and 37 of Liberation Sans are A and B.
    const auto glyphs = dc.TextExtent(u"\x0024\x0025", true);
    EXPECT_EQ(glyphs.cx, characters.cx);
    // Twice the height, twice the width (each advance rounded to a pixel).
    font.Height = -64;
    dc.SelectFont(font);
    // Doubling a rounded advance can miss the rounded double by one pixel, and there are two
    // characters, hence the tolerance of 2.
    EXPECT_NEAR(dc.TextExtent(u"AB", false).cx, 2 * characters.cx, 2);
}

}  // namespace
