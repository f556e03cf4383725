#pragma once

#include "pdf/core/DrawTypes.h"

namespace pdf {

// Fill attributes of a shape; bsClear means no fill.
class TBrush {
public:
    TColor Color = kWhite;
    TBrushStyle Style = bsSolid;

    friend bool operator==(const TBrush&, const TBrush&) = default;
};

}  // namespace pdf
