#pragma once

#include "pdf/core/TDrawCommand.h"
#include "pdf/core/TPen.h"

namespace pdf {

// A line along one edge or diagonal of its box.
class TDrawLine : public TDrawCommand {
    PDF_DRAW_COMMAND_CLASS()
public:
    TLinePositionType LinePosition = lpTop;
    TLineStyleType LineStyle = lsSingle;
    TPen Pen;
    float Weight = 1.0f;  // points
};

}  // namespace pdf
