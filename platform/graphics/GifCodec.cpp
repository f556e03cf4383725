/*
 * Decodes the first picture of a GIF held in memory by feeding giflib through a read callback,
 * then rebuilds it as a TBitmap the size of the whole logical screen. DecodeGIF reads the records
 * in file order, gathers pixel indices and the colour table, and picks an index for screen area
 * the picture leaves bare. The highest index needed then sets the depth of the result. Errors
 * leave as EImageError, and a guard closes the giflib handle on those paths too.
 */
#include "platform/graphics/GifCodec.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/graphics/EImageError.h"

namespace platform {

namespace {

// Read cursor over the caller's bytes, which are borrowed and must outlive the giflib handle.
struct TGifSource {
    const GifByteType* Data;
    std::size_t Size;
    std::size_t Position;
};

int ReadGif(GifFileType* file, GifByteType* buffer, int count) {
    auto* source = static_cast<TGifSource*>(file->UserData);
    const std::size_t available = source->Size - source->Position;
    // With 3 bytes left and a count of 10 this returns 3; the short count is how giflib learns
    // that the data ended.
    const std::size_t n = std::min(available, static_cast<std::size_t>(std::max(count, 0)));
    std::memcpy(buffer, source->Data + source->Position, n);
    source->Position += n;
    return static_cast<int>(n);
}

struct TGifGuard {
    GifFileType* File = nullptr;
    ~TGifGuard() {
        int error = 0;
        if (File) DGifCloseFile(File, &error);
    }
};

[[noreturn]] void Fail(int error) {
    // GifErrorString gives null for a code it does not know, and a std::string must not be built
    // from null.
    const char* text = GifErrorString(error);
    throw EImageError(std::string("GIF image is corrupt or truncated (") + (text ? text : "unknown error") + ")");
}

}  // namespace

TBitmap DecodeGIF(std::string_view bytes) {
    TGifSource source{reinterpret_cast<const GifByteType*>(bytes.data()), bytes.size(), 0};
    TGifGuard guard;
    int error = 0;
    guard.File = DGifOpen(&source, ReadGif, &error);
    if (!guard.File) Fail(error);
    GifFileType* gif = guard.File;

    int transparent = -1;
    // Walks the records up to the first image descriptor. A later graphics control extension
    // overrides an earlier one, also when it names no transparent colour (giflib then reports -1).
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) Fail(gif->Error);
        if (type == IMAGE_DESC_RECORD_TYPE) break;
        if (type == TERMINATE_RECORD_TYPE) throw EImageError("GIF image contains no picture");
        if (type != EXTENSION_RECORD_TYPE) Fail(D_GIF_ERR_WRONG_RECORD);
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) Fail(gif->Error);
        // block[0] is the length of the sub-block; its data starts at block + 1.
        if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
            GraphicsControlBlock control{};
            if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) transparent = control.TransparentColor;
        }
        // The remaining sub-blocks must be read before the next record type can be; giflib sets
        // block to null at the terminator.
        while (block) {
            if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) Fail(gif->Error);
        }
    }
    if (DGifGetImageDesc(gif) == GIF_ERROR) Fail(gif->Error);

    const GifImageDesc& frame = gif->Image;
    TBitmap::CheckSize(frame.Width, frame.Height, "GIF image");
    // The screen grows to take in a frame that sticks out: screen width 10 with a frame of width 5
    // at Left 8 gives 13.
    const std::int64_t screenWidth = std::max<std::int64_t>(gif->SWidth, std::int64_t(frame.Left) + frame.Width);
    const std::int64_t screenHeight = std::max<std::int64_t>(gif->SHeight, std::int64_t(frame.Top) + frame.Height);
    TBitmap::CheckSize(screenWidth, screenHeight, "GIF image");

    std::vector<GifPixelType> pixels(static_cast<std::size_t>(frame.Width) * static_cast<std::size_t>(frame.Height));
    if (frame.Width > 0) {
        std::vector<int> rows;
        rows.reserve(static_cast<std::size_t>(frame.Height));
        // Interlaced rows arrive in four passes: a frame of height 5 delivers rows 0, 4, 2, 1, 3,
        // each stored at its final place.
        if (frame.Interlace) {
            const int starts[4] = {0, 4, 2, 1};
            const int steps[4] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int y = starts[pass]; y < frame.Height; y += steps[pass]) rows.push_back(y);
        } else {
            for (int y = 0; y < frame.Height; ++y) rows.push_back(y);
        }
        for (int y : rows) {
            if (DGifGetLine(gif, pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.Width),
                            frame.Width) == GIF_ERROR) {
                Fail(gif->Error);
            }
        }
    }

    const ColorMapObject* map = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    // All 256 entries exist, so a pixel value beyond colorCount still finds a colour (black).
    std::vector<TColor> palette(256, kBlack);
    int colorCount = 0;
    if (map && map->Colors) {
        colorCount = std::clamp(map->ColorCount, 0, 256);
        for (int i = 0; i < colorCount; ++i) {
            palette[i] = MakeColor(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue);
        }
    } else {
        // No colour table at all: a grey ramp, as decoders commonly assume.
        colorCount = 256;
        for (int i = 0; i < 256; ++i) palette[i] = MakeColor(i, i, i);
    }
    if (transparent >= 0 && transparent < 256) palette[transparent] = kWhite;

    int highest = std::max(colorCount - 1, 0);
    for (GifPixelType value : pixels) highest = std::max<int>(highest, value);

    const bool covered = frame.Left == 0 && frame.Top == 0 && frame.Width == screenWidth && frame.Height == screenHeight;
    int fill = -1;
    if (!covered) {
        if (transparent >= 0 && transparent < 256) {
            fill = transparent;
        } else {
            auto white = std::find(palette.begin(), palette.begin() + colorCount, kWhite);
            if (white != palette.begin() + colorCount) {
                fill = static_cast<int>(white - palette.begin());
            } else if (highest < 255) {
                // No white entry to reuse, so a new one is added past the highest index. A red and
                // blue picture (highest 1) gets white at 2, which raises the depth from 1 to 4
                // bits.
                fill = highest + 1;
                palette[fill] = kWhite;
            }
        }
        if (fill >= 0) highest = std::max(highest, fill);
    }

    const int width = static_cast<int>(screenWidth);
    const int height = static_cast<int>(screenHeight);
    if (!covered && fill < 0) {
        // Every index is taken and none is white: only 24 bits can show the white border.
        TBitmap bitmap(width, height, TPixelFormat::pf24bit);
        // A new 24-bit bitmap starts out white, so only the frame's pixels need drawing.
        for (int y = 0; y < frame.Height; ++y)
            for (int x = 0; x < frame.Width; ++x)
                bitmap.SetPixel(frame.Left + x, frame.Top + y,
                                palette[pixels[static_cast<std::size_t>(y) * frame.Width + x]]);
        return bitmap;
    }

    const TPixelFormat format = highest < 2 ? TPixelFormat::pf1bit
                                : highest < 16 ? TPixelFormat::pf4bit
                                               : TPixelFormat::pf8bit;
    TBitmap bitmap(width, height, format);
    bitmap.SetPalette(palette);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width), static_cast<std::uint8_t>(std::max(fill, 0)));
    for (int y = 0; y < height; ++y) {
        const int fy = y - frame.Top;
        // Refilled for each row, since rows below the frame would otherwise repeat its last line.
        std::fill(row.begin(), row.end(), static_cast<std::uint8_t>(std::max(fill, 0)));
        if (fy >= 0 && fy < frame.Height) {
            std::copy_n(pixels.data() + static_cast<std::size_t>(fy) * frame.Width, frame.Width, row.begin() + frame.Left);
        }
        bitmap.SetRowIndices(y, row.data());
    }
    return bitmap;
}

}  // namespace platform
