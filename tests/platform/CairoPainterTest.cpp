#include <gtest/gtest.h>

#include <limits>

#include "platform/graphics/TCairoPainter.h"

using namespace platform;

TEST(CairoPainter, FillsStrokesAndClipsUnderTheMatrix) {
    TCairoPainter painter(40, 20);
    ASSERT_TRUE(painter.SetMatrix({2, 0, 0, 2, 0, 0}));
    painter.Rectangle(0, 0, 10, 10);  // pixels 0..20
    painter.ClipToPath(TPainterFillRule::frWinding);
    painter.Rectangle(0, 0, 20, 10);  // pixels 0..40, clipped to 0..20
    painter.Fill(0x0000FF, TPainterFillRule::frWinding);
    const TBitmap b = painter.ToBitmap();
    EXPECT_EQ(b.Pixel(10, 10), 0x0000FFu);
    EXPECT_EQ(b.Pixel(30, 10), kWhite);
}

TEST(CairoPainter, UnusableInputPaintsNothing) {
    TCairoPainter painter(10, 10);
    EXPECT_FALSE(painter.SetMatrix({0, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(painter.SetMatrix({std::numeric_limits<double>::quiet_NaN(), 0, 0, 1, 0, 0}));
    painter.MoveTo(0, 0);
    painter.LineTo(std::numeric_limits<double>::infinity(), 5);
    painter.LineTo(5, 5);
    painter.Fill(0, TPainterFillRule::frWinding);  // a point was not finite: the path is dropped
    painter.DrawBitmap(TBitmap(2, 2), 0, 0, 0, 5);
    const TBitmap b = painter.ToBitmap();
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) ASSERT_EQ(b.Pixel(x, y), kWhite) << x << "," << y;
}

TEST(CairoPainter, DashesFinerThanAnyDrawingNeedsAreDrawnSolid) {
    // A line millions of pixels long with dashes of a hundredth of a pixel:
    // drawn solid, in its colour, instead of a hundred million dashes.
    TCairoPainter painter(100, 10);
    painter.MoveTo(-2.0e6, 5);
    painter.LineTo(2.0e6, 5);
    TPainterStroke stroke;
    stroke.Color = kBlack;
    stroke.Width = 4;
    stroke.Dashes = {0.01, 0.01};
    painter.Stroke(stroke);
    EXPECT_EQ(painter.ToBitmap().Pixel(50, 5), kBlack);
    // The same when the matrix squashes the dashes along the line only.
    TCairoPainter squashed(100, 10);
    ASSERT_TRUE(squashed.SetMatrix({1e-5, 0, 0, 1, 50, 0}));
    squashed.MoveTo(-1e10, 5);
    squashed.LineTo(1e10, 5);
    stroke.Dashes = {1, 1};
    squashed.Stroke(stroke);
    EXPECT_EQ(squashed.ToBitmap().Pixel(50, 5), kBlack);
    // Ordinary dashes stay dashes.
    TCairoPainter dashed(100, 10);
    dashed.MoveTo(0, 5);
    dashed.LineTo(100, 5);
    stroke.Dashes = {10, 10};
    stroke.Cap = TPainterLineCap::lcButt;
    dashed.Stroke(stroke);
    const TBitmap b = dashed.ToBitmap();
    EXPECT_EQ(b.Pixel(5, 5), kBlack);
    EXPECT_EQ(b.Pixel(15, 5), kWhite);
}
