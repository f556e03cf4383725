#pragma once

#include <cstdint>

namespace platform {

// The single-byte text metrics record, field for field as the Windows
// TEXTMETRIC layout (lengths in pixels of the measuring canvas).
struct TTextMetric {
    std::int32_t tmHeight = 0;           // ascent + descent
    std::int32_t tmAscent = 0;           // from OS/2 usWinAscent
    std::int32_t tmDescent = 0;          // from OS/2 usWinDescent
    std::int32_t tmInternalLeading = 0;  // height - em height
    std::int32_t tmExternalLeading = 0;  // extra space the font asks for between lines
    std::int32_t tmAveCharWidth = 0;     // OS/2 xAvgCharWidth
    std::int32_t tmMaxCharWidth = 0;     // width of the font's bounding box
    std::int32_t tmWeight = 0;           // 400 regular, 700 bold
    std::int32_t tmOverhang = 0;
    std::int32_t tmDigitizedAspectX = 0;
    std::int32_t tmDigitizedAspectY = 0;
    std::uint8_t tmFirstChar = 0;  // single-byte codes
    std::uint8_t tmLastChar = 0;
    std::uint8_t tmDefaultChar = 0;
    std::uint8_t tmBreakChar = 0;
    std::uint8_t tmItalic = 0;  // non-zero when italic (also when simulated)
    std::uint8_t tmUnderlined = 0;
    std::uint8_t tmStruckOut = 0;
    std::uint8_t tmPitchAndFamily = 0;  // Pitch* flags | Family* value
    std::uint8_t tmCharSet = 0;
};

}  // namespace platform
