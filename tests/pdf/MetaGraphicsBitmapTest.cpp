// Metafiles painted into bitmaps: the device-context emulation (mapping,
// world transform, clip, saved states, paths) and the painting of shapes,
// pictures, gradients and text, read back pixel by pixel.

#include <gtest/gtest.h>

#include <functional>

#include "pdf/core/TDrawBarCode.h"
#include "pdf/core/TFileDeviceUtils.h"
#include "pdf/core/TPicture.h"
#include "pdf/graphics/MetaConstants.h"
#include "pdf/graphics/MetaFileToBitmap.h"
#include "pdf/graphics/TMetaFileWriter.h"
#include "platform/graphics/TBitmap.h"

using namespace pdf;

namespace {

// Colours hold red in the low byte and blue in the high one, the reverse of the usual RRGGBB
// notation.
constexpr platform::TColor kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x00FF00;

// Records body into a frame of width x height and replays it into a bitmap scale times as large.
// The body therefore draws in frame pixels, while the checks read bitmap pixels: with scale 3,
// frame x 50 is read at 150.
platform::TBitmap Paint(const std::function<void(TMetaFileWriter&)>& body, int width = 100, int height = 100,
                        int scale = 1) {
    TMetaFileWriter w(width, height);
    body(w);
    return MetaFileToBitmap(w.Finish(), width * scale, height * scale);
}

// Selecting an object replaces only the one of its own kind, so a test can follow this with the
// null stock pen and keep the brush.
void SolidPenAndBrush(TMetaFileWriter& w, TColor pen, TColor brush, int width = 1) {
    w.SelectObject(w.CreatePen(kPsSolid, width, pen));
    w.SelectObject(w.CreateBrush(kBsSolid, brush));
}

// Counts pixels below half luminance in a box whose right and bottom edges are excluded, so
// neighbouring boxes share no pixel. Light colours and faint glyph edges are not counted.
int Darkness(const platform::TBitmap& b, int x0, int y0, int x1, int y1) {
    int dark = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (platform::ColorLuminance(b.Pixel(x, y)) < 128) ++dark;
    return dark;
}

}  // namespace

TEST(MetaGraphicsBitmap, ShapesFillWithTheBrushAndStrokeWithThePen) {
    const platform::TBitmap b = Paint([](TMetaFileWriter& w) {
        SolidPenAndBrush(w, kRed, kBlue, 4);
        w.Rectangle({10, 10, 50, 50});
        w.SelectStockObject(kNullPen);
        w.Ellipse({60, 60, 90, 90});
    });
    EXPECT_EQ(b.Pixel(30, 30), kBlue);
    EXPECT_EQ(b.Pixel(10, 30), kRed);  // on the outline
    EXPECT_EQ(b.Pixel(5, 5), platform::kWhite);
    EXPECT_EQ(b.Pixel(75, 75), kBlue);
    // The circle has centre (75, 75) and radius 15; this pixel is about 20 away from the centre.
    EXPECT_EQ(b.Pixel(61, 61), platform::kWhite);  // outside the ellipse, inside its box
}

TEST(MetaGraphicsBitmap, TheFrameIsStretchedOverTheBitmap) {
    const platform::TBitmap b = Paint(
        [](TMetaFileWriter& w) {
            SolidPenAndBrush(w, kBlue, kBlue);
            w.SelectStockObject(kNullPen);
            w.Rectangle({50, 0, 100, 50});
        },
        100, 100, 3);
    // An assertion, not an expectation, because the reads below need columns up to 200.
    ASSERT_EQ(b.Width(), 300);
    // Scaled by 3, the rectangle covers x 150 to 300 and y 0 to 150. The next two reads lie left
    // of it and below it.
    EXPECT_EQ(b.Pixel(200, 100), kBlue);
    EXPECT_EQ(b.Pixel(100, 100), platform::kWhite);
    EXPECT_EQ(b.Pixel(200, 200), platform::kWhite);
}

