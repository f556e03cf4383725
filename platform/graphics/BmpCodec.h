#pragma once

#include <string_view>

#include "platform/graphics/TBitmap.h"

namespace platform {

// How the colour table of a device-independent bitmap is given (the iUsage of EMF records):
// duRGBColors (DIB_RGB_COLORS, 0) holds colours; duPaletteIndices (DIB_PAL_COLORS, 1) holds
// 16-bit indices into the logical palette, read against the default 20-colour system palette.
enum class TDIBColorUsage { duRGBColors = 0, duPaletteIndices = 1 };

// A device-independent bitmap: `info` starts with the BITMAPINFOHEADER (or BITMAPCOREHEADER,
// V4, V5) and holds the bit masks and colour table that follow it; `bits` holds the pixel rows.
// 1, 4 and 8-bit bitmaps (also RLE4 and RLE8) keep their depth and colour table; 16, 24 and
// 32-bit ones become 24 bits (alpha is ignored, as by a plain blit); kBiJpeg and kBiPng bits
// are decoded as those formats. A bitmap of zero width or height gives an empty bitmap.
// Raises EImageError on malformed or truncated data.
TBitmap ReadDIB(std::string_view info, std::string_view bits,
                TDIBColorUsage usage = TDIBColorUsage::duRGBColors);

// A .bmp file: BITMAPFILEHEADER followed by a device-independent bitmap.
TBitmap DecodeBMP(std::string_view bytes);

}  // namespace platform
