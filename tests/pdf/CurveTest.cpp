#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>

#include "pdf/text/TPDFCanvas.h"
#include "platform/Stream.h"
#include "support/PageHarness.h"

using namespace pdf;
using testing_support::ContentLines;

namespace {

using Lines = std::vector<std::string>;

constexpr double kPageHeight = 842.0;

// One path operator line read back: its operator and its points in y-down
// page coordinates.
struct TOp {
    std::string Op;
    std::vector<std::pair<double, double>> Points;
};

TOp Parse(const std::string& line) {
    std::istringstream in(line);
    in.imbue(std::locale::classic());
    std::vector<std::string> tokens;
    for (std::string t; in >> t;) tokens.push_back(t);
    TOp op;
    op.Op = tokens.back();
    for (std::size_t i = 0; i + 1 < tokens.size(); i += 2)
        op.Points.emplace_back(std::stod(tokens[i]), kPageHeight - std::stod(tokens[i + 1]));
    return op;
}

class CurveTest : public ::testing::Test {
protected:
    void SetUp() override {
        FCanvas.SetContentStream(&FStream);
        FCanvas.Clear();
        FCanvas.SetPageHeight(kPageHeight);
    }
    template <typename F>
    std::vector<TOp> OpsOf(F&& f) {
        FStream.Clear();
        f();
        std::vector<TOp> ops;
        for (const auto& line : ContentLines(FStream.Data())) ops.push_back(Parse(line));
        return ops;
    }
    template <typename F>
    Lines LinesOf(F&& f) {
        FStream.Clear();
        f();
        return ContentLines(FStream.Data());
    }
    static std::string OpNames(const std::vector<TOp>& ops) {
        std::string names;
        for (const auto& op : ops) names += op.Op;
        return names;
    }
    platform::TMemoryStream FStream;
    TPDFCanvas FCanvas;
};

#define EXPECT_POINT_NEAR(point, x, y)                 \
    do {                                               \
        EXPECT_NEAR((point).first, (x), 1e-5) << "x";  \
        EXPECT_NEAR((point).second, (y), 1e-5) << "y"; \
    } while (0)

TEST_F(CurveTest, EllipseStartsAtTheTopWithFourClockwiseCurves) {
    // Box (0, 0, 100, 50): control distances 27.61 and 13.81 (rounded to 2 decimals).
    EXPECT_EQ(LinesOf([&] { FCanvas.Ellipse(0, 0, 100, 50); }),
              (Lines{"50.0 842.0 m", "77.61 842.0 100.0 830.81 100.0 817.0 c", "100.0 803.19 77.61 792.0 50.0 792.0 c",
                     "22.39 792.0 0.0 803.19 0.0 817.0 c", "0.0 830.81 22.39 842.0 50.0 842.0 c"}));
}

TEST_F(CurveTest, RoundedRectangleCornersAreAnEighthOfTheSmallerSide) {
    EXPECT_EQ(LinesOf([&] { FCanvas.RoundRectangle(10, 20, 80, 40); }),
              (Lines{"15.0 822.0 m", "85.0 822.0 l", "90.0 822.0 90.0 817.0 v", "90.0 787.0 l",
                     "90.0 782.0 85.0 782.0 v", "15.0 782.0 l", "10.0 782.0 10.0 787.0 v", "10.0 817.0 l",
                     "10.0 822.0 15.0 822.0 v"}));
}

TEST_F(CurveTest, VectorAngleIsCounterClockwiseFromTheRightInZeroTo360) {
    struct {
        double x, y, angle;
    } cases[] = {
        {10, 0, 0},  {10, -10, 45}, {0, -10, 90},  {-10, -10, 135}, {-10, 0, 180},
        {-10, 10, 225}, {0, 10, 270}, {10, 10, 315}, {0, 0, 270},    {10, -1e-12, 0},
    };
    for (const auto& c : cases) {
        const double a = TPDFCanvas::VectorAngle(0, 0, c.x, c.y);
        EXPECT_NEAR(a, c.angle, 1e-9) << c.x << "," << c.y;
        EXPECT_GE(a, 0.0);
        EXPECT_LT(a, 360.0);
    }
    EXPECT_EQ(TPDFCanvas::Quadrant(0, 0, 5, -5), 0);
    EXPECT_EQ(TPDFCanvas::Quadrant(0, 0, -5, -5), 1);
    EXPECT_EQ(TPDFCanvas::Quadrant(0, 0, -5, 5), 2);
    EXPECT_EQ(TPDFCanvas::Quadrant(0, 0, 5, 5), 3);
}

TEST_F(CurveTest, FullCircleArcIsFivePiecesTheLastOfZeroLength) {
    // Box (0, 0)-(100, 100), both radial points straight right of the centre.
    TDoubleRect points;
    auto ops = OpsOf([&] { points = FCanvas.Arc(0, 0, 100, 100, 100, 50, 100, 50); });
    ASSERT_EQ(OpNames(ops), "mccccc");
    EXPECT_POINT_NEAR(ops[0].Points[0], 100, 50);
    // Quarter ends: top, left, bottom, right, then the empty fifth piece at the right.
    const double ends[][2] = {{50, 0}, {0, 50}, {50, 100}, {100, 50}, {100, 50}};
    for (int i = 0; i < 5; ++i) EXPECT_POINT_NEAR(ops[static_cast<std::size_t>(i) + 1].Points[2], ends[i][0], ends[i][1]);
    for (const auto& p : ops[5].Points) EXPECT_POINT_NEAR(p, 100, 50);
    // The first quarter's control points, 4/3 tan(22.5 deg) x 50 = 27.61 from its ends.
    EXPECT_POINT_NEAR(ops[1].Points[0], 100, 50 - 27.61);
    EXPECT_POINT_NEAR(ops[1].Points[1], 50 + 27.61, 0);
    EXPECT_NEAR(points.Left, 100, 1e-9);
    EXPECT_NEAR(points.Top, 50, 1e-9);
    EXPECT_NEAR(points.Right, 100, 1e-9);
    EXPECT_NEAR(points.Bottom, 50, 1e-9);
}

TEST_F(CurveTest, ArcPiecesFollowTheQuadrantWalk) {
    const double cx = 200, cy = 300, r = 40;
    auto onCircle = [&](double degrees) {
        const double a = degrees * std::numbers::pi / 180.0;
        return std::pair<double, double>{cx + r * std::cos(a), cy - r * std::sin(a)};
    };
    struct {
        double start, end;
        int direction;
        const char* ops;
    } cases[] = {
        {30, 60, 1, "mc"},      // inside one quadrant
        {60, 30, 2, "mc"},      // the same, clockwise
        {60, 30, 1, "mccccc"},  // counter-clockwise the long way: quadrants 0 to 4
        {30, 300, 2, "mcc"},    // clockwise through 0: quadrants 0 and -1
        {350, 20, 1, "mcc"},    // through 0 counter-clockwise: quadrants 3 and 4
        {100, 190, 1, "mcc"},
    };
    for (const auto& c : cases) {
        TDoubleRect points;
        auto ops = OpsOf([&] { points = FCanvas.DrawArc(cx, cy, r, r, c.start, c.end, c.direction, true); });
        ASSERT_EQ(OpNames(ops), c.ops) << c.start << " -> " << c.end;
        const auto start = onCircle(c.start), end = onCircle(c.end);
        EXPECT_POINT_NEAR(ops.front().Points[0], start.first, start.second);
        EXPECT_POINT_NEAR(ops.back().Points[2], end.first, end.second);
        EXPECT_NEAR(points.Left, start.first, 1e-9);
        EXPECT_NEAR(points.Bottom, end.second, 1e-9);
        // Every piece ends on the circle (well within the 6 written decimals).
        for (std::size_t i = 1; i < ops.size(); ++i)
            EXPECT_NEAR(std::hypot(ops[i].Points[2].first - cx, ops[i].Points[2].second - cy), r, 1e-5);
    }
}

TEST_F(CurveTest, CalcArcWritesNothingAndArcInsideAPathBracketContinuesThePath) {
    TDoubleRect calc;
    EXPECT_EQ(LinesOf([&] { calc = FCanvas.CalcArc(0, 0, 100, 60, 100, 0, 0, 0, 1); }), Lines{});
    TDoubleRect drawn;
    FCanvas.SetPathOpen(true);
    auto ops = OpsOf([&] {
        drawn = FCanvas.Arc(0, 0, 100, 60, 100, 0, 0, 0, 1);
        FCanvas.SetPathOpen(false);
        FCanvas.WritePendingPath();
    });
    EXPECT_EQ(calc, drawn);
    ASSERT_FALSE(ops.empty());
    EXPECT_EQ(ops.front().Op, "c") << "no move inside an open path bracket";
}

TEST_F(CurveTest, ArcToPieAndChordAddTheirLines) {
    const double box[4] = {0, 0, 100, 100};  // centre (50, 50), radius 50
    // ArcTo: a line to the arc's start point first.
    auto arcTo = OpsOf([&] { FCanvas.ArcTo(box[0], box[1], box[2], box[3], 100, 50, 50, 0, 1); });
    ASSERT_EQ(OpNames(arcTo), "lmcc");
    EXPECT_POINT_NEAR(arcTo[0].Points[0], 100, 50);

    // Pie: the arc, then lines to the centre and back to its start; no closing.
    auto pie = OpsOf([&] { FCanvas.Pie(box[0], box[1], box[2], box[3], 100, 50, 50, 0); });
    ASSERT_EQ(OpNames(pie), "mccll");
    EXPECT_POINT_NEAR(pie[3].Points[0], 50, 50);
    EXPECT_POINT_NEAR(pie[4].Points[0], 100, 50);

    // Chord of the horizontal line through the centre, left to right: the
    // chord from the left crossing to the right one, then the lower half arc.
    auto chord = OpsOf([&] { FCanvas.Chord(box[0], box[1], box[2], box[3], 10, 50, 90, 50); });
    ASSERT_EQ(OpNames(chord), "mlmccc");
    EXPECT_POINT_NEAR(chord[0].Points[0], 0, 50);
    EXPECT_POINT_NEAR(chord[1].Points[0], 100, 50);
    EXPECT_POINT_NEAR(chord[3].Points[2], 50, 100);  // through the bottom
    EXPECT_POINT_NEAR(chord[5].Points[2], 100, 50);
}

TEST_F(CurveTest, ChordCrossingsOrderFollowsTheLinesDirection) {
    double px, py, qx, qy;
    // Upwards on the page (dy > 0 in y-up terms): P is the lower crossing.
    ASSERT_TRUE(TPDFCanvas::StoreIntersectPts(0, 0, 100, 100, 50, 90, 50, 10, px, py, qx, qy));
    EXPECT_NEAR(px, 50, 1e-9);
    EXPECT_NEAR(py, 100, 1e-9);
    EXPECT_NEAR(qx, 50, 1e-9);
    EXPECT_NEAR(qy, 0, 1e-9);
    // Downwards: the upper crossing first.
    ASSERT_TRUE(TPDFCanvas::StoreIntersectPts(0, 0, 100, 100, 50, 10, 50, 90, px, py, qx, qy));
    EXPECT_NEAR(py, 0, 1e-9);
    EXPECT_NEAR(qy, 100, 1e-9);
    // Right to left.
    ASSERT_TRUE(TPDFCanvas::StoreIntersectPts(0, 0, 100, 100, 90, 50, 10, 50, px, py, qx, qy));
    EXPECT_NEAR(px, 100, 1e-9);
    EXPECT_NEAR(qx, 0, 1e-9);
}

TEST_F(CurveTest, ChordWhoseLineMissesTheEllipseDrawsNothing) {
    struct {
        double x1, y1, x2, y2;
    } misses[] = {
        {0, -20, 100, -20},  // above the box
        {150, 0, 150, 100},  // right of it
        {30, 30, 30, 30},    // both points the same: no line at all
    };
    for (const auto& m : misses) {
        EXPECT_EQ(LinesOf([&] { FCanvas.Chord(0, 0, 100, 100, m.x1, m.y1, m.x2, m.y2); }), Lines{});
        double px, py, qx, qy;
        EXPECT_FALSE(TPDFCanvas::StoreIntersectPts(0, 0, 100, 100, m.x1, m.y1, m.x2, m.y2, px, py, qx, qy));
    }
}

TEST_F(CurveTest, AngleArcSweepsByItsSign) {
    const double cx = 100, cy = 100, r = 20;
    // Positive: counter-clockwise from 0 to 90 (a quarter and an empty piece at 90).
    TDoubleRect points;
    auto ccw = OpsOf([&] { points = FCanvas.AngleArc(cx, cy, r, 0, 90); });
    ASSERT_EQ(OpNames(ccw), "mcc");
    EXPECT_POINT_NEAR(ccw[1].Points[2], cx, cy - r);
    // Negative: clockwise from 90 back to 0, never passing the left half.
    auto cw = OpsOf([&] { points = FCanvas.AngleArc(cx, cy, r, 90, -90); });
    ASSERT_FALSE(cw.empty());
    EXPECT_POINT_NEAR(cw.front().Points[0], cx, cy - r);
    EXPECT_POINT_NEAR(cw.back().Points[2], cx + r, cy);
    for (const auto& op : cw)
        for (const auto& p : op.Points) EXPECT_GE(p.first, cx - 1e-9);
    EXPECT_NEAR(points.Right, cx + r, 1e-9);
    // A sweep of more than a turn is the whole circle; a sweep of 0 only moves to the start.
    EXPECT_EQ(OpNames(OpsOf([&] { FCanvas.AngleArc(cx, cy, r, 45, 720); })), "mccccc");
    auto none = OpsOf([&] { points = FCanvas.AngleArc(cx, cy, r, 0, 0); });
    ASSERT_EQ(OpNames(none), "m");
    EXPECT_POINT_NEAR(none[0].Points[0], cx + r, cy);
}

TEST_F(CurveTest, DegenerateArcsStayFinite) {
    FStream.Clear();
    FCanvas.DrawArc(10, 20, 0, 0, 30, 200, 1, true);     // zero radius
    FCanvas.DrawArc(10, 20, 0, 30, 0, 90, 1, true);      // zero horizontal radius
    FCanvas.Arc(0, 0, 0, 0, 0, 0, 0, 0);                 // empty box
    FCanvas.Arc(100, 100, 0, 0, 0, 50, 50, 0);           // box given right to left
    FCanvas.AngleArc(0, 0, 10, std::nan(""), 1e308);
    FCanvas.DrawArc(10, 20, 5, 5, -450, 1e9, 2, true);
    const std::string& content = FStream.Data();
    for (const char* bad : {"nan", "inf", "NaN", "e+", "e-"}) EXPECT_EQ(content.find(bad), std::string::npos) << bad;
    auto ops = OpsOf([&] { FCanvas.DrawArc(10, 20, 0, 0, 30, 200, 1, true); });
    for (const auto& op : ops)
        for (const auto& p : op.Points) EXPECT_POINT_NEAR(p, 10, 20);
}

}  // namespace
