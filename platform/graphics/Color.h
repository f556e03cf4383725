#pragma once

#include <cstdint>

namespace platform {

// A colour as the report engine stores it: 0x00BBGGRR (red in the low byte).
using TColor = std::uint32_t;

inline constexpr TColor kBlack = 0x000000;
inline constexpr TColor kWhite = 0xFFFFFF;

constexpr TColor MakeColor(int red, int green, int blue) {
    return static_cast<TColor>(red & 0xFF) | (static_cast<TColor>(green & 0xFF) << 8) |
           (static_cast<TColor>(blue & 0xFF) << 16);
}
constexpr int ColorRed(TColor color) { return static_cast<int>(color & 0xFF); }
constexpr int ColorGreen(TColor color) { return static_cast<int>((color >> 8) & 0xFF); }
constexpr int ColorBlue(TColor color) { return static_cast<int>((color >> 16) & 0xFF); }

// Grey level of a colour (ITU-R BT.601 weights), 0 to 255.
constexpr int ColorLuminance(TColor color) {
    return (299 * ColorRed(color) + 587 * ColorGreen(color) + 114 * ColorBlue(color) + 500) / 1000;
}

}  // namespace platform
