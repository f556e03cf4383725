#pragma once

#include <string_view>

#include "platform/graphics/TBitmap.h"

namespace platform {

// The first image of a GIF file on its logical screen, as a paletted bitmap of the smallest
// depth (1, 4 or 8 bits) that holds its colour table; the transparent colour index and the
// screen area outside the image are white. Raises EImageError on malformed or truncated data.
TBitmap DecodeGIF(std::string_view bytes);

}  // namespace platform
