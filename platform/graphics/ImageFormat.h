#pragma once

#include <string_view>

#include "platform/graphics/TBitmap.h"

namespace platform {

enum class TImageFormat { ifUnknown, ifBMP, ifPNG, ifJPEG, ifGIF, ifEMF };

// Recognises a picture from its first bytes (signatures; an EMF by its header record).
TImageFormat DetectImageFormat(std::string_view bytes);
// "BMP", "PNG", "JPEG", "GIF", "EMF" or "unknown".
const char* ImageFormatName(TImageFormat format);

// Decodes a BMP, PNG, JPEG or GIF picture recognised from its bytes. EMF pictures are
// metafiles, replayed rather than decoded: they raise EImageError here, as do unknown formats.
TBitmap DecodeImage(std::string_view bytes);

}  // namespace platform
