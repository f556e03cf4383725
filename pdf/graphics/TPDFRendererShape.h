#pragma once

#include "pdf/core/TPDFRenderer.h"
#include "pdf/core/TPDFRendererClass.h"

namespace pdf {

class TDrawShape;

// Rectangles, squares, rounded rectangles and squares, ellipses and circles.
// The steps are shared with the table-cell renderer.
class TPDFRendererShape : public TPDFRenderer {
    PDF_RENDERER_CLASS()
public:
    void SetDrawCommand(TDrawCommand* command) override;
    // Raises EInvalidPropertyError "ShapeType not supported" for an unknown shape type.
    void RenderToPDF() override;
    TDrawShape* DrawShape() const { return FDrawShape; }

    // Paints the gradient under the figure and clears the brush, so that the
    // figure drawn next is only outlined. False when nothing was painted (the
    // brush then stays as it is). TPDFRendererShapeGradient.cpp.
    bool FillGradient();
    // Each builds its figure with the shape's pen and brush and strokes it,
    // or strokes and fills it unless the brush is clear. A clear pen takes
    // the brush colour.
    void CreateRectangle();
    void CreateRoundRect();
    void CreateEllipse();

protected:
    // Both pen and brush clear: nothing to draw.
    bool Invisible() const;
    // The command's box in points from the page's top-left corner.
    void BoxInPoints(double& x, double& y, double& w, double& h) const;
    void RequireShape() const;

    TDrawShape* FDrawShape = nullptr;

private:
    // Rounded rectangle and ellipse: the pen at its own width, then the figure.
    void CreateCurvedFigure(void (TPDFCanvas::*figure)(double, double, double, double));
    void PaintFigure();
};

}  // namespace pdf
