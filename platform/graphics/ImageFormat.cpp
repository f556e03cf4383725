/*
 * Recognises a picture by its leading bytes and passes the whole buffer to the decoder for that
 * format. DecodeImage relies on DetectImageFormat alone, so a file name or declared type plays no
 * part. Errors raised by the decoders pass through unchanged.
 */
#include "platform/graphics/ImageFormat.h"

#include <cstdint>

#include "platform/graphics/BmpCodec.h"
#include "platform/graphics/EImageError.h"
#include "platform/graphics/GifCodec.h"
#include "platform/graphics/JpegCodec.h"
#include "platform/graphics/PngCodec.h"

namespace platform {

namespace {

// Reads four bytes, lowest first. There is no bounds check here, so the caller must ensure that
// offset + 4 is within the data.
std::uint32_t U32(std::string_view data, std::size_t offset) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(data[offset])) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(data[offset + 1])) << 8) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(data[offset + 2])) << 16) |
           (static_cast<std::uint32_t>(static_cast<std::uint8_t>(data[offset + 3])) << 24);
}

}  // namespace

TImageFormat DetectImageFormat(std::string_view bytes) {
    // substr shortens its result on short input, so these comparisons simply fail there. The
    // signatures differ in their first byte, so the order of the tests does not matter.
    if (bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) return TImageFormat::ifPNG;
    if (bytes.substr(0, 3) == "\xFF\xD8\xFF") return TImageFormat::ifJPEG;
    if (bytes.substr(0, 6) == "GIF87a" || bytes.substr(0, 6) == "GIF89a") return TImageFormat::ifGIF;
    if (bytes.substr(0, 2) == "BM") return TImageFormat::ifBMP;
    // EMR_HEADER (type 1) whose signature field holds " EMF".
    if (bytes.size() >= 44 && U32(bytes, 0) == 1 && U32(bytes, 40) == 0x464D4520) return TImageFormat::ifEMF;
    return TImageFormat::ifUnknown;
}

const char* ImageFormatName(TImageFormat format) {
    switch (format) {
        case TImageFormat::ifBMP: return "BMP";
        case TImageFormat::ifPNG: return "PNG";
        case TImageFormat::ifJPEG: return "JPEG";
        case TImageFormat::ifGIF: return "GIF";
        case TImageFormat::ifEMF: return "EMF";
        case TImageFormat::ifUnknown: break;
    }
    // Also reached by a value outside the enumeration. The names are string literals, so the
    // caller does not free them.
    return "unknown";
}

TBitmap DecodeImage(std::string_view bytes) {
    switch (DetectImageFormat(bytes)) {
        case TImageFormat::ifBMP: return DecodeBMP(bytes);
        case TImageFormat::ifPNG: return DecodePNG(bytes);
        case TImageFormat::ifJPEG: return DecodeJPEG(bytes);
        case TImageFormat::ifGIF: return DecodeGIF(bytes);
        case TImageFormat::ifEMF:
            throw EImageError("EMF picture is a metafile and cannot be decoded as a bitmap");
        case TImageFormat::ifUnknown: break;
    }
    // Empty input is detected as ifUnknown and gets its own message here.
    if (bytes.empty()) throw EImageError("picture data is empty");
    throw EImageError("unrecognised picture format (expected BMP, PNG, JPEG, GIF or EMF)");
}

}  // namespace platform