TEST(MetaGraphicsBitmap, WindowViewportAndWorldTransformMapTheLogicalUnits) {
    const platform::TBitmap b = Paint([](TMetaFileWriter& w) {
        w.SelectObject(w.CreateBrush(kBsSolid, kGreen));
        w.SelectStockObject(kNullPen);
        // The mode comes before the extents, which the fixed modes ignore. The window then spans
        // 1000 units over 100 pixels, so a pixel is (x - 1000) / 10.
        w.SetMapMode(kMmAnisotropic);
        w.SetWindowOrg({1000, 0});
        w.SetWindowExt({1000, 1000});
        w.SetViewportExt({100, 100});
        w.Rectangle({1000, 0, 1200, 200});  // pixels 0..20
        // The world transform applies before the window mapping: x 1000 becomes 1500, and (1500 -
        // 1000) / 10 is pixel 50.
        w.SetWorldTransform({1, 0, 0, 1, 500, 500});
        w.Rectangle({1000, 0, 1100, 100});  // moved by 500 logical units: pixels 50..60
    });
    EXPECT_EQ(b.Pixel(10, 10), kGreen);
    EXPECT_EQ(b.Pixel(25, 25), platform::kWhite);
    EXPECT_EQ(b.Pixel(55, 55), kGreen);
    EXPECT_EQ(b.Pixel(65, 55), platform::kWhite);
}

TEST(MetaGraphicsBitmap, MetricMappingRunsUpwards) {
    // Hundredths of a millimetre, y up: the viewport origin moved to the bottom.
    const platform::TBitmap b = Paint([](TMetaFileWriter& w) {
        w.SelectObject(w.CreateBrush(kBsSolid, kRed));
        w.SelectStockObject(kNullPen);
        w.SetMapMode(kMmHiMetric);
        // Logical y 0 now falls on row 100. The 1000 units are 10 mm, 10 / 25.4 * 96 = 37.8
        // pixels, so the square reaches up to about row 62: row 90 is inside and row 50 above it.
        w.SetViewportOrg({0, 100});
        w.Rectangle({0, 0, 1000, 1000});  // about 38 pixels, above the bottom edge
    });
    EXPECT_EQ(b.Pixel(10, 90), kRed);
    EXPECT_EQ(b.Pixel(10, 50), platform::kWhite);
}

TEST(MetaGraphicsBitmap, ClipsSavedStatesAndRegions) {
    const platform::TBitmap b = Paint([](TMetaFileWriter& w) {
        SolidPenAndBrush(w, kBlue, kBlue);
        // Saved before the clip is set, so that the restore below takes the clip away again; a
        // save after it would bring the clip back.
        w.SaveDC();
        w.IntersectClipRect({0, 0, 50, 100});
        w.Rectangle({0, 0, 100, 20});  // left half only
        w.RestoreDC(-1);
        w.Rectangle({0, 30, 100, 50});  // whole width again
        TMetaRegion region;
        region.Rects = {{80, 60, 100, 100}};
        // Copy mode replaces the current clip instead of intersecting with it.
        w.ExtSelectClipRgn(&region, kRgnCopy);
        w.Rectangle({0, 60, 100, 100});  // only the region
        w.ExtSelectClipRgn(nullptr, kRgnCopy);
    });
    EXPECT_EQ(b.Pixel(25, 10), kBlue);
    EXPECT_EQ(b.Pixel(75, 10), platform::kWhite);
    EXPECT_EQ(b.Pixel(75, 40), kBlue);
    EXPECT_EQ(b.Pixel(50, 80), platform::kWhite);
    EXPECT_EQ(b.Pixel(90, 80), kBlue);
}

