#pragma once

#include <cstdint>

#include "pdf/core/TBrush.h"

namespace pdf {

// The receiver's brush as a metafile's brush object leaves it. The base's
// Style is the fill (bsClear for a hollow brush, the hatch styles for hatched
// brushes) and Color its colour; LogStyle and Hatch are the record's values.
class TMetaBrush : public TBrush {
public:
    // BS_SOLID 0, BS_NULL 1, BS_HATCHED 2, BS_PATTERN 3, BS_DIBPATTERN 5, ...
    std::uint32_t LogStyle = 0;
    // HS_HORIZONTAL 0 ... HS_DIAGCROSS 5, for BS_HATCHED.
    std::uint32_t Hatch = 0;

    bool Clear() const { return Style == bsClear; }

    friend bool operator==(const TMetaBrush&, const TMetaBrush&) = default;
};

}  // namespace pdf
