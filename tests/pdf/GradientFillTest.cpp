// Gradient fills of shapes and table cells: the painted bitmap placed as a
// one-time image under the outline, and what a reader shows of it.
#include <gtest/gtest.h>

#include <algorithm>

#include "pdf/core/TDrawShape.h"
#include "pdf/core/TDrawTableGridCell.h"
#include "pdf/text/TPDFCanvas.h"
#include "support/ImageJob.h"
#include "support/PageHarness.h"
#include "support/PdfInspect.h"
#include "support/TestSupport.h"

using namespace pdf;
using namespace testing_support;

namespace {

using Lines = std::vector<std::string>;
// Checks that a gradient is painted into a bitmap, placed first, and then outlined or bordered
// without the brush's fill on top. Gradient() builds either command type with the same colours,
// and GradientCm() works out the placement line expected for it. The harness tests compare content
// operators, and the last test prints five figures and samples their colours in the rendered page.
constexpr double kPage = kA4HeightPoints;

// Formats numbers with the canvas's own routine, so expected lines follow its rounding and
// decimals.
std::string C(double v) { return TPDFCanvas::ExtToStr(v); }

// T must have a shape type, gradient, brush and pen, as both command types here do. The brush is
// green, a colour that the gradient from red to blue does not contain, so it stands apart from the
// gradient.
template <typename T>
T Gradient(TGradientStyle style, TShapeType shape = stRectangle, double width = 60, double height = 20) {
    T command;
    command.Left = Mm(20);
    command.Top = Mm(30);
    command.Width = Mm(width);
    command.Height = Mm(height);
    command.ShapeType = shape;
    command.Gradient.Style = style;
    command.Gradient.StartColor = 0x0000FF;  // red
    command.Gradient.EndColor = 0xFF0000;    // blue
    command.Brush.Color = 0x00FF00;
    command.Pen.Width = 2;  // 1.5 points
    return command;
}

// The image line of the gradient: the box widened by half the pen width.
std::string GradientCm(double widthMm, double heightMm) {
    // For 60 x 20 mm the image measures 170.83 x 57.44 points: each side plus 0.75, half of the
    // 1.5 point pen. The left and top edges stay in place, so the extra goes to the right and
    // downwards, and the bottom is 841.89 - 142.48 = 699.41.
    const double p = 0.75, w = MmPt(widthMm) + p, h = MmPt(heightMm) + p;
    return C(w) + " 0 0 " + C(h) + " " + C(MmPt(20)) + " " + C(kPage - (MmPt(30) + MmPt(heightMm) + p)) + " cm";
}

TEST(GradientFill, AShapeIsTheGradientImageThenItsOutlineOnly) {
    for (TShapeType shape : {stRectangle, stRoundRect, stEllipse}) {
        SCOPED_TRACE(int(shape));
        // A new page for each shape starts the image names at /MetaImage1 again.
        TPageHarness page(kPage);
        auto command = Gradient<TDrawShape>(gsHorizontal, shape);
        Lines lines = ContentLines(page.Render(command));
        ASSERT_GE(lines.size(), 9u);
        EXPECT_EQ(Lines(lines.begin(), lines.begin() + 4), (Lines{"q", GradientCm(60, 20), "/MetaImage1 Do", "Q"}));
        EXPECT_EQ(lines[4], "0.0 0.0 0.0 RG");
        EXPECT_EQ(lines.back(), "S") << "outlined, not filled";
        // Rendering changes the command itself: its brush is cleared so that the outline step does
        // not paint over the image. A command that has been rendered no longer has its original
        // brush.
        EXPECT_EQ(command.Brush.Style, bsClear);
    }
}

TEST(GradientFill, ACellIsTheGradientImageAndItsBorderWithoutBackground) {
    TPageHarness page(kPage);
    auto cell = Gradient<TDrawTableGridCell>(gsVertical);
    cell.Border.Visible = true;
    cell.Border.BorderPositions = TBorderPositionSet{bpTop};
    Lines lines = ContentLines(page.Render(cell));
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 4), (Lines{"q", GradientCm(60, 20), "/MetaImage1 Do", "Q"}));
    EXPECT_EQ(lines[4], "q");
    EXPECT_EQ(lines[5], "/GS1 gs");
    // "f" would be the cell's background, drawn over the gradient.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "f"), 0);
}

