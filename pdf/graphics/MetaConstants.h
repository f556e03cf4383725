#pragma once

#include <cstdint>

// Values the metafile records carry, by their standard names, for the reader
// and the receivers of the replay.
namespace pdf {

// Text output options (fOptions of the text records, SetTextFlags).
inline constexpr std::uint32_t kEtoOpaque = 0x0002;
inline constexpr std::uint32_t kEtoClipped = 0x0004;
inline constexpr std::uint32_t kEtoGlyphIndex = 0x0010;
inline constexpr std::uint32_t kEtoRtlReading = 0x0080;
inline constexpr std::uint32_t kEtoNoRect = 0x0100;
inline constexpr std::uint32_t kEtoPdy = 0x2000;

// Text alignment flags (SetTextAlignmentFlags): horizontal = flags & 6,
// vertical = flags & 0x18.
inline constexpr std::uint32_t kTaNoUpdateCp = 0;
inline constexpr std::uint32_t kTaUpdateCp = 1;
inline constexpr std::uint32_t kTaLeft = 0;
inline constexpr std::uint32_t kTaRight = 2;
inline constexpr std::uint32_t kTaCenter = 6;
inline constexpr std::uint32_t kTaTop = 0;
inline constexpr std::uint32_t kTaBottom = 8;
inline constexpr std::uint32_t kTaBaseline = 24;
inline constexpr std::uint32_t kTaRtlReading = 256;

// Background modes.
inline constexpr int kBkTransparent = 1;
inline constexpr int kBkOpaque = 2;

// Polygon fill modes.
inline constexpr int kFillAlternate = 1;
inline constexpr int kFillWinding = 2;

// Arc directions.
inline constexpr int kArcCounterClockwise = 1;
inline constexpr int kArcClockwise = 2;

// Mapping modes.
inline constexpr int kMmText = 1;
inline constexpr int kMmLoMetric = 2;
inline constexpr int kMmHiMetric = 3;
inline constexpr int kMmLoEnglish = 4;
inline constexpr int kMmHiEnglish = 5;
inline constexpr int kMmTwips = 6;
inline constexpr int kMmIsotropic = 7;
inline constexpr int kMmAnisotropic = 8;

// Region combination modes (ExtSelectClipRgn, SelectClipPath).
inline constexpr int kRgnAnd = 1;
inline constexpr int kRgnOr = 2;
inline constexpr int kRgnXor = 3;
inline constexpr int kRgnDiff = 4;
inline constexpr int kRgnCopy = 5;

// World transform modification modes.
inline constexpr int kMwtIdentity = 1;
inline constexpr int kMwtLeftMultiply = 2;
inline constexpr int kMwtRightMultiply = 3;
inline constexpr int kMwtSet = 4;

// Gradient modes (ulMode of the gradient record).
inline constexpr std::uint32_t kGradientFillRectH = 0;
inline constexpr std::uint32_t kGradientFillRectV = 1;
inline constexpr std::uint32_t kGradientFillTriangle = 2;

// Raster operations of the bitmap records.
inline constexpr std::uint32_t kRopSrcCopy = 0x00CC0020;
inline constexpr std::uint32_t kRopSrcAnd = 0x008800C6;
inline constexpr std::uint32_t kRopDstCopy = 0x00AA0029;  // leaves the destination as it is
inline constexpr std::uint32_t kRopPatCopy = 0x00F00021;
inline constexpr std::uint32_t kRopBlackness = 0x00000042;
inline constexpr std::uint32_t kRopWhiteness = 0x00FF0062;

// Stretch modes.
inline constexpr int kStretchBlackOnWhite = 1;
inline constexpr int kStretchWhiteOnBlack = 2;
inline constexpr int kStretchColorOnColor = 3;
inline constexpr int kStretchHalftone = 4;

}  // namespace pdf
