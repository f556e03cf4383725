#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/graphics/Color.h"

namespace platform {

enum class TPixelFormat { pf1bit, pf4bit, pf8bit, pf24bit };

// tmAuto: the transparent colour is the bottom-left pixel; tmFixed: the colour that was set.
enum class TTransparentMode { tmAuto, tmFixed };

// smAverage: area averaging (each target pixel is the mean of the source area it covers,
// weighted by coverage); the result is always 24 bits per pixel. smNearest: the source pixel
// under each target pixel's centre; the pixel format and palette are kept (for masks and
// paletted pictures that must stay exact).
enum class TStretchMode { smAverage, smNearest };

// Layouts of foreign pixel buffers accepted by TBitmap::FromPixels. Alpha is flattened onto
// white. plBGRA32Premultiplied and plBGRX32 are cairo's ARGB32 and RGB24 on little-endian.
enum class TPixelLayout { plRGB24, plRGBA32, plBGRA32Premultiplied, plBGRX32 };

// A device-independent bitmap of 1, 4, 8 or 24 bits per pixel.
//
// Rows are stored top row first, each exactly RowBytes() = ceil(width * bits / 8) bytes, with
// no padding between rows; unused low bits of the last byte of a 1- or 4-bit row are zero.
// Sub-byte pixels are packed most significant bits first. 24-bit pixels are stored as blue,
// green, red bytes. Paletted bitmaps always carry exactly 2^bits palette entries (unused ones
// black), so every stored index has a colour.
//
// A new bitmap, and one whose size is set, is white. Copies are deep.
class TBitmap {
public:
    // Largest bitmap accepted, per side and in total: bounds the memory a hostile picture
    // header can make the program allocate.
    static constexpr int kMaxDimension = 65535;
    static constexpr std::int64_t kMaxPixels = std::int64_t(1) << 26;

    TBitmap() = default;
    TBitmap(int width, int height, TPixelFormat format = TPixelFormat::pf24bit);

    // Raises EImageError "<what> size W x H ..." when the size is negative or beyond the limits.
    static void CheckSize(std::int64_t width, std::int64_t height, const char* what = "bitmap");

    // A 24-bit bitmap from a foreign pixel buffer (stride in bytes between rows, top first).
    static TBitmap FromPixels(int width, int height, const std::uint8_t* data, std::ptrdiff_t stride,
                              TPixelLayout layout);

    void Assign(const TBitmap& source) { *this = source; }

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    bool Empty() const { return FWidth == 0 || FHeight == 0; }
    TPixelFormat PixelFormat() const { return FPixelFormat; }
    int BitsPerPixel() const;
    bool IsPaletted() const { return FPixelFormat != TPixelFormat::pf24bit; }

    // New size, content white; pixel format, palette and transparency settings are kept.
    void SetSize(int width, int height);

    // Converts the pixels to another format, keeping what they look like where it can:
    // - to 24 bits: every pixel takes its palette colour;
    // - paletted to a larger paletted format: indices and palette are kept (palette padded);
    // - to a smaller or equal paletted format: when the picture has at most 2^bits distinct
    //   colours they become the palette exactly (ordered dark to light, so black is index 0),
    //   otherwise each pixel takes the nearest colour of the format's default palette.
    void SetPixelFormat(TPixelFormat format);
    // 8 bits per pixel with a grey-ramp palette: each stored byte is the pixel's grey level.
    void ConvertToGrayscale();

    std::size_t RowBytes() const { return FRowBytes; }
    // Row y, 0 being the top row.
    std::uint8_t* ScanLine(int y);
    const std::uint8_t* ScanLine(int y) const;
    // Row y as width × 3 bytes in red, green, blue order, for any pixel format.
    void CopyRowRGB(int y, std::uint8_t* out) const;

    // Empty for 24-bit bitmaps.
    const std::vector<TColor>& Palette() const { return FPalette; }
    // Paletted bitmaps only; padded with black or cut to 2^bits entries.
    void SetPalette(std::vector<TColor> palette);
    static std::vector<TColor> DefaultPalette(TPixelFormat format);

    TColor Pixel(int x, int y) const;
    // Paletted bitmaps take the nearest palette colour (the exact one when present).
    void SetPixel(int x, int y, TColor color);
    // Palette index of a paletted bitmap's pixel.
    int PixelIndex(int x, int y) const;
    void SetPixelIndex(int x, int y, int index);
    // Sets row y of a paletted bitmap from one index per pixel (width bytes), packing them.
    void SetRowIndices(int y, const std::uint8_t* indices);
    void Fill(TColor color);

    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value) { FTransparent = value; }
    TTransparentMode TransparentMode() const { return FTransparentMode; }
    void SetTransparentMode(TTransparentMode mode) { FTransparentMode = mode; }
    // tmFixed: the colour set; tmAuto: the bottom-left pixel (white for an empty bitmap).
    TColor TransparentColor() const;
    // Also switches the mode to tmFixed.
    void SetTransparentColor(TColor color);

    // Every pixel of exactly colour `from` becomes `to`.
    void ReplaceColor(TColor from, TColor to);
    // Turns the bitmap into a 1-bit mask, palette {black, white}: pixels of exactly `color`
    // become 1 (white), all others 0 (black).
    void Mask(TColor color = kWhite);

    // A copy of new size (either side 0 gives an empty bitmap); transparency settings kept.
    TBitmap Stretched(int width, int height, TStretchMode mode = TStretchMode::smAverage) const;

private:
    void Allocate(int width, int height, TPixelFormat format);
    void CheckPoint(int x, int y) const;
    void ConvertToPaletted(TPixelFormat format);

    int FWidth = 0;
    int FHeight = 0;
    TPixelFormat FPixelFormat = TPixelFormat::pf24bit;
    std::size_t FRowBytes = 0;
    std::vector<std::uint8_t> FBits;
    std::vector<TColor> FPalette;
    bool FTransparent = false;
    TTransparentMode FTransparentMode = TTransparentMode::tmAuto;
    TColor FTransparentColor = kWhite;
};

}  // namespace platform
