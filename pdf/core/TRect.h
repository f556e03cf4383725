#pragma once

#include <cstdint>

namespace pdf {

// A rectangle of 32-bit integers (microns or pixels, as its user says).
class TRect {
public:
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;

    friend bool operator==(const TRect&, const TRect&) = default;
};

}  // namespace pdf
