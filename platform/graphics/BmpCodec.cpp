/*
 * Converts between Windows bitmap data and TBitmap in both directions. DecodeBMP strips the
 * 14-byte file header, works out where the pixels start and passes both parts to ReadDIBAs, which
 * ReadDIB also calls for a header and bits held apart. ReadDIBAs settles the header fields and row
 * layout, then takes one of three paths: embedded JPEG or PNG, palette pixels, or 16, 24 and
 * 32-bit pixels turned into 24-bit ones. Encoding goes the other way, with EncodeBMP putting a
 * file header before the output of EncodeDIB. Bad input ends in an EImageError whose text starts
 * with the kind of source being read.
 */
#include "platform/graphics/BmpCodec.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/EImageError.h"
#include "platform/graphics/JpegCodec.h"
#include "platform/graphics/PngCodec.h"

namespace platform {

namespace {

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;
constexpr std::uint32_t kBiBitFields = 3;
constexpr std::uint32_t kBiJpeg = 4;
constexpr std::uint32_t kBiPng = 5;
// Highest compression value ReadDIBAs lets through; anything above it is rejected as unsupported.
constexpr std::uint32_t kBiAlphaBitFields = 6;

// Reads little-endian: bytes 34 12 give 0x1234. The bounds are not checked here, so callers first
// make sure offset + 2 lies within the data. The casts to unsigned bytes keep values from 0x80 up
// from being sign-extended.
std::uint16_t U16(std::string_view data, std::size_t offset) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(data[offset]) |
                                      (static_cast<std::uint8_t>(data[offset + 1]) << 8));
}

std::uint32_t U32(std::string_view data, std::size_t offset) {
    return static_cast<std::uint32_t>(U16(data, offset)) | (static_cast<std::uint32_t>(U16(data, offset + 2)) << 16);
}

// The palette that DIB_PAL_COLORS indices refer to when no logical palette is selected.
const TColor kSystemPalette[20] = {
    MakeColor(0, 0, 0),       MakeColor(128, 0, 0),     MakeColor(0, 128, 0),     MakeColor(128, 128, 0),
    MakeColor(0, 0, 128),     MakeColor(128, 0, 128),   MakeColor(0, 128, 128),   MakeColor(192, 192, 192),
    MakeColor(192, 220, 192), MakeColor(166, 202, 240), MakeColor(255, 251, 240), MakeColor(160, 160, 164),
    MakeColor(128, 128, 128), MakeColor(255, 0, 0),     MakeColor(0, 255, 0),     MakeColor(255, 255, 0),
    MakeColor(0, 0, 255),     MakeColor(255, 0, 255),   MakeColor(0, 255, 255),   MakeColor(255, 255, 255)};

// One channel of a bit-field pixel, scaled to 0..255.
struct TChannel {
    std::uint32_t Mask = 0;
    int Shift = 0;
    // Length of the unbroken run of set bits starting at Shift; 0 for an empty mask.
    int Width = 0;

    // Finds the lowest set bit, then counts upwards: 0x03E0 gives Shift 5 and Width 5.
    explicit TChannel(std::uint32_t mask) : Mask(mask) {
        // An empty mask has no set bit to stop the first loop, so it must leave here.
        if (mask == 0) return;
        while (!((mask >> Shift) & 1)) ++Shift;
        while (Width + Shift < 32 && ((mask >> (Shift + Width)) & 1)) ++Width;
    }
    // Wide channels keep their top eight bits, so 512 of a 10-bit channel becomes 128. Narrow ones
    // are scaled with rounding so that full scale reaches 255: 16 of a 5-bit channel gives (16 *
    // 255 + 15) / 31 = 132.
    int Level(std::uint32_t pixel) const {
        if (Width == 0) return 0;
        const std::uint32_t value = (pixel & Mask) >> Shift;
        if (Width >= 8) return static_cast<int>((value >> (Width - 8)) & 0xFF);
        const std::uint32_t top = (1u << Width) - 1;
        return static_cast<int>(((value & top) * 255 + top / 2) / top);
    }
};

[[noreturn]] void Fail(const char* what, const std::string& message) {
    throw EImageError(std::string(what) + ": " + message);
}

