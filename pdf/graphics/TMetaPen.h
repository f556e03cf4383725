#pragma once

#include <cstdint>
#include <vector>

#include "pdf/core/TPen.h"

namespace pdf {

// Binary raster operations of EMR_SETROP2 (R2_BLACK 1 ... R2_WHITE 16), as the
// pen mode; the pen draws in pmCopy unless a record says otherwise.
enum TMetaPenMode : std::uint8_t {
    pmBlack = 1, pmNotMerge, pmMaskNotPen, pmNotCopy, pmMaskPenNot, pmNot, pmXor, pmNotMask,
    pmMask, pmNotXor, pmNop, pmMergeNotPen, pmCopy, pmMergePenNot, pmMerge, pmWhite
};

// The receiver's pen as a metafile's pen object leaves it. The base's Color,
// Style and Width are what a canvas strokes with: Width in logical units (the
// replay treats one unit as one screen pixel), 0 being the thinnest line.
class TMetaPen : public TPen {
public:
    // The pen as the record gives it (PS_* style with type, end cap and join
    // bits); Style is its dash pattern.
    std::uint32_t PenStyle = 0;
    // Extended pens: the brush the pen paints with and the user dash lengths
    // (PS_USERSTYLE), in logical units.
    std::uint32_t BrushStyle = 0;
    std::uint32_t Hatch = 0;
    std::vector<std::uint32_t> StyleEntries;
    TMetaPenMode Mode = pmCopy;

    static constexpr std::uint32_t kPsStyleMask = 0x0000000F;
    static constexpr std::uint32_t kPsUserStyle = 7;
    static constexpr std::uint32_t kPsAlternate = 8;
    static constexpr std::uint32_t kPsEndCapMask = 0x00000F00;
    static constexpr std::uint32_t kPsEndCapRound = 0x00000000;
    static constexpr std::uint32_t kPsEndCapSquare = 0x00000100;
    static constexpr std::uint32_t kPsEndCapFlat = 0x00000200;
    static constexpr std::uint32_t kPsJoinMask = 0x0000F000;
    static constexpr std::uint32_t kPsJoinRound = 0x00000000;
    static constexpr std::uint32_t kPsJoinBevel = 0x00001000;
    static constexpr std::uint32_t kPsJoinMiter = 0x00002000;
    static constexpr std::uint32_t kPsGeometric = 0x00010000;

    bool Clear() const { return Style == psClear; }
    std::uint32_t EndCap() const { return PenStyle & kPsEndCapMask; }
    std::uint32_t Join() const { return PenStyle & kPsJoinMask; }
    bool Geometric() const { return (PenStyle & kPsGeometric) != 0; }

    friend bool operator==(const TMetaPen&, const TMetaPen&) = default;
};

}  // namespace pdf
