/*
 * Draws rectangles, rounded rectangles and ellipses with the pen and brush of the command.
 * RenderToPDF paints a gradient first, if there is one, and then the figure on top, choosing the
 * method by shape type. FillGradient and the figure methods are linked through the command's
 * brush: once the gradient is painted the brush is clear, and PaintFigure only strokes.
 */
#include "pdf/graphics/TPDFRendererShape.h"

#include "pdf/core/EInvalidPropertyError.h"
#include "pdf/core/EPDFError.h"
#include "pdf/core/TDrawShape.h"
#include "pdf/core/TPDFRendererManager.h"
#include "pdf/core/TPDFUtilsUnits.h"
#include "pdf/text/TPDFCanvas.h"
#include "platform/Screen.h"

namespace pdf {

PDF_DEFINE_RENDERER_CLASS(TPDFRendererShape, TDrawShape)
PDF_REGISTER_RENDERER(TPDFRendererShape)

void TPDFRendererShape::SetDrawCommand(TDrawCommand* command) {
    TPDFRenderer::SetDrawCommand(command);
    FDrawShape = dynamic_cast<TDrawShape*>(command);
}

void TPDFRendererShape::RequireShape() const {
    if (!FDrawShape) throw EPDFError(ClassType()->ClassName() + ": the draw command is not a TDrawShape");
}

bool TPDFRendererShape::Invisible() const {
    // Tested before the gradient, so a shape with clear pen and brush shows nothing even if it has
    // a gradient.
    return FDrawShape->Pen.Style == psClear && FDrawShape->Brush.Style == bsClear;
}

void TPDFRendererShape::BoxInPoints(double& x, double& y, double& w, double& h) const {
    x = TPDFUtils::MicronsToPoints(FDrawShape->Left);
    y = TPDFUtils::MicronsToPoints(FDrawShape->Top);
    w = TPDFUtils::MicronsToPoints(FDrawShape->Width);
    h = TPDFUtils::MicronsToPoints(FDrawShape->Height);
}

void TPDFRendererShape::RenderToPDF() {
    RequireShape();
    if (Invisible()) return;
    // The result can be ignored: when nothing was painted the brush is unchanged, and the figure
    // is filled with it as usual.
    if (FDrawShape->Gradient.Style != gsNone) FillGradient();
    switch (FDrawShape->ShapeType) {
        case stRectangle:
        case stSquare: CreateRectangle(); break;
        case stRoundRect:
        case stRoundSquare: CreateRoundRect(); break;
        case stEllipse:
        case stCircle: CreateEllipse(); break;
        default: throw EInvalidPropertyError("ShapeType not supported");
    }
}

void TPDFRendererShape::PaintFigure() {
    if (FDrawShape->Brush.Style == bsClear)
        FPDFCanvas->ExecuteStroke();
    else
        FPDFCanvas->ExecuteStrokeAndFill();
}

void TPDFRendererShape::CreateRectangle() {
    RequireShape();
    TDrawShape& shape = *FDrawShape;
    double x, y, w, h;
    BoxInPoints(x, y, w, h);
    double width = 0.0;
    // PaintFigure strokes in either case, so a clear pen gets the brush's colour and width 0 to
    // blend into the fill. This changes the command's own pen.
    if (shape.Pen.Style == psClear)
        shape.Pen.Color = shape.Brush.Color;
    else
        width = TPDFUtils::PixelsToPoints(shape.Pen.Width, platform::kScreenPixelsPerInch);
    FPDFCanvas->SelectPen(shape.Pen, width);
    FPDFCanvas->SelectBrush(shape.Brush);
    FPDFCanvas->Rectangle(x, y, w, h);
    PaintFigure();
}

void TPDFRendererShape::CreateRoundRect() { CreateCurvedFigure(&TPDFCanvas::RoundRectangle); }

void TPDFRendererShape::CreateEllipse() { CreateCurvedFigure(&TPDFCanvas::Ellipse); }

// The member pointer selects the canvas call, so both figures share one sequence. Unlike
// CreateRectangle, no pen width in points is passed.
void TPDFRendererShape::CreateCurvedFigure(void (TPDFCanvas::*figure)(double, double, double, double)) {
    RequireShape();
    TDrawShape& shape = *FDrawShape;
    double x, y, w, h;
    BoxInPoints(x, y, w, h);
    if (shape.Pen.Style == psClear) shape.Pen.Color = shape.Brush.Color;
    FPDFCanvas->SelectPen(shape.Pen);
    FPDFCanvas->SelectBrush(shape.Brush);
    ((*FPDFCanvas).*figure)(x, y, w, h);
    PaintFigure();
}

}  // namespace pdf
