#pragma once

#include <string_view>

#include "platform/graphics/TBitmap.h"

namespace platform {

// A PNG file of any colour type and depth as a 24-bit bitmap; transparency (alpha channel or
// tRNS) is flattened onto white. Raises EImageError on malformed or truncated data.
TBitmap DecodePNG(std::string_view bytes);

}  // namespace platform
