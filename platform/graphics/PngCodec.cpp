#include "platform/graphics/PngCodec.h"

#include <png.h>

#include <string>
#include <vector>

#include "platform/graphics/EImageError.h"

namespace platform {

namespace {

// Frees libpng's read state on every path.
struct TPngImage {
    png_image Image{};
    TPngImage() { Image.version = PNG_IMAGE_VERSION; }
    ~TPngImage() { png_image_free(&Image); }
};

}  // namespace

TBitmap DecodePNG(std::string_view bytes) {
    TPngImage png;
    if (!png_image_begin_read_from_memory(&png.Image, bytes.data(), bytes.size())) {
        throw EImageError(std::string("PNG image is corrupt or truncated (") + png.Image.message + ")");
    }
    TBitmap::CheckSize(png.Image.width, png.Image.height, "PNG image");
    // 8-bit sRGB with straight alpha; the flattening onto white is done here, in sRGB values,
    // as drawing the picture onto a white bitmap would do it.
    png.Image.format = PNG_FORMAT_RGBA;
    // Untagged 16-bit samples are ordinary sRGB levels; libpng would take them as linear light.
    png.Image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    const int width = static_cast<int>(png.Image.width);
    const int height = static_cast<int>(png.Image.height);
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    std::vector<png_byte> rgba(stride * static_cast<std::size_t>(height));
    if (!png_image_finish_read(&png.Image, nullptr, rgba.data(), static_cast<png_int_32>(stride), nullptr)) {
        throw EImageError(std::string("PNG image is corrupt or truncated (") + png.Image.message + ")");
    }
    return TBitmap::FromPixels(width, height, rgba.data(), static_cast<std::ptrdiff_t>(stride),
                               TPixelLayout::plRGBA32);
}

}  // namespace platform
