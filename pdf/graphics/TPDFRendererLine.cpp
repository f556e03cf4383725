/*
 * Strokes a line along one edge or diagonal of the command's box, with a parallel second line for
 * the double style. The box is converted to points measured from the top left, the pen is selected
 * once, and both segments are put into one path that a single stroke paints.
 */
#include "pdf/graphics/TPDFRendererLine.h"

#include "pdf/core/EInvalidPropertyError.h"
#include "pdf/core/EPDFError.h"
#include "pdf/core/TDrawLine.h"
#include "pdf/core/TPDFRendererManager.h"
#include "pdf/core/TPDFUtilsUnits.h"
#include "pdf/text/TPDFCanvas.h"

namespace pdf {

PDF_DEFINE_RENDERER_CLASS(TPDFRendererLine, TDrawLine)
PDF_REGISTER_RENDERER(TPDFRendererLine)

void TPDFRendererLine::SetDrawCommand(TDrawCommand* command) {
    TPDFRenderer::SetDrawCommand(command);
    // A command of another type gives null here, which RenderToPDF reports as an error.
    FDrawLine = dynamic_cast<TDrawLine*>(command);
}

void TPDFRendererLine::RenderToPDF() {
    if (!FDrawLine) throw EPDFError("TPDFRendererLine: the draw command is not a TDrawLine");
    const TDrawLine& line = *FDrawLine;
    TPDFCanvas& canvas = *FPDFCanvas;
    const double l = TPDFUtils::MicronsToPoints(line.Left), t = TPDFUtils::MicronsToPoints(line.Top);
    const double r = l + TPDFUtils::MicronsToPoints(line.Width), b = t + TPDFUtils::MicronsToPoints(line.Height);
    const double w = line.Weight, g = w / 2.0;
    // Checked before the canvas is touched, since the switches have no default and would leave the
    // path empty. The test relies on lpDiagRight being the last position.
    if (line.LinePosition > lpDiagRight) throw EInvalidPropertyError("LinePosition not supported");

    canvas.SelectPen(line.Pen, w);
    // The first line is inset by half its weight, so the stroke's outer edge
    // lies on the box's edge; diagonals are not inset.
    switch (line.LinePosition) {
        case lpTop: canvas.MoveTo(l, t + g); canvas.LineTo(r, t + g); break;
        case lpBottom: canvas.MoveTo(l, b - g); canvas.LineTo(r, b - g); break;
        case lpLeft: canvas.MoveTo(l + g, b); canvas.LineTo(l + g, t); break;
        case lpRight: canvas.MoveTo(r - g, b); canvas.LineTo(r - g, t); break;
        case lpDiagLeft: canvas.MoveTo(l, t); canvas.LineTo(r, b); break;
        case lpDiagRight: canvas.MoveTo(r, t); canvas.LineTo(l, b); break;
    }
    if (line.LineStyle == lsDouble) {
        // With weight 2, g is 1 and o is 5: a top line at t covers t to t + 2 and its partner t +
        // 4 to t + 6, a gap of one weight. With pen width 0, 1 point replaces g, so even at weight
        // 0 the lines lie 1 point apart.
        const double g2 = line.Pen.Width == 0 ? 1.0 : g;
        const double o = 2.0 * w + g2, d = 1.5 * w;
        switch (line.LinePosition) {
            case lpTop: canvas.MoveTo(l, t + o); canvas.LineTo(r, t + o); break;
            case lpBottom: canvas.MoveTo(l, b - o); canvas.LineTo(r, b - o); break;
            case lpLeft: canvas.MoveTo(l + o, b); canvas.LineTo(l + o, t); break;
            case lpRight: canvas.MoveTo(r - o, b); canvas.LineTo(r - o, t); break;
            // Diagonals move the second line by d both sideways and up, 3 points each for weight
            // 2, so it reaches beyond the box.
            case lpDiagLeft: canvas.MoveTo(l + d, t - d); canvas.LineTo(r + d, b - d); break;
            case lpDiagRight: canvas.MoveTo(r - d, t - d); canvas.LineTo(l - d, b - d); break;
        }
    }
    canvas.ExecuteStroke();
}

}  // namespace pdf
