#pragma once

#include <cstdint>

// Small value types of the metafile replay: the record's logical coordinates,
// unchanged (32-bit; 16-bit record points are widened).
namespace pdf {

struct TMetaPoint {
    std::int32_t X = 0;
    std::int32_t Y = 0;

    friend bool operator==(const TMetaPoint&, const TMetaPoint&) = default;
};

struct TMetaSize {
    std::int32_t CX = 0;
    std::int32_t CY = 0;

    friend bool operator==(const TMetaSize&, const TMetaSize&) = default;
};

// A box as the record gives it (RECTL): a backwards box (Right < Left or
// Bottom < Top) is passed as it is; receivers order its corners themselves.
struct TMetaRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;

    std::int64_t Width() const { return std::int64_t(Right) - Left; }
    std::int64_t Height() const { return std::int64_t(Bottom) - Top; }

    friend bool operator==(const TMetaRect&, const TMetaRect&) = default;
};

// A world transform (XFORM): x' = x * M11 + y * M21 + Dx, y' = x * M12 + y * M22 + Dy.
struct TMetaXForm {
    float M11 = 1.0f;
    float M12 = 0.0f;
    float M21 = 0.0f;
    float M22 = 1.0f;
    float Dx = 0.0f;
    float Dy = 0.0f;

    friend bool operator==(const TMetaXForm&, const TMetaXForm&) = default;
};

}  // namespace pdf
