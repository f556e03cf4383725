#pragma once

#include "pdf/core/DrawTypes.h"

namespace pdf {

// Two-colour gradient fill of a shape; gsNone means no gradient.
class TGradient {
public:
    TGradientStyle Style = gsNone;
    TColor StartColor = kWhite;
    TColor EndColor = kBlack;

    friend bool operator==(const TGradient&, const TGradient&) = default;
};

}  // namespace pdf
