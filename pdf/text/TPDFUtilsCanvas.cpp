#include "pdf/text/TPDFUtilsCanvas.h"

#include <cmath>
#include <cstdint>
#include <iterator>

#include "pdf/core/TPDFUtilsWrite.h"

namespace pdf::TPDFUtils {

namespace {

constexpr TColor Rgb(int r, int g, int b) { return static_cast<TColor>(r | (g << 8) | (b << 16)); }

// The system colours as a standard desktop reports them (GetSysColor's
// defaults), by system colour index.
constexpr TColor kSystemColors[] = {
    Rgb(200, 200, 200),  //  0 scroll bar
    Rgb(0, 0, 0),        //  1 desktop background
    Rgb(153, 180, 209),  //  2 active caption
    Rgb(191, 205, 219),  //  3 inactive caption
    Rgb(240, 240, 240),  //  4 menu
    Rgb(255, 255, 255),  //  5 window
    Rgb(100, 100, 100),  //  6 window frame
    Rgb(0, 0, 0),        //  7 menu text
    Rgb(0, 0, 0),        //  8 window text
    Rgb(0, 0, 0),        //  9 caption text
    Rgb(180, 180, 180),  // 10 active border
    Rgb(244, 247, 252),  // 11 inactive border
    Rgb(171, 171, 171),  // 12 application workspace
    Rgb(0, 120, 215),    // 13 highlight
    Rgb(255, 255, 255),  // 14 highlight text
    Rgb(240, 240, 240),  // 15 button face
    Rgb(160, 160, 160),  // 16 button shadow
    Rgb(109, 109, 109),  // 17 grey text
    Rgb(0, 0, 0),        // 18 button text
    Rgb(0, 0, 0),        // 19 inactive caption text
    Rgb(255, 255, 255),  // 20 button highlight
    Rgb(105, 105, 105),  // 21 3D dark shadow
    Rgb(227, 227, 227),  // 22 3D light
    Rgb(0, 0, 0),        // 23 tooltip text
    Rgb(255, 255, 225),  // 24 tooltip background
    Rgb(0, 0, 0),        // 25 (unused)
    Rgb(0, 102, 204),    // 26 hot-track
    Rgb(185, 209, 234),  // 27 active caption gradient
    Rgb(215, 228, 242),  // 28 inactive caption gradient
    Rgb(51, 153, 255),   // 29 menu highlight
    Rgb(240, 240, 240),  // 30 menu bar
};

std::string Component(int value) { return ExtToStr(std::round(value / 255.0 * 1000.0) / 1000.0); }

}  // namespace

TColor ColorToRGB(TColor color) {
    if (color < 0) {
        auto index = static_cast<std::uint32_t>(color) & 0xFF;
        return index < std::size(kSystemColors) ? kSystemColors[index] : kBlack;
    }
    return color & 0xFFFFFF;
}

std::string ConvertRGB(TColor color) {
    const TColor rgb = ColorToRGB(color);
    return Component(rgb & 0xFF) + " " + Component((rgb >> 8) & 0xFF) + " " + Component((rgb >> 16) & 0xFF);
}

std::string PenStyle(TPenStyle style) {
    switch (style) {
        case psDash: return "[ 10 4 ] 0 d";
        case psDot: return "[ 2 2 ] 0 d";
        case psDashDot: return "[ 8 3 2 3 ] 0 d";
        case psDashDotDot: return "[ 8 3 2 2 2 3 ] 0 d";
        default: return "[] 0 d";
    }
}

}  // namespace pdf::TPDFUtils
