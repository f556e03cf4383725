/*
 * Paints gradients into small bitmaps and checks single pixels: the end colours and the middle of
 * a fill, and which pixels a rounded figure covers. Each painter call takes its whole setup from a
 * TGradientFill.
 */
#include <gtest/gtest.h>

#include "platform/graphics/GradientPainter.h"

using namespace platform;

namespace {
const TColor kRed = MakeColor(255, 0, 0);
const TColor kBlue = MakeColor(0, 0, 255);
const TColor kGreen = MakeColor(0, 255, 0);
}  // namespace

TEST(GradientPainter, EndColoursOnTheFirstAndLastColumnOrRow) {
    TBitmap bitmap(11, 5);
    TGradientFill fill;
    fill.StartColor = kRed;
    fill.EndColor = kBlue;
    PaintGradient(bitmap, fill);
    EXPECT_EQ(bitmap.Pixel(0, 2), kRed);
    EXPECT_EQ(bitmap.Pixel(10, 4), kBlue);
    // Column 5 of 0 to 10 is the exact middle: 255 × 5 / 10 = 127.5, rounded up to 128 in both
    // channels.
    EXPECT_EQ(bitmap.Pixel(5, 0), MakeColor(128, 0, 128));
    EXPECT_EQ(bitmap.Pixel(5, 0), bitmap.Pixel(5, 4)) << "columns are uniform";

    fill.Direction = TGradientDirection::gdVertical;
    PaintGradient(bitmap, fill);
    EXPECT_EQ(bitmap.Pixel(7, 0), kRed);
    EXPECT_EQ(bitmap.Pixel(3, 4), kBlue);
    EXPECT_EQ(bitmap.Pixel(0, 2), bitmap.Pixel(10, 2)) << "rows are uniform";
}

TEST(GradientPainter, FiguresLeaveTheirCornersAlone) {
    TGradientFill fill;
    // Equal end colours remove the gradient, so a pixel shows only whether the figure covers it.
    fill.StartColor = kRed;
    fill.EndColor = kRed;
    for (TGradientFigure figure : {TGradientFigure::gfEllipse, TGradientFigure::gfRoundRect}) {
        TBitmap bitmap(40, 20);
        bitmap.Fill(kGreen);
        fill.Figure = figure;
        fill.CornerWidth = 16;
        fill.CornerHeight = 8;
        PaintGradient(bitmap, fill);
        EXPECT_EQ(bitmap.Pixel(0, 0), kGreen);
        EXPECT_EQ(bitmap.Pixel(39, 19), kGreen);
        EXPECT_EQ(bitmap.Pixel(20, 10), kRed);
        EXPECT_EQ(bitmap.Pixel(20, 0), kRed);  // top edge midpoint
        EXPECT_EQ(bitmap.Pixel(0, 10), kRed);  // left edge midpoint
        // Inside the rounded rectangle's straight edge, outside the ellipse.
        EXPECT_EQ(bitmap.Pixel(9, 0), figure == TGradientFigure::gfRoundRect ? kRed : kGreen);
    }
}
