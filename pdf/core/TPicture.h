#pragma once

#include <string>
#include <string_view>

#include "pdf/core/DrawTypes.h"

namespace platform {
class TBitmap;
}

namespace pdf {

// A picture holder: the picture's file bytes and the format recognised from
// them. Decoding is left to the image and metafile code that draws it.
class TPicture {
public:
    TPicture() = default;
    explicit TPicture(std::string bytes) { LoadFromBytes(std::move(bytes)); }

    // Keeps the bytes and recognises their format; unknown bytes give gfNone.
    void LoadFromBytes(std::string bytes);
    void Clear();

    // True when there is no graphic to draw.
    bool Empty() const { return FData.empty(); }
    const std::string& Data() const { return FData; }
    TGraphicFormat Format() const { return FFormat; }
    bool IsMetafile() const { return FFormat == gfMetafile; }

    // A fixed transparent colour of a bitmap (the bitmap's transparent mode is then fixed).
    bool HasTransparentColor() const { return FHasTransparentColor; }
    TColor TransparentColor() const { return FTransparentColor; }
    void SetTransparentColor(TColor color) {
        FTransparentColor = color;
        FHasTransparentColor = true;
    }

    // The picture as a bitmap: BMP, PNG, JPEG and GIF are decoded, and a fixed
    // transparent colour becomes the bitmap's. Raises platform::EImageError for
    // corrupt or truncated data and for metafiles, which are replayed instead.
    platform::TBitmap DecodeBitmap() const;

    // Where the picture came from (a page file's key path and file name), for
    // error messages; empty when unknown.
    const std::string& SourceName() const { return FSourceName; }
    void SetSourceName(std::string name) { FSourceName = std::move(name); }

    // BMP, PNG, JPEG, GIF or EMF by their signatures.
    static TGraphicFormat DetectFormat(std::string_view bytes);
    static const char* FormatName(TGraphicFormat format);

private:
    std::string FData;
    TGraphicFormat FFormat = gfNone;
    bool FHasTransparentColor = false;
    TColor FTransparentColor = kWhite;
    std::string FSourceName;
};

}  // namespace pdf
