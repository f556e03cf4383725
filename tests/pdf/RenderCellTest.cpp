#include <gtest/gtest.h>

#include "pdf/core/TDrawImage.h"
#include "pdf/core/TDrawTableGridCell.h"
#include "pdf/core/TPDFRendererManager.h"
#include "pdf/core/TPDFUtils.h"
#include "pdf/core/TRect.h"
#include "pdf/graphics/TPDFRendererTableCell.h"
#include "pdf/text/TPDFCanvas.h"
#include "support/PageHarness.h"

using namespace pdf;
using testing_support::ContentLines;
using testing_support::TPageHarness;

namespace {

using Lines = std::vector<std::string>;

constexpr double kPage = 842.0;

std::string X(double v) { return TPDFCanvas::ExtToStr(v); }
std::string Y(double v) { return TPDFCanvas::ExtToStr(kPage - v); }

TDrawTableGridCell MakeCell() {
    TDrawTableGridCell cell;
    cell.Left = 20000;
    cell.Top = 30000;
    cell.Width = 40000;
    cell.Height = 10000;
    cell.Brush.Color = 0x00FFFF;  // yellow
    cell.Pen.Color = 0xFF0000;
    cell.Pen.Width = 3;
    cell.Border.Color = 0x000080;  // RGB(128, 0, 0)
    cell.Border.Weight = 2.0f;
    cell.Border.Style = psSolid;
    return cell;
}

struct TEdges {
    double X1, X2, Y1, Y2;
};

TEdges Edges(const TDrawTableGridCell& c) {
    const double e = c.Border.Weight / 2.0;
    const double l = TPDFUtils::MicronsToPoints(c.Left), t = TPDFUtils::MicronsToPoints(c.Top);
    return {l + e, l + TPDFUtils::MicronsToPoints(c.Width) - e, t + e, t + TPDFUtils::MicronsToPoints(c.Height) - e};
}

Lines Segment(double x1, double y1, double x2, double y2) {
    return {X(x1) + " " + Y(y1) + " m", X(x2) + " " + Y(y2) + " l"};
}

TEST(RenderCell, ServedByItsOwnRendererNotTheShapes) {
    EXPECT_EQ(TPDFRendererManager::GetRendererClass(TDrawTableGridCell::StaticClass()),
              TPDFRendererTableCell::StaticClass());
}

TEST(RenderCell, BackgroundIsFilledNeverStrokedThenTheBorderInOrder) {
    TPageHarness page(kPage);
    TDrawTableGridCell cell = MakeCell();
    const TEdges e = Edges(cell);
    const double l = TPDFUtils::MicronsToPoints(cell.Left), t = TPDFUtils::MicronsToPoints(cell.Top);
    const double w = TPDFUtils::MicronsToPoints(cell.Width), h = TPDFUtils::MicronsToPoints(cell.Height);
    Lines expected{"1.0 1.0 0.0 rg", X(l) + " " + X(kPage - (t + h)) + " " + X(w) + " " + X(h) + " re", "f",
                   "q", "/GS1 gs", "2 J", "0.502 0.0 0.0 RG", "2.0 w", "[] 0 d"};
    for (const Lines& s : {Segment(e.X1, e.Y1, e.X1, e.Y2), Segment(e.X1, e.Y1, e.X2, e.Y1),
                           Segment(e.X2, e.Y1, e.X2, e.Y2), Segment(e.X1, e.Y2, e.X2, e.Y2)})
        expected.insert(expected.end(), s.begin(), s.end());
    expected.insert(expected.end(), {"S", "Q"});
    EXPECT_EQ(ContentLines(page.Render(cell)), expected);
}

TEST(RenderCell, TopAndBottomBorderAreTwoSegmentsTopFirst) {
    TPageHarness page(kPage);
    TDrawTableGridCell cell = MakeCell();
    cell.Brush.Style = bsClear;
    cell.Border.BorderPositions = {bpBottom, bpTop};
    cell.Border.Style = psDash;
    const TEdges e = Edges(cell);
    Lines expected{"q", "/GS1 gs", "2 J", "0.502 0.0 0.0 RG", "2.0 w", "[ 10 4 ] 0 d"};
    for (const Lines& s : {Segment(e.X1, e.Y1, e.X2, e.Y1), Segment(e.X1, e.Y2, e.X2, e.Y2)})
        expected.insert(expected.end(), s.begin(), s.end());
    expected.insert(expected.end(), {"S", "Q"});
    EXPECT_EQ(ContentLines(page.Render(cell)), expected) << "no fill for a clear brush";
}

TEST(RenderCell, ClearPenAndBrushWritesNotEvenTheBorder) {
    TPageHarness page(kPage);
    TDrawTableGridCell cell = MakeCell();
    cell.Pen.Style = psClear;
    cell.Brush.Style = bsClear;
    EXPECT_EQ(page.Render(cell), "");
}

TEST(RenderCell, BorderWithoutPositionsWritesNothing) {
    TPageHarness page(kPage);
    TDrawTableGridCell cell = MakeCell();
    cell.Brush.Style = bsClear;
    cell.Border.BorderPositions = {};
    EXPECT_EQ(page.Render(cell), "");
}

TEST(DrawBorder, ReadsTheRectangleAsLeftTopWidthHeightOnAnyCommand) {
    platform::TMemoryStream stream;
    TPDFCanvas canvas;
    canvas.SetContentStream(&stream);
    canvas.Clear();
    canvas.SetPageHeight(kPage);
    TDrawImage image;
    image.Border.BorderPositions = {bpRight};
    image.Border.Weight = 4.0f;
    // Left 25400 microns (72 points), width 50800 (144 points): the right edge
    // lies at 216 points, the stroke centred 2 points inside it.
    TPDFUtils::DrawBorder(stream, image, TRect{25400, 0, 50800, 25400}, canvas);
    auto lines = ContentLines(stream.Data());
    ASSERT_EQ(lines.size(), 10u);
    const double x2 = TPDFUtils::MicronsToPoints(25400) + TPDFUtils::MicronsToPoints(50800) - 2.0;
    EXPECT_EQ(lines[6], X(x2) + " " + Y(2.0) + " m");
    EXPECT_EQ(lines[7], X(x2) + " " + Y(TPDFUtils::MicronsToPoints(25400) - 2.0) + " l");
    EXPECT_EQ(canvas.GraphicsStateIndex(), 0);
}

}  // namespace
