#pragma once

#include "pdf/core/TDrawShape.h"

namespace pdf {

// A cell of a table grid, painted as a shape.
class TDrawTableGridCell : public TDrawShape {
    PDF_DRAW_COMMAND_CLASS()
public:
    std::int32_t ColIndex = 0;
    std::int32_t ColSpan = 0;
    std::int32_t RowIndex = 0;
    std::int32_t RowSpan = 0;
    bool Selected = false;
    bool Transparent = false;
};

}  // namespace pdf
