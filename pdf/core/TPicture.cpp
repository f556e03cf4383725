/*
 * Keeps a picture as undecoded file bytes and recognises its format from leading signatures alone,
 * not from a file name. Decoding happens anew on each DecodeBitmap call, and the result is not
 * cached.
 */
#include "pdf/core/TPicture.h"

#include <cstdint>

#include "pdf/text/TPDFUtilsCanvas.h"
#include "platform/graphics/ImageFormat.h"
#include "platform/graphics/TBitmap.h"

namespace pdf {

// Replaces the bytes and format only; a transparent colour or source name set earlier stays until
// Clear.
void TPicture::LoadFromBytes(std::string bytes) {
    FData = std::move(bytes);
    FFormat = DetectFormat(FData);
}

void TPicture::Clear() {
    FData.clear();
    FFormat = gfNone;
    FHasTransparentColor = false;
    FTransparentColor = kWhite;
    FSourceName.clear();
}

platform::TBitmap TPicture::DecodeBitmap() const {
    platform::TBitmap bitmap = platform::DecodeImage(FData);
    // The colour is first resolved to RGB, then masked to its low 24 bits, which drops anything in
    // the top byte.
    if (FHasTransparentColor)
        bitmap.SetTransparentColor(static_cast<platform::TColor>(TPDFUtils::ColorToRGB(FTransparentColor)) & 0xFFFFFF);
    return bitmap;
}

TGraphicFormat TPicture::DetectFormat(std::string_view b) {
    // Plain char may be signed, in which case 0xFF would read as -1 and the JPEG test would fail
    // without this cast.
    auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(b[i]); };
    // Each test checks the size first, so short or empty data falls through to gfNone.
    if (b.size() >= 8 && b.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) return gfPNG;
    if (b.size() >= 3 && at(0) == 0xFF && at(1) == 0xD8 && at(2) == 0xFF) return gfJPEG;
    if (b.size() >= 6 && (b.substr(0, 6) == "GIF87a" || b.substr(0, 6) == "GIF89a")) return gfGIF;
    // Two letters are a weak signature, so the 14 bytes of a BMP file header are also required.
    if (b.size() >= 14 && b.substr(0, 2) == "BM") return gfBitmap;
    // EMF: record type EMR_HEADER (1) and the " EMF" signature at offset 40.
    if (b.size() >= 44 && at(0) == 1 && at(1) == 0 && at(2) == 0 && at(3) == 0 && b.substr(40, 4) == " EMF")
        return gfMetafile;
    return gfNone;
}

const char* TPicture::FormatName(TGraphicFormat format) {
    switch (format) {
        case gfBitmap: return "BMP";
        case gfPNG: return "PNG";
        case gfJPEG: return "JPEG";
        case gfGIF: return "GIF";
        case gfMetafile: return "EMF";
        case gfNone: break;
    }
    return "unknown";
}

}  // namespace pdf
