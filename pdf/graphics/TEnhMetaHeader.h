#pragma once

#include <cstdint>
#include <string_view>

#include "pdf/graphics/MetaTypes.h"

namespace pdf {

// The header record of an enhanced metafile (EMR_HEADER with both of its
// extensions, 108 bytes); fields a shorter header lacks are 0.
class TEnhMetaHeader {
public:
    static constexpr std::size_t kSize = 108;
    // The smallest header a metafile may carry (without the extensions).
    static constexpr std::size_t kMinimumSize = 88;

    std::uint32_t Type = 0;
    std::uint32_t Size = 0;
    TMetaRect Bounds;       // device units, inclusive
    TMetaRect Frame;        // hundredths of a millimetre, inclusive
    std::uint32_t Signature = 0;
    std::uint32_t Version = 0;
    std::uint32_t Bytes = 0;
    std::uint32_t Records = 0;
    std::uint16_t Handles = 0;
    std::uint16_t Reserved = 0;
    std::uint32_t nDescription = 0;
    std::uint32_t offDescription = 0;
    std::uint32_t nPalEntries = 0;
    TMetaSize Device;       // reference device, pixels
    TMetaSize Millimeters;  // reference device, millimetres
    std::uint32_t cbPixelFormat = 0;
    std::uint32_t offPixelFormat = 0;
    std::uint32_t bOpenGL = 0;
    std::uint32_t MicrometersX = 0;
    std::uint32_t MicrometersY = 0;

    // The header at the start of the metafile's bytes; raises EMetaFileError
    // when they do not start with one (type 1, a size of at least 88 bytes
    // that fits the file, the " EMF" signature).
    static TEnhMetaHeader Read(std::string_view metafile);
    // True when Read would succeed.
    static bool IsMetaFile(std::string_view metafile);

    // The reference device's resolution in pixels per millimetre: from its
    // size in micrometres when the header has them (they are exact where the
    // millimetres are rounded), else from its millimetres; the screen's (96 /
    // 25.4) when the header gives no usable size.
    double PixelsPerMillimetreX() const;
    double PixelsPerMillimetreY() const;

    // The picture's size in screen pixels, from the frame (as a picture holder
    // reports a metafile's width and height); 0 when the frame is empty.
    int PixelWidth() const;
    int PixelHeight() const;
};

}  // namespace pdf
