/*
 * Draws one line of text, either aligned in its box or along a rotated baseline. For upright text
 * AdjustTextPosition works out the baseline start on the page; for rotated text
 * RotateCoordinateSpace moves the origin to that start and the offsets count from there. Either
 * way the result is left in FLeftOffset, FBottomOffset and the two text sizes, which DrawText and
 * StylizeText then share. CreateText must therefore run before StylizeText, and both between
 * StartText and EndText.
 */
#include "pdf/text/TPDFRendererStandardText.h"

#include <cmath>

#include "pdf/core/MathConstants.h"
#include "pdf/core/TDrawText.h"
#include "pdf/core/TPDFUtilsUnits.h"
#include "pdf/text/TPDFCanvas.h"
#include "pdf/text/TPDFRotatedText.h"
#include "pdf/text/fonts/TPDFUtilsFonts.h"
#include "platform/fonts/TMeasuringCanvas.h"

namespace pdf {

PDF_DEFINE_RENDERER_CLASS(TPDFRendererStandardText, TDrawText)

namespace {
// Hundredths of a point: 706.666 becomes 706.67.
double Round2(double v) { return std::round(v * 100.0) / 100.0; }
double Pts(double microns) { return TPDFUtils::MicronsToPoints(microns); }
}  // namespace

void TPDFRendererStandardText::RenderToPDF() {
    TPDFRendererCustomText::RenderToPDF();
    const std::string text = FDrawText->GetText();
    // Empty text skips the drawing, but EndText still runs to restore the saved state and draw the
    // border.
    if (StartText(!text.empty())) {
        CreateText();
        StylizeText(FLeftOffset, FBottomOffset, FTextHeightPoints, FTextWidthPoints);
    }
    EndText();
}

void TPDFRendererStandardText::CreateText() {
    const TDrawText& t = *FDrawText;
    const std::string text = t.GetText();
    if (t.Angle == 0) {
        AdjustTextPosition();
    } else {
        auto origin = TPDFRotatedText::CalcRotatedOrigin(*FGraphicsCanvas, text, t.Border, t.Alignment, t.AutoSize,
                                                         t.Angle, t.Height, t.Width, t.Font);
        // In an auto-size box, text that is not left-justified is moved by the room left between
        // the box and the rotated bounds.
        if (t.AutoSize && t.Alignment != taLeftJustify) {
            const auto bounds = TPDFRotatedText::CalcRotatedTextBounds(*FGraphicsCanvas, text, t.Font, t.Angle);
            origin = TPDFRotatedText::AdjustRotatedText(origin, t.Width - bounds.Width, t.Height - bounds.Height,
                                                        t.Alignment);
        }
        // The origin is relative to the box's top-left corner, in microns. This call zeroes the
        // offsets, so the border adjustment below has to come after it.
        RotateCoordinateSpace(t.Left + origin.X, t.Top + origin.Y);
        MeasureText();
        if (BorderVisible()) AdjustRotatedTextPosition();
    }
    FPDFCanvas->DrawText(FLeftOffset, FBottomOffset, text);
}

void TPDFRendererStandardText::MeasureText() {
    const std::string text = FDrawText->GetText();
    // The width carries a buffer of 0.01 inch at the measuring resolution.
    const double buffer = std::round(0.01 * FGraphicsCanvas->PixelsPerInch());
    FGraphicsCanvas->SelectFont(TPDFUtils::FontRequest(*FFont));
    FTextWidthPoints = PixelsToPoints(FGraphicsCanvas->TextWidth(std::string_view(text)) + buffer);
    FTextHeightPoints = TextHeightPoints(text);
}

void TPDFRendererStandardText::AdjustTextPosition() {
    const TDrawText& t = *FDrawText;
    const double a = PixelsToPoints(FTextMetric.tmAscent), d = PixelsToPoints(FTextMetric.tmDescent);
    FLeftOffset = Pts(t.Left);
    // The box top is turned into a PDF y and lowered by one ascent: on a page 792 high, with the
    // top at 72 and an ascent of 10, the baseline is 710.
    FBottomOffset = Round2(FPageHeight - Pts(t.Top) - a);
    // The alignment below subtracts the measured width, so the measuring has to happen first.
    MeasureText();
    if (BorderVisible()) {
        const double w = BorderWeight();
        // This shift counts for top alignment; centre and bottom alignment compute the baseline
        // afresh from the box further down.
        if (t.Border.BorderPositions.Contains(bpTop)) FBottomOffset -= w;
        if (t.Border.BorderPositions.Contains(bpLeft) && t.Alignment == taLeftJustify) FLeftOffset += w;
    }
    // Vertical centring, with page 792, top 72, height 20, ascent 10 and descent 3, gives 3.5 + 3
    // + 700 = 706.5, leaving 3.5 points free above and below the line.
    if (t.Alignment == taRightJustify)
        FLeftOffset = Pts(t.Left + t.Width) - FTextWidthPoints;
    else if (t.Alignment == taCenter)
        FLeftOffset += (Pts(t.Width) - FTextWidthPoints) / 2;
    // Centred: the line's visible height, ascent over descent, in the middle
    // of the box, so the baseline is one descent above the lower margin.
    if (t.VerticalAlignment == avCenter)
        FBottomOffset = Round2((Pts(t.Height) - (a + d)) / 2 + d + (FPageHeight - Pts(t.Top + t.Height)));
    else if (t.VerticalAlignment == avBottom)
        FBottomOffset = Round2(FPageHeight - Pts(t.Top + t.Height) + d);
}

void TPDFRendererStandardText::RotateCoordinateSpace(double originX, double originY) {
    const double r = FDrawText->Angle * kPi / 180.0;
    const double x = Round2(Pts(originX)), y = Round2(FPageHeight - Pts(originY));
    const double a = PixelsToPoints(FTextMetric.tmAscent);
    // The four numbers form a counterclockwise rotation. At 90 degrees they are 0, 1, -1, 0, and
    // with an ascent of 10 a corner at (100, 700) puts the baseline start at (110, 700).
    const double ca = Round2(std::cos(r)), sb = Round2(std::sin(r)), sc = Round2(-std::sin(r));
    // From the text's top-left corner one ascent along the rotated downward
    // direction: the start of the baseline.
    const double X = x + Round2(std::sin(r) * a), Y = y - Round2(a * std::cos(r));
    FPDFCanvas->SelectRotatedSpace(X, Y, ca, sb, sc, ca);
    // Positions now count from the baseline start, along and across the text.
    FLeftOffset = FBottomOffset = 0;
}

void TPDFRendererStandardText::AdjustRotatedTextPosition() {
    const int angle = FDrawText->Angle;
    const auto& p = FDrawText->Border.BorderPositions;
    const double w = BorderWeight();
    TBorderPositionType first, second;
    // The two sides the text's start touches, per quadrant; the sign of the
    // bottom shift for the first side alone.
    if (angle >= 1 && angle <= 90) {
        first = bpLeft, second = bpBottom;
    } else if (angle >= 91 && angle <= 180) {
        first = bpRight, second = bpBottom;
    } else if (angle >= 181 && angle <= 270) {
        first = bpRight, second = bpTop;
    } else {
        // Takes whatever the earlier ranges leave, such as 300 or -45 degrees.
        first = bpLeft, second = bpTop;
    }
    const bool hasFirst = p.Contains(first), hasSecond = p.Contains(second);
    // Bottom shift of the first side alone: down in quadrants 1 and 3, up in 2 and 4.
    const bool firstDown = (angle >= 1 && angle <= 90) || (angle >= 181 && angle <= 270);
    if (hasFirst && !hasSecond) {
        FLeftOffset += w;
        FBottomOffset += firstDown ? -w : w;
    } else if (hasSecond && !hasFirst) {
        FLeftOffset += w;
        FBottomOffset += firstDown ? w : -w;
    } else if (hasFirst && hasSecond) {
        // With both sides present, a step along the text already leads away from the two of them.
        FLeftOffset += w;
    }
}

}  // namespace pdf
