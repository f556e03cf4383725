#pragma once

#include "pdf/core/DrawTypes.h"

namespace pdf {

// Stroke attributes of a line or shape; Width is in screen pixels.
class TPen {
public:
    TColor Color = kBlack;
    TPenStyle Style = psSolid;
    int Width = 1;

    friend bool operator==(const TPen&, const TPen&) = default;
};

}  // namespace pdf
