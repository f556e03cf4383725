// Rounded rectangles, ellipses and elliptical arcs of the content canvas,
// built from lines and cubic Bezier curves only.
#include <algorithm>
#include <cmath>

#include "pdf/core/MathConstants.h"
#include "pdf/text/TPDFCanvas.h"

namespace pdf {

namespace {

// Turns boxes, angles and lines into page-space points and passes them to MoveTo, LineTo and
// BezierCurve, which do the writing. Arc operations reduce their input to a centre, radii and two
// angles, then go through DrawArc. It brings the angles into one turn, gets a range of quadrant
// numbers from CalcArcInfo, and for each quadrant has CalcEllipseQuadInfo set up a piece and
// CalcEllipsePos fill in its points. FPathOpen is the one piece of state read directly here: while
// it is set, an arc continues from the current point instead of starting with its own MoveTo.
double Round2(double v) { return std::round(v * 100.0) / 100.0; }
double Radians(double degrees) { return degrees * kPi / 180.0; }
double Degrees(double radians) { return radians * 180.0 / kPi; }

// Into [0, 360): arcs of more than a turn draw one turn.
double NormaliseAngle(double degrees) {
    if (!std::isfinite(degrees)) return 0.0;
    // fmod keeps the sign of its input, so -90 stays -90 here and becomes 270 on the next line.
    double a = std::fmod(degrees, 360.0);
    if (a < 0) a += 360.0;
    // A tiny negative remainder plus 360 can round to exactly 360, which would give quadrant
    // number 4 in CalcArcInfo.
    return a >= 360.0 ? 0.0 : a;
}

// Degrees past the last multiple of 90 below the angle.
double LocalAngle(double degrees) { return degrees - 90.0 * std::trunc(degrees / 90.0); }

}  // namespace

void TPDFCanvas::RoundRectangle(double x, double y, double w, double h) {
    // A box of 80 by 40 gets corners of 5. Each corner curve takes the box corner as its second
    // control point and the end of the preceding line as its first, so the order of the calls
    // matters.
    const double r = std::min(w, h) / 8.0;
    MoveTo(x + r, y);
    LineTo(x + w - r, y);
    BezierCurve(x + w, y, x + w, y + r);
    LineTo(x + w, y + h - r);
    BezierCurve(x + w, y + h, x + w - r, y + h);
    LineTo(x + r, y + h);
    BezierCurve(x, y + h, x, y + h - r);
    LineTo(x, y + r);
    BezierCurve(x, y, x + r, y);
}

void TPDFCanvas::Ellipse(double x, double y, double w, double h) {
    const double rx = w / 2.0, ry = h / 2.0;
    const double cx = x + rx, cy = y + ry;
    // The usual control distance for a quarter circle, about 0.5523 of the radius: rx = 50 gives
    // kx = 27.61 after rounding.
    const double k = std::tan(kPi / 8.0) * (4.0 / 3.0);
    const double kx = Round2(k * rx), ky = Round2(k * ry);
    MoveTo(cx, cy - ry);
    BezierCurve(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
    BezierCurve(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
    BezierCurve(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
    BezierCurve(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
}

// --- Arc geometry ---------------------------------------------------------------

int TPDFCanvas::Quadrant(double x1, double y1, double x2, double y2) {
    // Ties go right and below: a point straight up is in 0, straight left in 2, straight down or
    // straight right in 3, and so is the centre itself.
    if (x2 >= x1) return y2 < y1 ? 0 : 3;
    return y2 < y1 ? 1 : 2;
}

double TPDFCanvas::VectorAngle(double x1, double y1, double x2, double y2) {
    double angle = 0.0;
    // Each case measures from the axis where its quadrant begins, so atan2 gets non-negative
    // arguments and yields 0 to 90 before the base is added. From (0, 0) to (-1, -1) is quadrant
    // 1: 45 + 90 = 135.
    switch (Quadrant(x1, y1, x2, y2)) {
        case 0: angle = Degrees(std::atan2(y1 - y2, x2 - x1)); break;
        case 1: angle = Degrees(std::atan2(x1 - x2, y1 - y2)) + 90.0; break;
        case 2: angle = Degrees(std::atan2(y2 - y1, x1 - x2)) + 180.0; break;
        default: angle = Degrees(std::atan2(x2 - x1, y2 - y1)) + 270.0; break;
    }
    // A point straight to the right comes out of quadrant 3 as 360.
    return angle >= 360.0 ? angle - 360.0 : angle;
}

bool TPDFCanvas::CalcArcInfo(double startAngle, double endAngle, int direction, int& first, int& last) {
    first = static_cast<int>(std::trunc(startAngle / 90.0));
    last = static_cast<int>(std::trunc(endAngle / 90.0));
    if (direction == 2) {
        // Passing below angle 0 is expressed by negative quadrant numbers: clockwise from 30 to
        // 300 gives first 0 and last 3 - 4 = -1, so the walk is 0, -1.
        if (startAngle <= endAngle) last -= 4;
        return last <= first;
    }
    // Passing above 360 continues with numbers from 4: 300 to 30 walks 3, 4. Equal angles also
    // land here and mean a full turn: 45 to 45 walks 0 to 4, with the first quadrant split between
    // both ends.
    if (startAngle >= endAngle) last += 4;
    return last >= first;
}

TPDFCanvas::TArcPiece TPDFCanvas::CalcEllipseQuadInfo(double cx, double cy, double rx, double ry, double startAngle,
                                                      double endAngle, int direction, int q, int first, int last) {
    TArcPiece piece;
    const bool clockwise = direction == 2;
    // Only the first and last pieces can be partial; those between span the whole quadrant, from
    // 90 down to 0 when clockwise.
    piece.StartAngle = q == first ? LocalAngle(startAngle) : (clockwise ? 90.0 : 0.0);
    piece.EndAngle = q == last ? LocalAngle(endAngle) : (clockwise ? 0.0 : 90.0);
    // The % operator keeps the sign, so the extra addition maps -1 to 3; 4 maps to 0.
    const int quadrant = ((q % 4) + 4) % 4;
    // Signs belong to the piece's own axes, so for quadrants 1 and 3 the first is the vertical
    // one. Negative means left or up on the y-down page.
    static constexpr int kSigns[4][2] = {{1, -1}, {-1, -1}, {-1, 1}, {1, 1}};
    piece.SignX = kSigns[quadrant][0];
    piece.SignY = kSigns[quadrant][1];
    // Local angle 0 lies on the vertical axis in these quadrants. Exchanging the axes lets one set
    // of formulas serve all four.
    piece.Exchanged = quadrant == 1 || quadrant == 3;
    if (piece.Exchanged) {
        piece.A = ry;
        piece.B = rx;
        piece.C1 = cy;
        piece.C2 = cx;
    } else {
        piece.A = rx;
        piece.B = ry;
        piece.C1 = cx;
        piece.C2 = cy;
    }
    return piece;
}

void TPDFCanvas::CalcEllipsePos(TArcPiece& p) {
    const double phi1 = Radians(p.StartAngle), phi2 = Radians(p.EndAngle);
    // Clockwise pieces have phi2 below phi1, which makes k negative and turns the control offsets
    // round without a separate case.
    const double k = std::tan((phi2 - phi1) / 4.0) * (4.0 / 3.0);
    const double kx = Round2(k * p.A), ky = Round2(k * p.B);
    // |arctan(tan phi * a / b)|, written so that a zero radius or a right
    // angle gives the limit instead of a division by zero.
    auto parametric = [&](double phi) { return std::atan2(std::fabs(std::sin(phi) * p.A), std::fabs(std::cos(phi) * p.B)); };
    // The angles are directions seen from the centre, while cos and sin in the end points need the
    // ellipse's parameter. With A = 100, B = 50 and phi = 45 degrees, t is about 63.4 degrees, and
    // the point (44.7, 44.7) does lie in the 45 degree direction.
    const double t1 = parametric(phi1), t2 = parametric(phi2);
    const double sx = p.SignX, sy = p.SignY;
    p.P1X = p.C1 + sx * p.A * std::cos(t1);
    p.P1Y = p.C2 + sy * p.B * std::sin(t1);
    p.P2X = p.C1 + sx * p.A * std::cos(t2);
    p.P2Y = p.C2 + sy * p.B * std::sin(t2);
    p.C1X = p.C1 + sx * (p.A * std::cos(phi1) - kx * std::sin(phi1));
    p.C1Y = p.C2 + sy * (p.B * std::sin(phi1) + ky * std::cos(phi1));
    p.C2X = p.C1 + sx * (p.A * std::cos(phi2) + kx * std::sin(phi2));
    p.C2Y = p.C2 + sy * (p.B * std::sin(phi2) - ky * std::cos(phi2));
    // Back to page axes, after which callers need not know that the piece was exchanged.
    if (p.Exchanged) {
        std::swap(p.P1X, p.P1Y);
        std::swap(p.P2X, p.P2Y);
        std::swap(p.C1X, p.C1Y);
        std::swap(p.C2X, p.C2Y);
    }
}

TDoubleRect TPDFCanvas::DrawArc(double cx, double cy, double rx, double ry, double startAngle, double endAngle,
                                int direction, bool render) {
    // Any direction other than 2 counts as counter-clockwise.
    const int dir = direction == 2 ? 2 : 1;
    const double start = NormaliseAngle(startAngle), end = NormaliseAngle(endAngle);
    TDoubleRect result{cx, cy, cx, cy};
    int first = 0, last = 0;
    if (!CalcArcInfo(start, end, dir, first, last)) return result;
    const int step = dir == 1 ? 1 : -1;
    // The loop ends only on reaching last, so it relies on CalcArcInfo having confirmed that last
    // lies in the direction of step.
    for (int q = first;; q += step) {
        TArcPiece piece = CalcEllipseQuadInfo(cx, cy, rx, ry, start, end, dir, q, first, last);
        CalcEllipsePos(piece);
        if (q == first) {
            result.Left = piece.P1X;
            result.Top = piece.P1Y;
            // Inside an open bracket the caller must already have placed the current point, as
            // ArcTo does with its LineTo.
            if (render && !FPathOpen) MoveTo(piece.P1X, piece.P1Y);
        }
        if (render) BezierCurve(piece.C1X, piece.C1Y, piece.C2X, piece.C2Y, piece.P2X, piece.P2Y);
        if (q == last) {
            result.Right = piece.P2X;
            result.Bottom = piece.P2Y;
            break;
        }
    }
    return result;
}

// --- Arc operations ------------------------------------------------------------------

TDoubleRect TPDFCanvas::Arc(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) {
    return Arc(x1, y1, x2, y2, x3, y3, x4, y4, 1);
}

TDoubleRect TPDFCanvas::Arc(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                            int direction) {
    const double rx = (x2 - x1) / 2.0, ry = (y2 - y1) / 2.0;
    const double cx = x1 + rx, cy = y1 + ry;
    // The two points only give directions and need not lie on the ellipse: for the box (0,
    // 0)-(100, 50), the point (200, 25) means angle 0.
    return DrawArc(cx, cy, rx, ry, VectorAngle(cx, cy, x3, y3), VectorAngle(cx, cy, x4, y4), direction, true);
}

TDoubleRect TPDFCanvas::CalcArc(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                                int direction) {
    const double rx = (x2 - x1) / 2.0, ry = (y2 - y1) / 2.0;
    const double cx = x1 + rx, cy = y1 + ry;
    // Must derive centre, radii and angles exactly as Arc does, since ArcTo draws its line to the
    // start point found here.
    return DrawArc(cx, cy, rx, ry, VectorAngle(cx, cy, x3, y3), VectorAngle(cx, cy, x4, y4), direction, false);
}

TDoubleRect TPDFCanvas::ArcTo(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                              int direction) {
    TDoubleRect points = CalcArc(x1, y1, x2, y2, x3, y3, x4, y4, direction);
    LineTo(points.Left, points.Top);
    return Arc(x1, y1, x2, y2, x3, y3, x4, y4, direction);
}

TDoubleRect TPDFCanvas::AngleArc(double x, double y, double radius, double startAngle, double sweepAngle) {
    if (!std::isfinite(sweepAngle)) sweepAngle = 0.0;
    // Handled apart because DrawArc takes equal start and end angles as a full turn.
    if (sweepAngle == 0.0) {
        // No arc at all: only its start point.
        TDoubleRect points = DrawArc(x, y, radius, radius, startAngle, startAngle, 1, false);
        if (!FPathOpen) MoveTo(points.Left, points.Top);
        points.Right = points.Left;
        points.Bottom = points.Top;
        return points;
    }
    // A negative sweep runs clockwise; a sweep of a turn or more is the whole circle.
    const int direction = sweepAngle > 0 ? 1 : 2;
    // Passing the start angle itself keeps the two exactly equal, which selects the full turn.
    // Adding the sweep would not: 10 + 450 normalises to 100, a mere quarter.
    const double endAngle = std::fabs(sweepAngle) >= 360.0 ? startAngle : startAngle + sweepAngle;
    return DrawArc(x, y, radius, radius, startAngle, endAngle, direction, true);
}

void TPDFCanvas::Pie(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) {
    TDoubleRect points = Arc(x1, y1, x2, y2, x3, y3, x4, y4, 1);
    LineTo(x1 + (x2 - x1) / 2.0, y1 + (y2 - y1) / 2.0);
    LineTo(points.Left, points.Top);
}

bool TPDFCanvas::StoreIntersectPts(double left, double top, double right, double bottom, double x1, double y1,
                                   double x2, double y2, double& px, double& py, double& qx, double& qy) {
    const double rx = (right - left) / 2.0, ry = (bottom - top) / 2.0;
    const double cx = left + rx, cy = top + ry;
    // Relative to the centre, y upwards.
    const double ax = x1 - cx, ay = cy - y1, bx = x2 - cx, by = cy - y2;
    const double dx = bx - ax, dy = by - ay;
    const double l2 = dx * dx + dy * dy;
    const double d = ax * by - bx * ay;
    const double radX = rx * rx * l2 - d * d, radY = ry * ry * l2 - d * d;
    // The negated comparisons also reject NaN. Coincident points give l2 = 0. On failure the
    // output arguments are left untouched.
    if (!(l2 > 0) || !(radX >= 0) || !(radY >= 0) || !std::isfinite(radX) || !std::isfinite(radY)) return false;
    const double mx = std::sqrt(radX), my = std::sqrt(radY);
    // Never 0, as a plain sign function would be for a horizontal line, whose x offset would then
    // vanish.
    const double s = dy < 0 ? -1.0 : 1.0;
    auto crossing = [&](double sign, double& x, double& y) {
        x = cx + (d * dy + sign * s * dx * mx) / l2;
        y = cy - (-d * dx + sign * std::fabs(dy) * my) / l2;
    };
    // Chosen so that P is always displaced against the line's direction. For the box (0, 0)-(100,
    // 100) and the line from (0, 50) to (100, 50), P is (0, 50) and Q is (100, 50).
    const double signP = dy >= 0 ? -1.0 : 1.0;
    crossing(signP, px, py);
    crossing(-signP, qx, qy);
    return true;
}

void TPDFCanvas::Chord(double left, double top, double right, double bottom, double x1, double y1, double x2,
                       double y2) {
    double px = 0, py = 0, qx = 0, qy = 0;
    if (!StoreIntersectPts(left, top, right, bottom, x1, y1, x2, y2, px, py, qx, qy)) return;
    MoveTo(px, py);
    LineTo(qx, qy);
    // The arc runs counter-clockwise from P to Q, so the line's direction picks the side: left to
    // right through the centre gives the lower half, right to left the upper.
    Arc(left, top, right, bottom, px, py, qx, qy, 1);
}

}  // namespace pdf