// Decodes RLE8 or RLE4 data into one palette index per pixel, bottom row first.
std::vector<std::uint8_t> DecodeRLE(std::string_view data, int width, int height, bool fourBit,
                                    const char* what) {
    // Pixels the data never writes, because of a delta, a short line or an early end marker, keep
    // index 0.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    std::size_t pos = 0;
    std::int64_t x = 0, y = 0;
    // Pixels outside the bitmap are dropped, but x still advances, so an overlong run is cut at
    // the right edge instead of wrapping into the next row.
    auto put = [&](int index) {
        if (x < width && y < height) {
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>(index);
        }
        ++x;
    };
    // Filling the last row does not end the loop; an end-of-line, a delta past the last row or the
    // end-of-bitmap marker must still follow.
    while (y < height) {
        if (pos + 2 > data.size()) Fail(what, "compressed data is truncated (no end-of-bitmap marker)");
        const int count = static_cast<std::uint8_t>(data[pos]);
        const int value = static_cast<std::uint8_t>(data[pos + 1]);
        pos += 2;
        if (count > 0) {
            // An RLE4 run alternates the two halves of its byte, high half first: count 5 with
            // value 0x12 gives 1, 2, 1, 2, 1.
            for (int i = 0; i < count; ++i) put(fourBit ? ((i & 1) ? (value & 0x0F) : (value >> 4)) : value);
            continue;
        }
        if (value == 0) {  // end of line
            x = 0;
            ++y;
        } else if (value == 1) {  // end of bitmap
            break;
        } else if (value == 2) {  // delta
            if (pos + 2 > data.size()) Fail(what, "compressed data is truncated");
            // The offsets are relative to the current position, and y counts rows from the bottom.
            x += static_cast<std::uint8_t>(data[pos]);
            y += static_cast<std::uint8_t>(data[pos + 1]);
            pos += 2;
        } else {  // absolute run of `value` pixels, padded to a 16-bit boundary
            // RLE4 packs two pixels to a byte, so 5 pixels take 3 bytes and, with the padding,
            // move pos by 4.
            const std::size_t bytes = fourBit ? (static_cast<std::size_t>(value) + 1) / 2 : static_cast<std::size_t>(value);
            if (pos + bytes > data.size()) Fail(what, "compressed data is truncated");
            for (int i = 0; i < value; ++i) {
                const int byte = static_cast<std::uint8_t>(data[pos + (fourBit ? i / 2 : i)]);
                put(fourBit ? ((i & 1) ? (byte & 0x0F) : (byte >> 4)) : byte);
            }
            // This can step one past the end when the pad byte is absent; the length check at the
            // top of the loop then fails.
            pos += bytes + (bytes & 1);
        }
    }
    return pixels;
}

