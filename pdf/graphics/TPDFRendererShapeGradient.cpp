// The gradient fill of shapes and table cells: the gradient is painted into
// a bitmap of the box's size in screen pixels and placed as a one-time image.
#include "pdf/core/TDrawShape.h"
#include "pdf/core/TPDFUtilsUnits.h"
#include "pdf/graphics/TPDFRendererShape.h"
#include "pdf/text/TPDFCanvas.h"
#include "pdf/text/TPDFUtilsCanvas.h"
#include "platform/Screen.h"
#include "platform/graphics/GradientPainter.h"
#include "platform/graphics/TBitmap.h"

namespace pdf {

namespace {

// The mask keeps the three colour bytes and drops whatever stands above them.
platform::TColor ToPlatformColor(TColor color) {
    return static_cast<platform::TColor>(TPDFUtils::ColorToRGB(color)) & 0xFFFFFF;
}

// Rectangles and squares fall under the default, as does an unknown type, for which RenderToPDF
// raises its error afterwards.
platform::TGradientFigure FigureOf(TShapeType shape) {
    switch (shape) {
        case stRoundRect:
        case stRoundSquare: return platform::TGradientFigure::gfRoundRect;
        case stEllipse:
        case stCircle: return platform::TGradientFigure::gfEllipse;
        default: return platform::TGradientFigure::gfRectangle;
    }
}

// Corner sizes are truncated, not rounded.
int MicronsToPixelsTruncated(double microns) {
    // A corner that comes to 10.9 pixels becomes 10.
    return static_cast<int>(TPDFUtils::kInchesPerMicron * microns * platform::kScreenPixelsPerInch);
}

}  // namespace

bool TPDFRendererShape::FillGradient() {
    RequireShape();
    TDrawShape& shape = *FDrawShape;
    const int pw = TPDFUtils::MicronsToPixels(shape.Width), ph = TPDFUtils::MicronsToPixels(shape.Height);
    // Leaves before the brush is cleared, so a box less than 2 pixels wide or high can still be
    // filled flat by the caller.
    if (pw < 2 || ph < 2) return false;
    shape.Brush.Style = bsClear;

    platform::TBitmap bitmap(pw, ph);
    platform::TGradientFill fill;
    fill.StartColor = ToPlatformColor(shape.Gradient.StartColor);
    fill.EndColor = ToPlatformColor(shape.Gradient.EndColor);
    // Every style but gsVertical runs horizontally; the callers have already ruled out gsNone.
    fill.Direction = shape.Gradient.Style == gsVertical ? platform::TGradientDirection::gdVertical
                                                        : platform::TGradientDirection::gdHorizontal;
    fill.Figure = FigureOf(shape.ShapeType);
    fill.CornerWidth = MicronsToPixelsTruncated(shape.XCornerRound);
    fill.CornerHeight = MicronsToPixelsTruncated(shape.YCornerRound);
    platform::PaintGradient(bitmap, fill);

    double x, y, w, h;
    BoxInPoints(x, y, w, h);
    // Half the pen's width in points. StretchDraw is given corners, not a size, and the right and
    // bottom ones move out by p: with x = 50, w = 100 and p = 0.5 the gradient ends at 150.5,
    // under the outer half of the outline.
    const double p = TPDFUtils::PixelsToPoints(shape.Pen.Width, platform::kScreenPixelsPerInch) / 2;
    FPDFCanvas->SaveGraphicsState();
    FPDFCanvas->StretchDraw(x, y, x + w + p, y + h + p, bitmap);
    FPDFCanvas->RestoreGraphicsState();
    return true;
}

}  // namespace pdf
