#pragma once

#include <cstdint>

#include "pdf/core/TFont.h"

namespace pdf {

// The receiver's font as a metafile's logical font leaves it. The base's
// Name, Style and CharSet come from the record; Size is the point size the
// height stands for when one logical unit is one screen pixel (at least 1);
// Color is the receiver's business (the text colour). The other fields are
// the record's logical font as it is.
class TMetaFont : public TFont {
public:
    // Logical units: negative is the em height, positive the cell height, 0
    // the default size.
    std::int32_t Height = 0;
    std::int32_t Width = 0;
    // Tenths of a degree, counter-clockwise from the x axis.
    std::int32_t Escapement = 0;
    std::int32_t Orientation = 0;
    std::int32_t Weight = 400;
    std::uint8_t OutPrecision = 0;
    std::uint8_t ClipPrecision = 0;
    std::uint8_t Quality = 0;
    std::uint8_t PitchAndFamily = 0;

    friend bool operator==(const TMetaFont&, const TMetaFont&) = default;
};

}  // namespace pdf