// info starts at the bitmap header and must also hold any bit masks and the colour table that
// follow it; bits starts at the first stored row. what names the source in error messages.
TBitmap ReadDIBAs(std::string_view info, std::string_view bits, TDIBColorUsage usage, const char* what) {
    if (info.size() < 4) Fail(what, "header is truncated");
    const std::uint32_t headerSize = U32(info, 0);
    const bool core = headerSize == 12;
    // At least 16 bytes are required so that the bit count at offset 14 lies inside the header.
    if (!core && (headerSize < 16 || headerSize > 1024)) {
        Fail(what, "unknown header size " + std::to_string(headerSize));
    }
    if (info.size() < headerSize) Fail(what, "header is truncated");

    // Held in 64 bits so that negating the lowest 32-bit height cannot overflow.
    std::int64_t width = 0, height = 0;
    int bitCount = 0;
    std::uint32_t compression = kBiRgb, colorsUsed = 0;
    std::uint32_t masks[4] = {0, 0, 0, 0};
    bool masksGiven = false;
    std::size_t tableOffset = headerSize;
    if (core) {
        width = U16(info, 4);
        height = U16(info, 6);
        bitCount = U16(info, 10);
    } else {
        // A field beyond a short header reads as 0, which means no compression and a full-size
        // colour table.
        auto field = [&](std::size_t offset) -> std::uint32_t {
            return offset + 4 <= headerSize ? U32(info, offset) : 0;
        };
        width = static_cast<std::int32_t>(field(4));
        height = static_cast<std::int32_t>(field(8));
        bitCount = U16(info, 14);
        compression = field(16);
        colorsUsed = field(32);
        const bool windowsHeader = headerSize == 40 || headerSize == 52 || headerSize == 56 ||
                                   headerSize == 108 || headerSize == 124;
        // In the other header sizes these two numbers mean something else than bit fields and
        // JPEG, so they must be refused before the tests below see them.
        if (!windowsHeader && (compression == 3 || compression == 4)) {
            Fail(what, "OS/2 Huffman and RLE24 compression are not supported");
        }
        if (compression == kBiBitFields || compression == kBiAlphaBitFields) {
            masksGiven = true;
            // Headers from 52 bytes up contain the masks. With shorter ones the masks follow the
            // header and push the colour table back by 12 or 16 bytes; a fourth mask is skipped
            // over but not used.
            if (headerSize >= 52) {
                masks[0] = field(40);
                masks[1] = field(44);
                masks[2] = field(48);
            } else {
                const std::size_t count = compression == kBiAlphaBitFields ? 4 : 3;
                if (info.size() < headerSize + 4 * count) Fail(what, "bit masks are truncated");
                for (std::size_t i = 0; i < 3; ++i) masks[i] = U32(info, headerSize + 4 * i);
                tableOffset += 4 * count;
            }
        }
    }

    // The embedded image is decoded on its own terms: the width, height and bit count of this
    // header are not consulted.
    if (compression == kBiJpeg) return DecodeJPEG(bits);
    if (compression == kBiPng) return DecodePNG(bits);
    if (compression > kBiAlphaBitFields) Fail(what, "unsupported compression " + std::to_string(compression));

    const bool topDown = height < 0;
    if (topDown) height = -height;
    if (width < 0) Fail(what, "negative width " + std::to_string(width));
    // Runs on the 64-bit values, ahead of the narrowing to int below.
    TBitmap::CheckSize(width, height, what);
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32) {
        Fail(what, "unsupported bit count " + std::to_string(bitCount));
    }
    if ((compression == kBiRle8 && bitCount != 8) || (compression == kBiRle4 && bitCount != 4) ||
        ((compression == kBiBitFields || compression == kBiAlphaBitFields) && bitCount != 16 && bitCount != 32)) {
        Fail(what, "compression " + std::to_string(compression) + " does not fit " + std::to_string(bitCount) +
                       " bits per pixel");
    }
    if (topDown && (compression == kBiRle8 || compression == kBiRle4)) Fail(what, "top-down RLE bitmap");

    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    // Checked before the bitmap is made, so a short file cannot make it allocate much.
    auto uncompressedFits = [&] {
        // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits need 15 bytes and take
        // 16. Dividing the available size, rather than multiplying stride by height, keeps the
        // comparison from overflowing.
        const std::size_t stride = ((static_cast<std::size_t>(w) * bitCount + 31) / 32) * 4;
        return stride == 0 || bits.size() / stride >= static_cast<std::size_t>(h);
    };
    if (bitCount <= 8) {
        const std::size_t maxEntries = std::size_t(1) << bitCount;
        // A count of 0, or one too large for the bit depth, stands for the full table, such as 256
        // entries at 8 bits.
        const std::size_t entries = colorsUsed == 0 || colorsUsed > maxEntries ? maxEntries : colorsUsed;
        const std::size_t entrySize = usage == TDIBColorUsage::duPaletteIndices ? 2 : (core ? 3 : 4);
        if (info.size() < tableOffset + entries * entrySize) Fail(what, "colour table is truncated");
        std::vector<TColor> palette;
        palette.reserve(entries);
        for (std::size_t i = 0; i < entries; ++i) {
            const std::size_t at = tableOffset + i * entrySize;
            if (usage == TDIBColorUsage::duPaletteIndices) {
                const std::uint16_t index = U16(info, at);
                palette.push_back(index < 20 ? kSystemPalette[index] : kBlack);
            } else {
                // Entries are stored blue, green, red; the fourth byte of the longer form is
                // ignored.
                palette.push_back(MakeColor(static_cast<std::uint8_t>(info[at + 2]),
                                            static_cast<std::uint8_t>(info[at + 1]),
                                            static_cast<std::uint8_t>(info[at])));
            }
        }
        const TPixelFormat format = bitCount == 1 ? TPixelFormat::pf1bit
                                    : bitCount == 4 ? TPixelFormat::pf4bit
                                                    : TPixelFormat::pf8bit;
        const bool compressed = compression == kBiRle8 || compression == kBiRle4;
        // The length of RLE data cannot be predicted from the size, so DecodeRLE checks it while
        // reading.
        if (!compressed && !uncompressedFits()) Fail(what, "pixel data is truncated");
        TBitmap bitmap(w, h, format);
        bitmap.SetPalette(std::move(palette));
        if (bitmap.Empty()) return bitmap;
        if (compressed) {
            const std::vector<std::uint8_t> indices = DecodeRLE(bits, w, h, compression == kBiRle4, what);
            for (int row = 0; row < h; ++row) {
                bitmap.SetRowIndices(h - 1 - row, indices.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(w));
            }
            return bitmap;
        }
        const std::size_t stride = ((static_cast<std::size_t>(w) * bitCount + 31) / 32) * 4;
        const std::size_t rowBytes = bitmap.RowBytes();
        const int usedBits = static_cast<int>((static_cast<std::size_t>(w) * bitCount) % 8);
        for (int row = 0; row < h; ++row) {
            std::uint8_t* target = bitmap.ScanLine(topDown ? row : h - 1 - row);
            const char* source = bits.data() + static_cast<std::size_t>(row) * stride;
            for (std::size_t i = 0; i < rowBytes; ++i) target[i] = static_cast<std::uint8_t>(source[i]);
            // Clears the bits after the last pixel, which may hold anything in the input. For 10
            // pixels at 1 bit, usedBits is 2 and the mask 0xC0.
            if (usedBits != 0) target[rowBytes - 1] &= static_cast<std::uint8_t>(0xFF << (8 - usedBits));
        }
        return bitmap;
    }

    // Without explicit masks, 16-bit pixels have five bits per channel and 32-bit pixels eight,
    // the top bits being ignored.
    if (!masksGiven) {
        if (bitCount == 16) {
            masks[0] = 0x7C00;
            masks[1] = 0x03E0;
            masks[2] = 0x001F;
        } else {
            masks[0] = 0xFF0000;
            masks[1] = 0x00FF00;
            masks[2] = 0x0000FF;
        }
    }
    const TChannel red(masks[0]), green(masks[1]), blue(masks[2]);
    if (!uncompressedFits()) Fail(what, "pixel data is truncated");
    TBitmap bitmap(w, h, TPixelFormat::pf24bit);
    if (bitmap.Empty()) return bitmap;
    const std::size_t stride = ((static_cast<std::size_t>(w) * bitCount + 31) / 32) * 4;
    for (int row = 0; row < h; ++row) {
        std::uint8_t* target = bitmap.ScanLine(topDown ? row : h - 1 - row);
        const std::string_view source = bits.substr(static_cast<std::size_t>(row) * stride, stride);
        for (int x = 0; x < w; ++x, target += 3) {
            if (bitCount == 24) {
                // The stored order is already blue, green, red as in the target, so no channel
                // masks are involved.
                target[0] = static_cast<std::uint8_t>(source[3 * x]);
                target[1] = static_cast<std::uint8_t>(source[3 * x + 1]);
                target[2] = static_cast<std::uint8_t>(source[3 * x + 2]);
                continue;
            }
            const std::uint32_t pixel = bitCount == 16 ? U16(source, 2 * static_cast<std::size_t>(x))
                                                       : U32(source, 4 * static_cast<std::size_t>(x));
            target[0] = static_cast<std::uint8_t>(blue.Level(pixel));
            target[1] = static_cast<std::uint8_t>(green.Level(pixel));
            target[2] = static_cast<std::uint8_t>(red.Level(pixel));
        }
    }
    return bitmap;
}

}  // namespace

