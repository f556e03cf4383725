#include <gtest/gtest.h>

#include "pdf/core/EInvalidPropertyError.h"
#include "pdf/core/TDrawShape.h"
#include "pdf/text/TPDFCanvas.h"
#include "support/PageHarness.h"

using namespace pdf;
using testing_support::ContentLines;
using testing_support::TPageHarness;

namespace {

using Lines = std::vector<std::string>;

constexpr double kPage = 842.0;

TDrawShape MakeShape(TShapeType type) {
    TDrawShape shape;
    shape.Left = 25400;   // 72.000... points
    shape.Top = 50800;
    shape.Width = 76200;
    shape.Height = 38100;
    shape.ShapeType = type;
    shape.Pen.Color = 0xFF0000;  // blue
    shape.Pen.Width = 2;         // 1.5 points
    shape.Brush.Color = 0x00FF00;  // green
    return shape;
}

// The box of MakeShape in points (y down), as the renderer hands it to the canvas.
struct TBox {
    double X = 72.00003888, Y = 144.00007776;
    double W = 216.00011664, H = 108.00005832;
};

// The box as the page writes it: y up from the bottom.
const char* const kRect = "72.000039 589.999864 216.000117 108.000058 re";

// The path a canvas writes for the figure, for comparison.
template <typename F>
Lines CanvasPath(F&& figure) {
    platform::TMemoryStream stream;
    TPDFCanvas canvas;
    canvas.SetContentStream(&stream);
    canvas.Clear();
    canvas.SetPageHeight(kPage);
    figure(canvas);
    return ContentLines(stream.Data());
}

Lines Concat(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(RenderShape, RectanglesAndSquaresAreStrokedAndFilled) {
    for (TShapeType type : {stRectangle, stSquare}) {
        TPageHarness page(kPage);
        TDrawShape shape = MakeShape(type);
        EXPECT_EQ(ContentLines(page.Render(shape)),
                  (Lines{"0.0 0.0 1.0 RG", "1.5 w", "[] 0 d", "0.0 1.0 0.0 rg", kRect, "B"}));
    }
}

TEST(RenderShape, ClearBrushOnlyStrokes) {
    TPageHarness page(kPage);
    TDrawShape shape = MakeShape(stRectangle);
    shape.Brush.Style = bsClear;
    shape.Pen.Style = psDot;
    EXPECT_EQ(ContentLines(page.Render(shape)),
              (Lines{"0.0 0.0 1.0 RG", "1.5 w", "[ 2 2 ] 0 d", "0.0 1.0 0.0 rg", kRect, "S"}));
}

TEST(RenderShape, ClearPenTakesTheBrushColour) {
    // Rectangle: stroked at width 0 in the brush colour.
    {
        TPageHarness page(kPage);
        TDrawShape shape = MakeShape(stRectangle);
        shape.Pen.Style = psClear;
        EXPECT_EQ(ContentLines(page.Render(shape)),
                  (Lines{"0.0 1.0 0.0 RG", "0.0 w", "[] 0 d", "0.0 1.0 0.0 rg", kRect, "B"}));
        EXPECT_EQ(shape.Pen.Color, shape.Brush.Color);
    }
    // Ellipse: only the colour is replaced, the width still comes from the pen.
    {
        TPageHarness page(kPage);
        TDrawShape shape = MakeShape(stEllipse);
        shape.Pen.Style = psClear;
        auto lines = ContentLines(page.Render(shape));
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0], "0.0 1.0 0.0 RG");
        EXPECT_EQ(lines[1], "1.5 w");
    }
}

TEST(RenderShape, BothClearWritesNothing) {
    for (TShapeType type : {stRectangle, stRoundRect, stEllipse, stCircle}) {
        TPageHarness page(kPage);
        TDrawShape shape = MakeShape(type);
        shape.Pen.Style = psClear;
        shape.Brush.Style = bsClear;
        EXPECT_EQ(page.Render(shape), "");
    }
}

TEST(RenderShape, RoundedAndEllipticFiguresUseTheCanvasCurves) {
    const TBox b;
    const Lines style{"0.0 0.0 1.0 RG", "1.5 w", "[] 0 d", "0.0 1.0 0.0 rg"};
    // The path starts where the canvas's figure starts: an eighth of the shorter side in from
    // the top-left corner, or at the top of the ellipse.
    struct {
        TShapeType type;
        Lines path;
        const char* start;
    } cases[] = {
        {stRoundRect, CanvasPath([&](TPDFCanvas& c) { c.RoundRectangle(b.X, b.Y, b.W, b.H); }),
         "85.500046 697.999922 m"},
        {stRoundSquare, CanvasPath([&](TPDFCanvas& c) { c.RoundRectangle(b.X, b.Y, b.W, b.H); }),
         "85.500046 697.999922 m"},
        {stEllipse, CanvasPath([&](TPDFCanvas& c) { c.Ellipse(b.X, b.Y, b.W, b.H); }), "180.000097 697.999922 m"},
        {stCircle, CanvasPath([&](TPDFCanvas& c) { c.Ellipse(b.X, b.Y, b.W, b.H); }), "180.000097 697.999922 m"},
    };
    for (const auto& c : cases) {
        TPageHarness page(kPage);
        TDrawShape shape = MakeShape(c.type);
        const Lines lines = ContentLines(page.Render(shape));
        EXPECT_EQ(lines, Concat(Concat(style, c.path), Lines{"B"})) << int(c.type);
        ASSERT_GT(lines.size(), style.size()) << int(c.type);
        EXPECT_EQ(lines[style.size()], c.start) << int(c.type);
    }
    // Corner radii of the command do not change the canvas's own corners.
    TPageHarness a(kPage), bPage(kPage);
    TDrawShape plain = MakeShape(stRoundRect), rounded = MakeShape(stRoundRect);
    rounded.XCornerRound = rounded.YCornerRound = 10000;
    EXPECT_EQ(a.Render(plain), bPage.Render(rounded));
}

TEST(RenderShape, UnknownShapeTypeIsAnInvalidProperty) {
    TPageHarness page(kPage);
    TDrawShape shape = MakeShape(static_cast<TShapeType>(6));
    try {
        page.Render(shape);
        FAIL() << "no error";
    } catch (const EInvalidPropertyError& e) {
        EXPECT_STREQ(e.what(), "ShapeType not supported");
    }
}

}  // namespace
