#include <gtest/gtest.h>

#include "pdf/core/EInvalidPropertyError.h"
#include "pdf/core/TDrawLine.h"
#include "pdf/core/TPDFRendererManager.h"
#include "pdf/core/TPDFUtils.h"
#include "pdf/graphics/TPDFRendererLine.h"
#include "pdf/text/TPDFCanvas.h"
#include "support/PageHarness.h"

using namespace pdf;
using testing_support::ContentLines;
using testing_support::TPageHarness;

namespace {

using Lines = std::vector<std::string>;

constexpr double kPage = 842.0;

std::string X(double v) { return TPDFCanvas::ExtToStr(v); }
// A y-down value as the canvas writes it.
std::string Y(double v) { return TPDFCanvas::ExtToStr(kPage - v); }
std::string Move(double x, double y) { return X(x) + " " + Y(y) + " m"; }
std::string Line(double x, double y) { return X(x) + " " + Y(y) + " l"; }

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

TEST(RenderLine, RegisteredForTDrawLine) {
    EXPECT_EQ(TPDFRendererManager::GetRendererClass(TDrawLine::StaticClass()), TPDFRendererLine::StaticClass());
}

TEST(RenderLine, TopLineOfWeightTwoIsInsetByOnePoint) {
    TPageHarness page(kPage);
    TDrawLine line = MakeLine(lpTop, lsSingle, 2.0f);
    const double l = TPDFUtils::MicronsToPoints(line.Left), t = TPDFUtils::MicronsToPoints(line.Top);
    const double r = l + TPDFUtils::MicronsToPoints(line.Width);
    EXPECT_EQ(ContentLines(page.Render(line)),
              (Lines{"1.0 0.0 0.0 RG", "2.0 w", "[] 0 d", Move(l, t + 1), Line(r, t + 1), "S"}));
}

TEST(RenderLine, EveryPositionSingleAndDouble) {
    const float w = 3.0f;
    TDrawLine proto = MakeLine(lpTop, lsSingle, w);
    const double L = TPDFUtils::MicronsToPoints(proto.Left), T = TPDFUtils::MicronsToPoints(proto.Top);
    const double R = L + TPDFUtils::MicronsToPoints(proto.Width), B = T + TPDFUtils::MicronsToPoints(proto.Height);
    const double g = w / 2.0;
    struct {
        TLinePositionType position;
        int penWidth;
        Lines first, second;
    } cases[] = {
        {lpTop, 1, {Move(L, T + g), Line(R, T + g)}, {Move(L, T + 2 * w + g), Line(R, T + 2 * w + g)}},
        // A pen of pixel width 0 puts the second line 2w + 1 points away.
        {lpBottom, 0, {Move(L, B - g), Line(R, B - g)}, {Move(L, B - 2 * w - 1), Line(R, B - 2 * w - 1)}},
        {lpLeft, 2, {Move(L + g, B), Line(L + g, T)}, {Move(L + 2 * w + g, B), Line(L + 2 * w + g, T)}},
        {lpRight, 0, {Move(R - g, B), Line(R - g, T)}, {Move(R - 2 * w - 1, B), Line(R - 2 * w - 1, T)}},
        // Diagonals are not inset; their partner moves 1.5w along both axes.
        {lpDiagLeft, 1, {Move(L, T), Line(R, B)}, {Move(L + 1.5 * w, T - 1.5 * w), Line(R + 1.5 * w, B - 1.5 * w)}},
        {lpDiagRight, 1, {Move(R, T), Line(L, B)}, {Move(R - 1.5 * w, T - 1.5 * w), Line(L - 1.5 * w, B - 1.5 * w)}},
    };
    for (const auto& c : cases) {
        for (TLineStyleType style : {lsSingle, lsDouble}) {
            TPageHarness page(kPage);
            TDrawLine line = MakeLine(c.position, style, w, c.penWidth);
            Lines expected{"1.0 0.0 0.0 RG", "3.0 w", "[] 0 d"};
            expected.insert(expected.end(), c.first.begin(), c.first.end());
            if (style == lsDouble) expected.insert(expected.end(), c.second.begin(), c.second.end());
            expected.push_back("S");  // one stroke for the whole path
            EXPECT_EQ(ContentLines(page.Render(line)), expected) << "position " << int(c.position) << " style "
                                                                 << int(style);
        }
    }
}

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
    TDrawLine line = MakeLine(static_cast<TLinePositionType>(6), lsSingle, 1.0f);
    EXPECT_THROW(page.Render(line), EInvalidPropertyError);
    EXPECT_EQ(page.Content(), "") << "nothing written before the error";
}

}  // namespace