TEST(MetaGraphicsBitmap, APathWithAHoleFillsOnlyTheRing) {
    // Both fill rules must leave the hole open, so the same drawing runs under each.
    for (int mode : {kFillAlternate, kFillWinding}) {
        const platform::TBitmap b = Paint([&](TMetaFileWriter& w) {
            w.SelectObject(w.CreateBrush(kBsSolid, kRed));
            w.SetPolyFillMode(mode);
            w.BeginPath();
            const std::vector<TMetaPoint> outer = {{10, 10}, {90, 10}, {90, 90}, {10, 90}};
            // Running against the outer square, this one brings the winding count in the hole to 1
            // - 1 = 0. In the same direction it would be 2, and winding mode would fill the hole;
            // alternate mode sees two crossings either way.
            const std::vector<TMetaPoint> inner = {{30, 30}, {30, 70}, {70, 70}, {70, 30}};  // the other way round
            w.Polygon(outer);
            w.Polygon(inner);
            w.EndPath();
            w.Rectangle({0, 0, 5, 5});  // between the bracket and its fill: painted on its own
            // The finished path must survive the rectangle drawn since EndPath, or the ring would
            // be missing.
            w.FillPath();
        });
        EXPECT_EQ(b.Pixel(20, 20), kRed) << mode;
        EXPECT_EQ(b.Pixel(50, 50), platform::kWhite) << mode;
        EXPECT_EQ(b.Pixel(2, 2), kRed) << mode;
    }
}

TEST(MetaGraphicsBitmap, PicturesGradientsAndHatches) {
    platform::TBitmap picture(2, 1);
    picture.SetPixel(0, 0, kRed);
    picture.SetPixel(1, 0, kGreen);
    const platform::TBitmap b = Paint([&](TMetaFileWriter& w) {
        // Each source pixel is stretched to 20 columns, and the checks read the middle of each
        // half, away from the seam at x 20.
        w.StretchDIBits({0, 0, 40, 20}, picture);
        w.GradientFill({0, 30, 100, 40}, 0x000000, 0xFFFFFF, kGradientFillRectH);
        w.SelectObject(w.CreateBrush(kBsHatched, kBlue, kHsVertical));
        w.SelectStockObject(kNullPen);
        // Leaves the gaps between the hatch lines unpainted; opaque mode would fill them with the
        // background colour.
        w.SetBkMode(kBkTransparent);
        w.Rectangle({0, 50, 100, 60});
    });
    EXPECT_EQ(b.Pixel(10, 10), kRed);
    EXPECT_EQ(b.Pixel(30, 10), kGreen);
    EXPECT_LT(platform::ColorLuminance(b.Pixel(5, 35)), 30);
    EXPECT_GT(platform::ColorLuminance(b.Pixel(95, 35)), 225);
    int blue = 0, white = 0;
    // Whatever is not exactly blue counts as white, so the two sums always make 100.
    for (int x = 0; x < 100; ++x) (b.Pixel(x, 55) == kBlue ? blue : white) += 1;
    EXPECT_GT(blue, 8);
    EXPECT_GT(white, 70);
}

TEST(MetaGraphicsBitmap, TextIsPlacedByItsAlignment) {
    TMetaFont font;
    font.Name = "Liberation Sans";
    font.Height = -20;
    // Left and top are zero flags and cannot be tested for; the checks below take them as the
    // absence of right and baseline.
    for (std::uint32_t align : {kTaLeft | kTaTop, kTaRight | kTaTop, kTaLeft | kTaBaseline}) {
        const platform::TBitmap b = Paint(
            [&](TMetaFileWriter& w) {
                w.SelectObject(w.CreateFont(font));
                w.SetTextAlign(align);
                w.SetBkMode(kBkTransparent);
                // The reference point (100, 40) is where the boxes below split the bitmap. Capital
                // H has no descender, so baseline text leaves nothing under y 40.
                w.ExtTextOutW(100, 40, 0, {}, u"HHH");
            },
            200, 100);
        // Named after the alignment: left-aligned text starts at x 100 and so darkens the right
        // half of the bitmap.
        const int left = Darkness(b, 100, 0, 200, 100), right = Darkness(b, 0, 0, 100, 100);
        const int above = Darkness(b, 0, 0, 200, 40), below = Darkness(b, 0, 40, 200, 100);
        if (align & kTaRight) {
            EXPECT_GT(right, 50) << align;
            EXPECT_EQ(left, 0) << align;
        } else {
            EXPECT_GT(left, 50) << align;
            EXPECT_EQ(right, 0) << align;
        }
        // The baseline value has more than one bit and shares one with bottom alignment, so the
        // whole mask is compared.
        if ((align & kTaBaseline) == kTaBaseline) {
            EXPECT_GT(above, 50) << align;
            EXPECT_EQ(below, 0) << align;
        } else {
            EXPECT_GT(below, 50) << align;
            EXPECT_EQ(above, 0) << align;
        }
    }
}

