/*
 * Pins down the path and state operators written for a line command, which draws one side or one
 * diagonal of its box, singly or doubly. The tests build the command with MakeLine, render it on a
 * fresh page and compare the content, so the expected numbers depend on the box set there. Stroke
 * width comes from Weight and the dash from the pen's style, while the pen's width matters only
 * for where the second line of a double one lies.
 */
#include <gtest/gtest.h>

#include "pdf/core/EInvalidPropertyError.h"
#include "pdf/core/TDrawLine.h"
#include "support/PageHarness.h"

using namespace pdf;
using testing_support::ContentLines;
using testing_support::TPageHarness;

namespace {

using Lines = std::vector<std::string>;

// Page height in points. Commands measure y downwards and PDF upwards, so a top of 35278 microns,
// 100.000684 points, is written as 842 - 100.000684 = 741.999316.
constexpr double kPage = 842.0;

// The box of MakeLine in points (y up from the page bottom): left 28.346472, right 170.078832,
// top 741.999316, bottom 685.306372.
TDrawLine MakeLine(TLinePositionType position, TLineStyleType style, float weight, int penWidth = 1) {
    TDrawLine line;
    line.Left = 10000;
    line.Top = 35278;  // about 100 points
    line.Width = 50000;
    line.Height = 20000;
    line.LinePosition = position;
    line.LineStyle = style;
    line.Weight = weight;
    line.Pen.Width = penWidth;
    line.Pen.Color = 0x0000FF;  // red
    return line;
}

// Half the weight keeps the stroke inside the box: 741.999316 - 1 = 740.999316. The x values stay
// at the box edges, as the inset applies only across the line.
TEST(RenderLine, TopLineOfWeightTwoIsInsetByOnePoint) {
    TPageHarness page(kPage);
    TDrawLine line = MakeLine(lpTop, lsSingle, 2.0f);
    EXPECT_EQ(ContentLines(page.Render(line)), (Lines{"1.0 0.0 0.0 RG", "2.0 w", "[] 0 d", "28.346472 740.999316 m",
                                                      "170.078832 740.999316 l", "S"}));
}

TEST(RenderLine, EveryPositionSingleAndDouble) {
    // Weight 3: single lines are inset by 1.5 points.
    const float w = 3.0f;
    // The expected numbers are worked out for weight 3. For lpTop the second line lies at
    // 740.499316 - 6 = 734.499316; for lpBottom with pen width 0 it lies at 685.306372 + 7 =
    // 692.306372, which is 5.5 points from the first instead of 6. The second diagonal is shifted
    // by 4.5 points and so runs partly outside the box.
    struct {
        TLinePositionType position;
        int penWidth;
        Lines first, second;
    } cases[] = {
        // The second line lies 2w further in.
        {lpTop, 1, {"28.346472 740.499316 m", "170.078832 740.499316 l"},
         {"28.346472 734.499316 m", "170.078832 734.499316 l"}},
        // A pen of pixel width 0 puts the second line 2w + 1 points from the edge.
        {lpBottom, 0, {"28.346472 686.806372 m", "170.078832 686.806372 l"},
         {"28.346472 692.306372 m", "170.078832 692.306372 l"}},
        {lpLeft, 2, {"29.846472 685.306372 m", "29.846472 741.999316 l"},
         {"35.846472 685.306372 m", "35.846472 741.999316 l"}},
        {lpRight, 0, {"168.578832 685.306372 m", "168.578832 741.999316 l"},
         {"163.078832 685.306372 m", "163.078832 741.999316 l"}},
        // Diagonals are not inset; their partner moves 1.5w along both axes.
        {lpDiagLeft, 1, {"28.346472 741.999316 m", "170.078832 685.306372 l"},
         {"32.846472 746.499316 m", "174.578832 689.806372 l"}},
        {lpDiagRight, 1, {"170.078832 741.999316 m", "28.346472 685.306372 l"},
         {"165.578832 746.499316 m", "23.846472 689.806372 l"}},
    };
    for (const auto& c : cases) {
        for (TLineStyleType style : {lsSingle, lsDouble}) {
            TPageHarness page(kPage);
            TDrawLine line = MakeLine(c.position, style, w, c.penWidth);
            Lines expected{"1.0 0.0 0.0 RG", "3.0 w", "[] 0 d"};
            expected.insert(expected.end(), c.first.begin(), c.first.end());
            // A single line must stop after the first segment; a double one adds its partner to
            // the same path, before the stroke.
            if (style == lsDouble) expected.insert(expected.end(), c.second.begin(), c.second.end());
            expected.push_back("S");  // one stroke for the whole path
            EXPECT_EQ(ContentLines(page.Render(line)), expected) << "position " << int(c.position) << " style "
                                                                 << int(style);
        }
    }
}

// MakeLine leaves the pen at width 1, so 0.5 w shows that the stroke width is taken from Weight.
TEST(RenderLine, PenStyleGivesTheDashLine) {
    TPageHarness page(kPage);
    TDrawLine line = MakeLine(lpLeft, lsSingle, 0.5f);
    line.Pen.Style = psDashDot;
    auto lines = ContentLines(page.Render(line));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1], "0.5 w");
    EXPECT_EQ(lines[2], "[ 8 3 2 3 ] 0 d");
}

TEST(RenderLine, UnknownPositionIsAnInvalidProperty) {
    TPageHarness page(kPage);
    // The cast gives a value that none of the positions in the table above stands for.
    TDrawLine line = MakeLine(static_cast<TLinePositionType>(6), lsSingle, 1.0f);
    EXPECT_THROW(page.Render(line), EInvalidPropertyError);
    EXPECT_EQ(page.Content(), "") << "nothing written before the error";
}

}  // namespace