TEST(GradientFill, BoxesBelowTwoPixelsKeepTheirBrush) {
    TPageHarness page(kPage);
    // 0.3 mm at 96 pixels per inch is 1.13, which rounds to 1 pixel and is too little for a
    // gradient.
    auto thin = Gradient<TDrawShape>(gsHorizontal, stRectangle, 60, 0.3);  // 1 pixel high
    Lines lines = ContentLines(page.Render(thin));
    EXPECT_EQ(lines.back(), "B");
    // Placing an image needs a "q", so a count of 0 shows that none was placed.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "q"), 0);
    auto cell = Gradient<TDrawTableGridCell>(gsHorizontal, stRectangle, 0.3, 20);
    lines = ContentLines(page.Render(cell));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "f"), lines.end());
}

TEST(GradientFill, ReadersShowTheColoursRunningAcrossTheFigure) {
    TTempDir dir;
    TImageJob job;
    job.Settings.SetUseJPEGCompression(false);
    auto place = [](auto command, double left, double top) {
        command->Left = Mm(left);
        command->Top = Mm(top);
        return command;
    };
    job.Add(place(std::make_unique<TDrawShape>(Gradient<TDrawShape>(gsHorizontal)), 20, 30));
    job.Add(place(std::make_unique<TDrawShape>(Gradient<TDrawShape>(gsVertical, stRectangle, 20, 60)), 120, 30));
    job.Add(place(std::make_unique<TDrawShape>(Gradient<TDrawShape>(gsHorizontal, stEllipse, 60, 40)), 20, 120));
    auto round = Gradient<TDrawShape>(gsVertical, stRoundRect, 60, 40);
    // The rounding keeps the probe 0.7 mm from the corner well outside the curve.
    round.XCornerRound = round.YCornerRound = Mm(20);
    job.Add(place(std::make_unique<TDrawShape>(round), 120, 120));
    job.Add(place(std::make_unique<TDrawTableGridCell>(Gradient<TDrawTableGridCell>(gsHorizontal)), 20, 200));
    job.Print(dir.File("gradient.pdf"));
    EXPECT_PDF_VALID(dir.File("gradient.pdf"));

    auto list = PdfImagesList(dir.File("gradient.pdf"));
    ASSERT_EQ(list.size(), 5u);
    // 60 / 25.4 * 96 = 226.8 and, for the height, 20 / 25.4 * 96 = 75.6, both rounded. The bitmap
    // has the size of the bare box; the pen's extra is added by stretching it.
    EXPECT_EQ(list[0].Width, 227);  // 60 mm at 96 pixels per inch
    EXPECT_EQ(list[0].Height, 76);

    TRaster raster = Rasterise(dir.File("gradient.pdf"), 72, dir.Path());
    struct TProbe {
        const char* Where;
        double X, Y;  // mm
        int R, B;     // expected red and blue, within 30
    };
    // The edge probes lie 2 mm inside, where the colour has already moved on: 2 / 60 * 255 is
    // about 9, and 13 for the 40 mm high figure, both within the 30 allowed. White is expected as
    // full red and full blue.
    const TProbe probes[] = {
        {"horizontal, left", 22, 40, 255, 0},      {"horizontal, middle", 50, 40, 128, 128},
        {"horizontal, right", 78, 40, 0, 255},     {"vertical, top", 130, 32, 255, 0},
        {"vertical, bottom", 130, 88, 0, 255},     {"ellipse, centre", 50, 140, 128, 128},
        {"ellipse, corner stays white", 22, 122, 255, 255}, {"rounded corner stays white", 120.7, 120.7, 255, 255},
        {"rounded rectangle, top middle", 150, 122, 255, 0}, {"cell, right", 78, 210, 0, 255},
    };
    for (const auto& p : probes) {
        SCOPED_TRACE(p.Where);
        int r, g, b;
        raster.At(MmPt(p.X), MmPt(p.Y), r, g, b);
        EXPECT_NEAR(r, p.R, 30);
        EXPECT_NEAR(b, p.B, 30);
    }
}

}  // namespace