TBitmap ReadDIB(std::string_view info, std::string_view bits, TDIBColorUsage usage) {
    return ReadDIBAs(info, bits, usage, "device-independent bitmap");
}

TBitmap DecodeBMP(std::string_view bytes) {
    const char* what = "BMP image";
    // 18 bytes cover the file header and the size field that opens the bitmap header, which is
    // read next.
    if (bytes.size() < 18 || bytes[0] != 'B' || bytes[1] != 'M') Fail(what, "not a BMP file or truncated header");
    const std::string_view info = bytes.substr(14);
    const std::uint32_t headerSize = U32(info, 0);
    std::size_t offset = U32(bytes, 10);
    if (offset > bytes.size()) Fail(what, "pixel data is truncated");
    // This catches not just 0 but every offset pointing into the headers, such as anything below
    // 54 with a 40-byte header.
    if (offset < 14 + static_cast<std::size_t>(headerSize)) {
        // Some writers leave the offset at 0: the bits then follow the colour table.
        offset = 0;
    }
    if (offset == 0) {
        // A short file leaves bitCount 0; the header check below then rejects it.
        const std::uint16_t bitCount = headerSize == 12 ? (info.size() >= 12 ? U16(info, 10) : 0)
                                                        : (info.size() >= 16 ? U16(info, 14) : 0);
        // Must agree with the table and mask sizes ReadDIBAs uses, or the pixels would start at
        // the wrong byte. An 8-bit image with a 40-byte header and a full table gives 14 + 40 +
        // 1024 = 1078.
        std::size_t tableBytes = 0;
        if (bitCount <= 8 && bitCount > 0) {
            std::uint32_t colorsUsed = headerSize >= 36 && info.size() >= 36 ? U32(info, 32) : 0;
            const std::uint32_t maxEntries = 1u << bitCount;
            if (colorsUsed == 0 || colorsUsed > maxEntries) colorsUsed = maxEntries;
            tableBytes = colorsUsed * (headerSize == 12 ? 3u : 4u);
        } else if (headerSize == 40 && info.size() >= 20) {
            const std::uint32_t compression = U32(info, 16);
            if (compression == kBiBitFields) tableBytes = 12;
            if (compression == kBiAlphaBitFields) tableBytes = 16;
        }
        offset = 14 + static_cast<std::size_t>(headerSize) + tableBytes;
        if (offset > bytes.size()) Fail(what, "pixel data is truncated");
    }
    return ReadDIBAs(info, bytes.substr(offset), TDIBColorUsage::duRGBColors, what);
}

