#pragma once

#include "pdf/core/DrawTypes.h"

namespace pdf {

// Border stroked around a draw command's box; Weight is in points.
class TBorder {
public:
    TBorderPositionSet BorderPositions{bpLeft, bpTop, bpRight, bpBottom};
    TColor Color = kBlack;
    TPenStyle Style = psSolid;
    bool Visible = false;
    float Weight = 1.0f;

    friend bool operator==(const TBorder&, const TBorder&) = default;
};

}  // namespace pdf