TEST(MetaGraphicsBitmap, OpaqueTextBoxAndRotatedText) {
    TMetaFont font;
    font.Name = "Liberation Sans";
    font.Height = -20;
    // Tenths of a degree, counterclockwise: 900 is a quarter turn.
    font.Escapement = 900;
    const platform::TBitmap b = Paint([&](TMetaFileWriter& w) {
        w.SetBkColor(0x00FFFF);
        w.ExtTextOutW(0, 0, kEtoOpaque, {0, 0, 30, 10}, u"");
        w.SelectObject(w.CreateFont(font));
        w.SetBkMode(kBkTransparent);
        w.ExtTextOutW(50, 90, 0, {}, u"HHHH");  // upwards from (50, 90): the text's top faces left
    });
    EXPECT_EQ(b.Pixel(15, 5), 0x00FFFFu);
    EXPECT_GT(Darkness(b, 50, 40, 75, 90), 50);
    // The opaque box lies in this area as well, but yellow is too light to count as dark.
    EXPECT_EQ(Darkness(b, 0, 0, 50, 100), 0);
    EXPECT_EQ(Darkness(b, 50, 90, 100, 100), 0);
}

TEST(MetaGraphicsBitmap, MalformedValuesPaintNothingAndDoNotFail) {
    const platform::TBitmap b = Paint([](TMetaFileWriter& w) {
        SolidPenAndBrush(w, kRed, kRed);
        w.SetMapMode(kMmAnisotropic);
        w.SetWindowExt({0, 0});  // refused: the extent stays 1 x 1
        w.SetWorldTransform({0, 0, 0, 0, 0, 0});  // collapses the plane: refused
        // The sides are 4000000000 apart, more than a signed 32-bit difference can hold. With the
        // extent still 1 x 1 the rectangle spans the whole bitmap.
        w.Rectangle({-2000000000, -2000000000, 2000000000, 2000000000});
        w.SetViewportExt({1, 1});
        w.AngleArc({50, 50}, 4000000000u, 0, 1e30f);
        // Nothing was saved, so neither five levels back nor the absolute level 7 exists.
        w.RestoreDC(-5);
        w.RestoreDC(7);
        // One point is short of the three a segment needs.
        w.PolyBezierTo(std::vector<TMetaPoint>{{1, 1}});
    });
    // The huge rectangle covers the whole bitmap, drawn in its colour.
    EXPECT_EQ(b.Pixel(50, 50), kRed);
}

TEST(MetaGraphicsBitmap, DrawCommandsWithAMetafileArePaintedFromIt) {
    TDrawBarCode command;
    // Sizes are in thousandths of a millimetre: 100 pixels at 96 per inch are 100 / 96 * 25.4 =
    // 26.458 mm.
    command.Width = 26458;  // 100 pixels
    command.Height = 13229;  // 50 pixels
    command.MetaFile.LoadFromBytes([] {
        TMetaFileWriter w(100, 50);
        w.SelectObject(w.CreateBrush(kBsSolid, 0x000000));
        w.SelectStockObject(kNullPen);
        w.Rectangle({0, 0, 50, 50});
        return w.Finish();
    }());
    // Only the width is given; the height of 100 follows from the command's 2 to 1 proportions.
    // The frame is doubled, so the black half ends at x 100.
    const auto picture = TFileDeviceUtils::DrawCommandToBitmap(command, 200, 0x00FFFF);
    const platform::TBitmap b = picture->DecodeBitmap();
    ASSERT_EQ(b.Width(), 200);
    ASSERT_EQ(b.Height(), 100);
    EXPECT_EQ(b.Pixel(50, 50), platform::kBlack);
    EXPECT_EQ(b.Pixel(150, 50), 0x00FFFFu);  // the background asked for
}
