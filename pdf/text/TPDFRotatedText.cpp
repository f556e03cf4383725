#include "pdf/text/TPDFRotatedText.h"

#include <algorithm>
#include <cmath>

#include "pdf/core/MathConstants.h"
#include "pdf/core/TPDFUtilsUnits.h"
#include "pdf/text/fonts/TPDFUtilsFonts.h"
#include "platform/fonts/TMeasuringCanvas.h"

namespace pdf {

namespace {

constexpr double kMicronsPerInch = 1.0 / TPDFUtils::kInchesPerMicron;

// Unit vectors on the y-down page: along the baseline and towards the text's bottom.
void Directions(int angle, double& ux, double& uy, double& dx, double& dy) {
    const double r = angle * kPi / 180.0;
    ux = std::cos(r);
    uy = -std::sin(r);
    dx = std::sin(r);
    dy = std::cos(r);
    // Whole quarter turns give exact zeros, so the axis choice below is stable.
    auto snap = [](double& v) { if (std::abs(v) < 1e-9) v = 0; };
    snap(ux), snap(uy), snap(dx), snap(dy);
}

}  // namespace

double TPDFRotatedText::AlignmentFraction(TAlignment alignment) {
    switch (alignment) {
        case taRightJustify: return 1.0;
        case taCenter: return 0.5;
        default: return 0.0;
    }
}

TPDFRotatedText::TSize TPDFRotatedText::TextSize(platform::TMeasuringCanvas& canvas, std::string_view text,
                                                 const TFont& font) {
    canvas.SelectFont(TPDFUtils::FontRequest(font));
    const double ppi = canvas.PixelsPerInch();
    TSize size;
    size.Width = canvas.TextWidth(text) / ppi * kMicronsPerInch;
    size.Height = canvas.GetTextMetrics().tmHeight / ppi * kMicronsPerInch;
    return size;
}

TPDFRotatedText::TSize TPDFRotatedText::CalcRotatedTextBounds(platform::TMeasuringCanvas& canvas,
                                                              std::string_view text, const TFont& font, int angle) {
    const TSize t = TextSize(canvas, text, font);
    double ux, uy, dx, dy;
    Directions(angle, ux, uy, dx, dy);
    return {std::abs(t.Width * ux) + std::abs(t.Height * dx), std::abs(t.Width * uy) + std::abs(t.Height * dy)};
}

TPDFRotatedText::TPoint TPDFRotatedText::CalcRotatedOrigin(platform::TMeasuringCanvas& canvas, std::string_view text,
                                                           const TBorder& /*border*/, TAlignment alignment,
                                                           bool autoSize, int angle, double height, double width,
                                                           const TFont& font) {
    const TSize t = TextSize(canvas, text, font);
    double ux, uy, dx, dy;
    Directions(angle, ux, uy, dx, dy);
    // Corners of the text relative to its top-left corner, rotated.
    const double xs[4] = {0, t.Width * ux, t.Height * dx, t.Width * ux + t.Height * dx};
    const double ys[4] = {0, t.Width * uy, t.Height * dy, t.Width * uy + t.Height * dy};
    const double minX = *std::min_element(xs, xs + 4), maxX = *std::max_element(xs, xs + 4);
    const double minY = *std::min_element(ys, ys + 4), maxY = *std::max_element(ys, ys + 4);
    TPoint origin{-minX, -minY};
    // An auto-sized box is the text's bounds: no room to place it in.
    if (autoSize) return origin;

    const double f = AlignmentFraction(alignment);
    const double slackX = width - (maxX - minX), slackY = height - (maxY - minY);
    // On each page axis, the text's reading direction decides where the
    // alignment puts it when the text runs mostly along that axis; otherwise
    // its top goes to the side it faces.
    auto place = [f](double slack, double u, double d) {
        if (std::abs(u) >= std::abs(d)) return slack * (u >= 0 ? f : 1.0 - f);
        return d >= 0 ? 0.0 : slack;
    };
    origin.X += place(slackX, ux, dx);
    origin.Y += place(slackY, uy, dy);
    return origin;
}

TPDFRotatedText::TPoint TPDFRotatedText::AdjustRotatedText(TPoint origin, double deltaWidth, double /*deltaHeight*/,
                                                           TAlignment alignment) {
    origin.X += deltaWidth * AlignmentFraction(alignment);
    return origin;
}

TPDFRotatedText::TBox TPDFRotatedText::AdjustAutoRect(double left, double top, double width, double /*height*/,
                                                      TSize bounds, TAlignment alignment, const TBorder& border) {
    TBox box;
    box.Left = left + (width - bounds.Width) * AlignmentFraction(alignment);
    box.Top = top;
    box.Width = bounds.Width;
    box.Height = bounds.Height;
    if (border.Visible) {
        const double w = border.Weight / 72.0 * kMicronsPerInch;
        const auto& p = border.BorderPositions;
        if (p.Contains(bpLeft)) box.Width += w;
        if (p.Contains(bpRight)) box.Width += w;
        if (p.Contains(bpTop)) box.Height += w;
        if (p.Contains(bpBottom)) box.Height += w;
    }
    return box;
}

}  // namespace pdf
