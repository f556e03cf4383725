#pragma once

#include <string>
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

// A bitmap as a device-independent bitmap: Info is a BITMAPINFOHEADER (40 bytes) followed by
// the colour table of a paletted bitmap (2^bits entries), Bits the pixel rows bottom row first,
// each padded to 4 bytes. ReadDIB(Info, Bits) gives the bitmap back.
struct TDIBData {
    std::string Info;
    std::string Bits;
};
TDIBData EncodeDIB(const TBitmap& bitmap);
// The same as a .bmp file.
std::string EncodeBMP(const TBitmap& bitmap);

}  // namespace platform
