// The border routine shared by every renderer that strokes a command's border.
#include "pdf/graphics/TPDFUtilsDrawBorder.h"

#include "pdf/core/TDrawCommand.h"
#include "pdf/core/TPDFUtilsUnits.h"
#include "pdf/core/TPen.h"
#include "pdf/core/TRect.h"
#include "pdf/text/TPDFCanvas.h"

namespace pdf::TPDFUtils {

// The canvas writes every line; the stream is the one it writes to.
void DrawBorder(platform::TStream& /*stream*/, const TDrawCommand& command, const TRect& rectangle,
                TPDFCanvas& canvas) {
    const TBorder& border = command.Border;
    const auto& positions = border.BorderPositions;
    // No edge asked for: a stroke without a path is not valid content.
    if (!positions.Contains(bpLeft) && !positions.Contains(bpTop) && !positions.Contains(bpRight) &&
        !positions.Contains(bpBottom))
        return;
    TPen pen;
    pen.Style = border.Style;
    pen.Color = border.Color;
    const double weight = border.Weight;

    canvas.SaveGraphicsState();
    // The named graphics state of every page, and projecting square caps so
    // that the corners of adjoining edges close.
    canvas.SelectGraphicsState("GS1");
    canvas.SetLineCap(TPDFCanvas::lcProjectingSquare);
    canvas.SelectPen(pen, weight);

    const double e = weight / 2.0;
    const double left = MicronsToPoints(rectangle.Left), top = MicronsToPoints(rectangle.Top);
    const double x1 = left + e, x2 = left + MicronsToPoints(rectangle.Right) - e;
    const double y1 = top + e, y2 = top + MicronsToPoints(rectangle.Bottom) - e;
    if (positions.Contains(bpLeft)) { canvas.MoveTo(x1, y1); canvas.LineTo(x1, y2); }
    if (positions.Contains(bpTop)) { canvas.MoveTo(x1, y1); canvas.LineTo(x2, y1); }
    if (positions.Contains(bpRight)) { canvas.MoveTo(x2, y1); canvas.LineTo(x2, y2); }
    if (positions.Contains(bpBottom)) { canvas.MoveTo(x1, y2); canvas.LineTo(x2, y2); }
    canvas.ExecuteStroke();
    canvas.RestoreGraphicsState();
}

}  // namespace pdf::TPDFUtils
