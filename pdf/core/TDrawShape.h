#pragma once

#include "pdf/core/TDrawCommand.h"
#include "pdf/core/TBrush.h"
#include "pdf/core/TGradient.h"
#include "pdf/core/TPen.h"

namespace pdf {

// A rectangle, square, rounded rectangle, ellipse or circle.
class TDrawShape : public TDrawCommand {
    PDF_DRAW_COMMAND_CLASS()
public:
    TBrush Brush;
    TGradient Gradient;
    TPen Pen;
    TShapeType ShapeType = stRectangle;
    std::int32_t XCornerRound = 0;  // microns
    std::int32_t YCornerRound = 0;
};

}  // namespace pdf