namespace {

// Writes the low 16 bits, low byte first, the order U16 reads back.
void Put16(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void Put32(std::string& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

}  // namespace

// Writes a 40-byte header, the palette and uncompressed rows. The height is stored positive, which
// marks the rows as running bottom to top.
TDIBData EncodeDIB(const TBitmap& bitmap) {
    const int w = bitmap.Width(), h = bitmap.Height();
    const int bits = bitmap.BitsPerPixel();
    const std::size_t stride = ((static_cast<std::size_t>(w) * bits + 31) / 32) * 4;
    TDIBData dib;
    std::string& info = dib.Info;
    Put32(info, 40);
    Put32(info, static_cast<std::uint32_t>(w));
    Put32(info, static_cast<std::uint32_t>(h));
    Put16(info, 1);
    Put16(info, static_cast<std::uint32_t>(bits));
    Put32(info, kBiRgb);
    Put32(info, static_cast<std::uint32_t>(stride * static_cast<std::size_t>(h)));
    Put32(info, 3780);  // 96 pixels per inch, in pixels per metre
    Put32(info, 3780);
    Put32(info, static_cast<std::uint32_t>(bitmap.Palette().size()));
    Put32(info, 0);
    for (TColor c : bitmap.Palette()) {
        info += static_cast<char>(ColorBlue(c));
        info += static_cast<char>(ColorGreen(c));
        info += static_cast<char>(ColorRed(c));
        info += '\0';
    }
    // Filling with zeros first leaves defined padding after each row, since only RowBytes() bytes
    // are copied into it.
    dib.Bits.assign(stride * static_cast<std::size_t>(h), '\0');
    for (int row = 0; row < h; ++row) {
        const std::uint8_t* source = bitmap.ScanLine(h - 1 - row);
        std::copy(source, source + bitmap.RowBytes(), dib.Bits.begin() + static_cast<std::ptrdiff_t>(stride * row));
    }
    return dib;
}

std::string EncodeBMP(const TBitmap& bitmap) {
    const TDIBData dib = EncodeDIB(bitmap);
    std::string file = "BM";
    Put32(file, static_cast<std::uint32_t>(14 + dib.Info.size() + dib.Bits.size()));
    Put32(file, 0);
    // Offset of the pixels from the start of the file, the value DecodeBMP reads at byte 10: the
    // file header plus the bitmap header and palette.
    Put32(file, static_cast<std::uint32_t>(14 + dib.Info.size()));
    return file + dib.Info + dib.Bits;
}

}  // namespace platform
