#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// The characters of the Basic Multilingual Plane a font maps to glyphs, as
// ranges of consecutive code points (as the Windows GLYPHSET).
struct TFontUnicodeRanges {
    struct TRange {
        std::uint16_t Low = 0;
        std::uint16_t Count = 0;
    };
    std::uint32_t GlyphsSupported = 0;  // sum of all range counts
    std::vector<TRange> Ranges;         // ascending
};

}  // namespace platform
