#pragma once

#include <cstdint>

#include "platform/fonts/TTextMetric.h"

namespace platform {

// Outline metrics of the selected font, in the manner of the Windows
// OUTLINETEXTMETRIC (pixels of the selected size unless said otherwise).
struct TOutlineTextMetric {
    TTextMetric otmTextMetrics;
    std::uint32_t otmEMSquare = 0;  // font units per em
    std::int32_t otmAscent = 0;     // typographic ascender
    std::int32_t otmDescent = 0;    // typographic descender (negative below the baseline)
    std::uint32_t otmLineGap = 0;
    std::uint32_t otmsCapEmHeight = 0;
    std::uint32_t otmsXHeight = 0;
    // Font bounding box, y up: left, bottom, right, top.
    std::int32_t otmrcFontBoxLeft = 0;
    std::int32_t otmrcFontBoxBottom = 0;
    std::int32_t otmrcFontBoxRight = 0;
    std::int32_t otmrcFontBoxTop = 0;
    std::int32_t otmItalicAngle = 0;  // tenths of a degree, counter-clockwise from vertical
    std::uint32_t otmfsSelection = 0;  // OS/2 fsSelection
    std::uint32_t otmfsType = 0;       // OS/2 fsType: embedding permissions
    std::int32_t otmsUnderscoreSize = 0;
    std::int32_t otmsUnderscorePosition = 0;
    std::uint32_t otmsStrikeoutSize = 0;
    std::int32_t otmsStrikeoutPosition = 0;
};

}  // namespace platform
