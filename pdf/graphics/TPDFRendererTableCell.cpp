/*
 * Paints the background of a table cell and then its border over it. The background is the
 * gradient or, failing that, a flat fill with the brush; both use the helpers inherited from the
 * shape renderer.
 */
#include "pdf/graphics/TPDFRendererTableCell.h"

#include "pdf/core/EPDFError.h"
#include "pdf/core/TDrawTableGridCell.h"
#include "pdf/core/TPDFRendererManager.h"
#include "pdf/core/TRect.h"
#include "pdf/graphics/TPDFUtilsDrawBorder.h"
#include "pdf/text/TPDFCanvas.h"
#include "platform/Stream.h"

namespace pdf {

PDF_DEFINE_RENDERER_CLASS(TPDFRendererTableCell, TDrawTableGridCell)
PDF_REGISTER_RENDERER(TPDFRendererTableCell)

void TPDFRendererTableCell::SetDrawCommand(TDrawCommand* command) {
    // The base class must get the command too, because Invisible, BoxInPoints and FillGradient
    // read its shape pointer.
    TPDFRendererShape::SetDrawCommand(command);
    FDrawTableCell = dynamic_cast<TDrawTableGridCell*>(command);
}

void TPDFRendererTableCell::RenderToPDF() {
    if (!FDrawTableCell) throw EPDFError("TPDFRendererTableCell: the draw command is not a TDrawTableGridCell");
    TDrawTableGridCell& cell = *FDrawTableCell;
    if (Invisible()) return;  // not even the border
    // False also when the cell is too small for a gradient, in which case the brush fills it
    // below.
    const bool gradientPainted = cell.Gradient.Style != gsNone && FillGradient();
    if (!gradientPainted && cell.Brush.Style != bsClear) {
        double x, y, w, h;
        BoxInPoints(x, y, w, h);
        FPDFCanvas->SelectBrush(cell.Brush);
        FPDFCanvas->Rectangle(x, y, w, h);
        FPDFCanvas->ExecuteFill();
    }
    if (!FMemoryStream) throw EPDFError("TPDFRendererTableCell: no content stream to write to");
    TPDFUtils::DrawBorder(*FMemoryStream, cell, TRect{cell.Left, cell.Top, cell.Width, cell.Height}, *FPDFCanvas);
}

}  // namespace pdf
