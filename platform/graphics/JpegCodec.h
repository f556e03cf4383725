#pragma once

#include <string>
#include <string_view>

#include "platform/graphics/TBitmap.h"

namespace platform {

// A JPEG file (baseline or progressive) as a bitmap: 24 bits for colour pictures (YCbCr, RGB,
// CMYK and YCCK are converted to RGB), 8 bits with a grey-ramp palette for greyscale ones.
// Raises EImageError on malformed or truncated data.
TBitmap DecodeJPEG(std::string_view bytes);

// The bitmap as a baseline (non-progressive) three-component JPEG file at the given quality,
// clamped to 1..100. Any pixel format is accepted. Raises EImageError for an empty bitmap.
std::string EncodeJPEG(const TBitmap& bitmap, int quality);

}  // namespace platform
