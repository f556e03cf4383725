/*
 * Pins down the PDF operators written for a table grid cell and for a border drawn on its own. The
 * cell tests change parts of MakeCell, render it on a fresh page and compare the content line by
 * line, so a changed operator order or number format fails as well. The last test calls DrawBorder
 * directly on a stream and canvas it sets up itself.
 */
#include <gtest/gtest.h>

#include "pdf/core/TDrawImage.h"
#include "pdf/core/TDrawTableGridCell.h"
#include "pdf/core/TRect.h"
#include "pdf/graphics/TPDFUtilsDrawBorder.h"
#include "pdf/text/TPDFCanvas.h"
#include "support/PageHarness.h"

using namespace pdf;
using testing_support::ContentLines;
using testing_support::TPageHarness;

namespace {

using Lines = std::vector<std::string>;

constexpr double kPage = 842.0;

TDrawTableGridCell MakeCell() {
    TDrawTableGridCell cell;
    cell.Left = 20000;
    cell.Top = 30000;
    cell.Width = 40000;
    cell.Height = 10000;
    // Red sits in the lowest byte: 0x00FFFF is written as 1.0 1.0 0.0, and the border's 0x000080
    // as 128 / 255 = 0.502 red.
    cell.Brush.Color = 0x00FFFF;  // yellow
    // The pen differs from the border in colour and width, so a border drawn with the pen's values
    // would show in the output.
    cell.Pen.Color = 0xFF0000;
    cell.Pen.Width = 3;
    cell.Border.Color = 0x000080;  // RGB(128, 0, 0)
    cell.Border.Weight = 2.0f;
    cell.Border.Style = psSolid;
    return cell;
}

// The border of MakeCell, strokes of weight 2 centred 1 point inside the box (56.692944,
// 728.614112)-(170.078832, 756.960584): its four sides as move and line.
const Lines kLeftSide{"57.692944 755.960584 m", "57.692944 729.614112 l"};
const Lines kTopSide{"57.692944 755.960584 m", "169.078832 755.960584 l"};
const Lines kRightSide{"169.078832 755.960584 m", "169.078832 729.614112 l"};
const Lines kBottomSide{"57.692944 729.614112 m", "169.078832 729.614112 l"};

TEST(RenderCell, BackgroundIsFilledNeverStrokedThenTheBorderInOrder) {
    TPageHarness page(kPage);
    TDrawTableGridCell cell = MakeCell();
    Lines expected{"1.0 1.0 0.0 rg", "56.692944 728.614112 113.385888 28.346472 re", "f",
                   "q", "/GS1 gs", "2 J", "0.502 0.0 0.0 RG", "2.0 w", "[] 0 d"};
    // The four sides form one path with a single S. The q and Q around it keep the border's width,
    // colour and dash from what is drawn next.
    for (const Lines& s : {kLeftSide, kTopSide, kRightSide, kBottomSide})
        expected.insert(expected.end(), s.begin(), s.end());
    expected.insert(expected.end(), {"S", "Q"});
    EXPECT_EQ(ContentLines(page.Render(cell)), expected);
}

TEST(RenderCell, TopAndBottomBorderAreTwoSegmentsTopFirst) {
    TPageHarness page(kPage);
    TDrawTableGridCell cell = MakeCell();
    cell.Brush.Style = bsClear;
    // Bottom is listed first, yet top is written first: the order of drawing does not follow this
    // list.
    cell.Border.BorderPositions = {bpBottom, bpTop};
    cell.Border.Style = psDash;
    Lines expected{"q", "/GS1 gs", "2 J", "0.502 0.0 0.0 RG", "2.0 w", "[ 10 4 ] 0 d"};
    for (const Lines& s : {kTopSide, kBottomSide})
        expected.insert(expected.end(), s.begin(), s.end());
    expected.insert(expected.end(), {"S", "Q"});
    EXPECT_EQ(ContentLines(page.Render(cell)), expected) << "no fill for a clear brush";
}

// A clear brush alone still leaves the border, as the test above shows. With the pen clear too,
// nothing is written, although Border is still solid with weight 2.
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
    // Six lines set the state, from q to the dash; then come move, line, S and Q.
    ASSERT_EQ(lines.size(), 10u);
    // With top 0 and height 25400 (72.000039 points), y runs from 842 - 2 = 840 to 842 - 72.000039
    // + 2 = 771.999961. Were 50800 taken as the right edge, x would be about 142.
    EXPECT_EQ(lines[6], "214.000117 840.0 m");
    EXPECT_EQ(lines[7], "214.000117 771.999961 l");
    EXPECT_EQ(canvas.GraphicsStateIndex(), 0);
}

}  // namespace
