/*
 * Stores a picture as rows of packed pixels in one byte buffer, either as palette indices of 1, 4
 * or 8 bits or as blue, green, red triples. Small helpers read and write single pixels in a row,
 * and the pixel, fill, conversion and scaling methods are built on them. Allocate sets up size,
 * row length, buffer and palette together. Conversions build new rows aside while the old format
 * is still readable, then replace buffer, row length, palette and format as a group. A paletted
 * bitmap keeps 2^bits palette entries, which lets stored indices be looked up without a range
 * check.
 */
#include "platform/graphics/TBitmap.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/graphics/EImageError.h"

namespace platform {

namespace {

int BitsOf(TPixelFormat format) {
    switch (format) {
        case TPixelFormat::pf1bit: return 1;
        case TPixelFormat::pf4bit: return 4;
        case TPixelFormat::pf8bit: return 8;
        case TPixelFormat::pf24bit: return 24;
    }
    return 24;
}

// Rows are rounded up to whole bytes only, with no 4-byte padding: 10 pixels take 2 bytes at 1
// bit, 5 at 4 bits and 30 at 24 bits.
std::size_t RowBytesFor(int width, int bits) {
    return (static_cast<std::size_t>(width) * static_cast<std::size_t>(bits) + 7) / 8;
}

inline int GetIndex(const std::uint8_t* row, int x, int bits) {
    switch (bits) {
        // The leftmost pixel sits in the highest bit: x = 10 is in byte 1, shifted down by 7 - 2 =
        // 5.
        case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
        // Even pixels use the high half of the byte, odd ones the low half.
        case 4: return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
        default: return row[x];
    }
}

// Changes only the bits of pixel x, so neighbours sharing its byte keep their values. An index too
// large for the depth loses its upper bits.
inline void SetIndex(std::uint8_t* row, int x, int bits, int index) {
    switch (bits) {
        case 1: {
            const std::uint8_t bit = static_cast<std::uint8_t>(0x80 >> (x & 7));
            if (index & 1) {
                row[x >> 3] |= bit;
            } else {
                row[x >> 3] &= static_cast<std::uint8_t>(~bit);
            }
            break;
        }
        case 4:
            if (x & 1) {
                row[x >> 1] = static_cast<std::uint8_t>((row[x >> 1] & 0xF0) | (index & 0x0F));
            } else {
                row[x >> 1] = static_cast<std::uint8_t>((row[x >> 1] & 0x0F) | ((index & 0x0F) << 4));
            }
            break;
        default: row[x] = static_cast<std::uint8_t>(index); break;
    }
}

inline TColor GetRGB24(const std::uint8_t* row, int x) {
    const std::uint8_t* p = row + 3 * static_cast<std::size_t>(x);
    return MakeColor(p[2], p[1], p[0]);
}

inline void SetRGB24(std::uint8_t* row, int x, TColor color) {
    std::uint8_t* p = row + 3 * static_cast<std::size_t>(x);
    p[0] = static_cast<std::uint8_t>(ColorBlue(color));
    p[1] = static_cast<std::uint8_t>(ColorGreen(color));
    p[2] = static_cast<std::uint8_t>(ColorRed(color));
}

int ColorDistance(TColor a, TColor b) {
    const int dr = ColorRed(a) - ColorRed(b);
    const int dg = ColorGreen(a) - ColorGreen(b);
    const int db = ColorBlue(a) - ColorBlue(b);
    // Squared distance with green weighted most and blue least. Its maximum, 9 * 255 * 255 =
    // 585225, fits easily in an int.
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

// Linear search in which the lowest index wins a tie; an exact match ends it early. An empty
// palette gives 0.
int NearestIndex(const std::vector<TColor>& palette, TColor color) {
    int best = 0;
    int bestDistance = -1;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const int distance = ColorDistance(palette[i], color);
        if (bestDistance < 0 || distance < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = distance;
            if (distance == 0) break;
        }
    }
    return best;
}

// Maps colours to palette indices: exact colours first, otherwise the nearest entry,
// remembered per colour so large pictures stay fast.
class TPaletteMatcher {
public:
    // Runs from the last entry to the first, so that of duplicate colours the lowest index
    // remains, the same answer NearestIndex gives.
    explicit TPaletteMatcher(const std::vector<TColor>& palette) : FPalette(palette) {
        for (std::size_t i = palette.size(); i-- > 0;) FCache[palette[i]] = static_cast<int>(i);
    }
    int Index(TColor color) {
        auto found = FCache.find(color);
        if (found != FCache.end()) return found->second;
        const int index = NearestIndex(FPalette, color);
        // The limit bounds memory for pictures with very many colours; colours beyond it are
        // searched for each time.
        if (FCache.size() < 65536) FCache.emplace(color, index);
        return index;
    }

private:
    // A reference, not a copy: the palette must outlive the matcher and stay unchanged while it is
    // in use.
    const std::vector<TColor>& FPalette;
    std::unordered_map<TColor, int> FCache;
};

TColor PaletteColor(const std::vector<TColor>& palette, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < palette.size() ? palette[index] : kBlack;
}

}  // namespace

TBitmap::TBitmap(int width, int height, TPixelFormat format) {
    FPixelFormat = format;
    // Set before Allocate, which keeps a palette that already has the right number of entries.
    if (format != TPixelFormat::pf24bit) FPalette = DefaultPalette(format);
    Allocate(width, height, format);
}

void TBitmap::CheckSize(std::int64_t width, std::int64_t height, const char* what) {
    // The sides are tested before the product, which is thus formed only from values within the
    // side limit. Zero sizes pass.
    if (width < 0 || height < 0 || width > kMaxDimension || height > kMaxDimension ||
        width * height > kMaxPixels) {
        throw EImageError(std::string(what) + " size " + std::to_string(width) + " x " +
                          std::to_string(height) + " is outside the supported range (at most " +
                          std::to_string(kMaxDimension) + " pixels a side and " +
                          std::to_string(kMaxPixels) + " pixels in all)");
    }
}

// Gives the bitmap a new size and format, with every pixel reset: white, or the palette entry
// nearest to it. The old contents are lost. A palette of the right length survives, so a caller
// wanting particular colours sets FPalette first; one of another length is cut or padded with
// black.
void TBitmap::Allocate(int width, int height, TPixelFormat format) {
    // Throws before any field changes, so a refused size leaves the bitmap as it was.
    CheckSize(width, height);
    FWidth = width;
    FHeight = height;
    FPixelFormat = format;
    FRowBytes = RowBytesFor(width, BitsOf(format));
    FBits.assign(FRowBytes * static_cast<std::size_t>(height), 0);
    if (format == TPixelFormat::pf24bit) {
        FPalette.clear();
        // Three 0xFF bytes make a white pixel.
        std::fill(FBits.begin(), FBits.end(), std::uint8_t(0xFF));
    } else {
        const std::size_t entries = std::size_t(1) << BitsOf(format);
        if (FPalette.size() != entries) FPalette.resize(entries, kBlack);
        // Must come last, as Fill works from the size, row length, format and palette set above.
        Fill(kWhite);
    }
}

// Copies foreign pixel rows into a new 24-bit bitmap. `data` points to row 0 and `stride` is the
// signed distance in bytes to the next one, so a negative stride reads rows stored bottom first.
TBitmap TBitmap::FromPixels(int width, int height, const std::uint8_t* data, std::ptrdiff_t stride,
                            TPixelLayout layout) {
    TBitmap bitmap(width, height, TPixelFormat::pf24bit);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* source = data + static_cast<std::ptrdiff_t>(y) * stride;
        std::uint8_t* target = bitmap.ScanLine(y);
        for (int x = 0; x < width; ++x, target += 3) {
            int r = 0, g = 0, b = 0;
            switch (layout) {
                case TPixelLayout::plRGB24:
                    r = source[3 * x];
                    g = source[3 * x + 1];
                    b = source[3 * x + 2];
                    break;
                case TPixelLayout::plRGBA32: {
                    const std::uint8_t* p = source + 4 * x;
                    const int a = p[3];
                    // Blends onto white with rounding: value 0 at alpha 128 gives (0 + 255 * 127 +
                    // 127) / 255 = 127, and alpha 0 gives 255 whatever the colour.
                    r = (p[0] * a + 255 * (255 - a) + 127) / 255;
                    g = (p[1] * a + 255 * (255 - a) + 127) / 255;
                    b = (p[2] * a + 255 * (255 - a) + 127) / 255;
                    break;
                }
                case TPixelLayout::plBGRA32Premultiplied: {
                    const std::uint8_t* p = source + 4 * x;
                    // Premultiplied channels already carry their alpha, so flattening only adds
                    // the white showing through. The limit of 255 catches channels larger than
                    // their alpha, which would otherwise wrap round.
                    const int rest = 255 - p[3];
                    r = std::min(255, p[2] + rest);
                    g = std::min(255, p[1] + rest);
                    b = std::min(255, p[0] + rest);
                    break;
                }
                case TPixelLayout::plBGRX32:
                    r = source[4 * x + 2];
                    g = source[4 * x + 1];
                    b = source[4 * x];
                    break;
            }
            target[0] = static_cast<std::uint8_t>(b);
            target[1] = static_cast<std::uint8_t>(g);
            target[2] = static_cast<std::uint8_t>(r);
        }
    }
    return bitmap;
}

int TBitmap::BitsPerPixel() const { return BitsOf(FPixelFormat); }

// Keeps the format and palette but not the picture, which Allocate resets.
void TBitmap::SetSize(int width, int height) { Allocate(width, height, FPixelFormat); }

std::vector<TColor> TBitmap::DefaultPalette(TPixelFormat format) {
    switch (format) {
        case TPixelFormat::pf1bit: return {kBlack, kWhite};
        case TPixelFormat::pf4bit:
            // The 16 colours of the Windows default palette, in its order.
            return {MakeColor(0, 0, 0),       MakeColor(128, 0, 0),   MakeColor(0, 128, 0),
                    MakeColor(128, 128, 0),   MakeColor(0, 0, 128),   MakeColor(128, 0, 128),
                    MakeColor(0, 128, 128),   MakeColor(192, 192, 192), MakeColor(128, 128, 128),
                    MakeColor(255, 0, 0),     MakeColor(0, 255, 0),   MakeColor(255, 255, 0),
                    MakeColor(0, 0, 255),     MakeColor(255, 0, 255), MakeColor(0, 255, 255),
                    MakeColor(255, 255, 255)};
        case TPixelFormat::pf8bit: {
            // A 6 × 6 × 6 colour cube and 40 further grey levels.
            std::vector<TColor> palette;
            palette.reserve(256);
            // Channel levels are 0, 51, 102, 153, 204 and 255, and colour (r, g, b) lands at index
            // 36r + 6g + b, which fills entries 0 to 215.
            for (int r = 0; r < 6; ++r)
                for (int g = 0; g < 6; ++g)
                    for (int b = 0; b < 6; ++b) palette.push_back(MakeColor(r * 51, g * 51, b * 51));
            for (int i = 1; i <= 40; ++i) {
                // Levels spread evenly between black and white, from 275 / 41 = 6 to 10220 / 41 =
                // 249. The ends are left out because the cube already has them.
                const int level = (i * 255 + 20) / 41;
                palette.push_back(MakeColor(level, level, level));
            }
            return palette;
        }
        case TPixelFormat::pf24bit: return {};
    }
    return {};
}

void TBitmap::SetPalette(std::vector<TColor> palette) {
    if (!IsPaletted()) throw std::logic_error("TBitmap::SetPalette on a 24-bit bitmap");
    // Cut or padded with black to 2^bits entries, so that any stored index stays in range. Pixel
    // indices do not change, so existing pixels take on the new colours.
    palette.resize(std::size_t(1) << BitsPerPixel(), kBlack);
    FPalette = std::move(palette);
}

// The pointer gives raw access to FRowBytes bytes in the stored format, and is no longer valid
// once the buffer is replaced, as by SetSize or a format conversion.
std::uint8_t* TBitmap::ScanLine(int y) {
    if (y < 0 || y >= FHeight) throw std::out_of_range("TBitmap::ScanLine: row out of range");
    return FBits.data() + static_cast<std::size_t>(y) * FRowBytes;
}

const std::uint8_t* TBitmap::ScanLine(int y) const {
    if (y < 0 || y >= FHeight) throw std::out_of_range("TBitmap::ScanLine: row out of range");
    return FBits.data() + static_cast<std::size_t>(y) * FRowBytes;
}

// Writes 3 * FWidth bytes to `out`, red first, which is the reverse of the stored 24-bit order.
// Paletted rows are looked up in the palette, so callers need not care about the format.
void TBitmap::CopyRowRGB(int y, std::uint8_t* out) const {
    const std::uint8_t* row = ScanLine(y);
    const int bits = BitsPerPixel();
    for (int x = 0; x < FWidth; ++x, out += 3) {
        if (bits == 24) {
            out[0] = row[3 * x + 2];
            out[1] = row[3 * x + 1];
            out[2] = row[3 * x];
        } else {
            const TColor color = FPalette[GetIndex(row, x, bits)];
            out[0] = static_cast<std::uint8_t>(ColorRed(color));
            out[1] = static_cast<std::uint8_t>(ColorGreen(color));
            out[2] = static_cast<std::uint8_t>(ColorBlue(color));
        }
    }
}

void TBitmap::CheckPoint(int x, int y) const {
    if (x < 0 || y < 0 || x >= FWidth || y >= FHeight) {
        throw std::out_of_range("TBitmap: pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                ") outside a " + std::to_string(FWidth) + " x " +
                                std::to_string(FHeight) + " bitmap");
    }
}

TColor TBitmap::Pixel(int x, int y) const {
    CheckPoint(x, y);
    const std::uint8_t* row = FBits.data() + static_cast<std::size_t>(y) * FRowBytes;
    if (!IsPaletted()) return GetRGB24(row, x);
    return PaletteColor(FPalette, GetIndex(row, x, BitsPerPixel()));
}

void TBitmap::SetPixel(int x, int y, TColor color) {
    CheckPoint(x, y);
    // Drops the top byte, which is not part of the colour.
    color &= 0xFFFFFF;
    std::uint8_t* row = FBits.data() + static_cast<std::size_t>(y) * FRowBytes;
    if (!IsPaletted()) {
        SetRGB24(row, x, color);
    } else {
        // Searches the whole palette on each call; code that sets many paletted pixels does better
        // with SetRowIndices or a TPaletteMatcher.
        SetIndex(row, x, BitsPerPixel(), NearestIndex(FPalette, color));
    }
}

int TBitmap::PixelIndex(int x, int y) const {
    CheckPoint(x, y);
    if (!IsPaletted()) throw std::logic_error("TBitmap::PixelIndex on a 24-bit bitmap");
    return GetIndex(FBits.data() + static_cast<std::size_t>(y) * FRowBytes, x, BitsPerPixel());
}

void TBitmap::SetPixelIndex(int x, int y, int index) {
    CheckPoint(x, y);
    if (!IsPaletted()) throw std::logic_error("TBitmap::SetPixelIndex on a 24-bit bitmap");
    // A bad index is refused here, whereas SetRowIndices masks it to the depth.
    if (index < 0 || static_cast<std::size_t>(index) >= FPalette.size()) {
        throw std::out_of_range("TBitmap::SetPixelIndex: index beyond the palette");
    }
    SetIndex(FBits.data() + static_cast<std::size_t>(y) * FRowBytes, x, BitsPerPixel(), index);
}

// Takes one byte per pixel, FWidth of them, and packs them to the bitmap's depth. Upper bits that
// do not fit are dropped: 0x1F becomes 0x0F at 4 bits.
void TBitmap::SetRowIndices(int y, const std::uint8_t* indices) {
    if (!IsPaletted()) throw std::logic_error("TBitmap::SetRowIndices on a 24-bit bitmap");
    std::uint8_t* row = ScanLine(y);
    const int bits = BitsPerPixel();
    const int top = (1 << bits) - 1;
    if (bits == 8) {
        std::copy_n(indices, FWidth, row);
        return;
    }
    // Clears the row first so that the unused bits after the last pixel end up zero.
    std::fill_n(row, FRowBytes, std::uint8_t(0));
    for (int x = 0; x < FWidth; ++x) SetIndex(row, x, bits, indices[x] & top);
}

void TBitmap::Fill(TColor color) {
    color &= 0xFFFFFF;
    if (Empty()) return;
    if (!IsPaletted()) {
        for (int y = 0; y < FHeight; ++y) {
            std::uint8_t* row = ScanLine(y);
            for (int x = 0; x < FWidth; ++x) SetRGB24(row, x, color);
        }
        return;
    }
    const int bits = BitsPerPixel();
    const int index = NearestIndex(FPalette, color);
    // Repeats the index across a whole byte so the buffer can be filled bytewise: index 7 at 4
    // bits becomes 0x77, and index 1 at 1 bit becomes 0xFF.
    const std::uint8_t pattern = static_cast<std::uint8_t>(bits == 1 ? (index ? 0xFF : 0x00)
                                                           : bits == 4 ? (index << 4) | index
                                                                       : index);
    std::fill(FBits.begin(), FBits.end(), pattern);
    // Keep the unused low bits of each row's last byte zero.
    const int usedBits = static_cast<int>((static_cast<std::size_t>(FWidth) * bits) % 8);
    if (usedBits != 0) {
        // Width 10 at 1 bit uses 2 bits of the last byte, so keep is 0xC0; width 3 at 4 bits uses
        // 4, so keep is 0xF0.
        const std::uint8_t keep = static_cast<std::uint8_t>(0xFF << (8 - usedBits));
        for (int y = 0; y < FHeight; ++y) ScanLine(y)[FRowBytes - 1] &= keep;
    }
}

TColor TBitmap::TransparentColor() const {
    if (FTransparentMode == TTransparentMode::tmFixed) return FTransparentColor;
    // Unless a colour was fixed, the bottom left pixel decides, so drawing over that pixel changes
    // the answer.
    return Empty() ? kWhite : Pixel(0, FHeight - 1);
}

void TBitmap::SetTransparentColor(TColor color) {
    FTransparentColor = color & 0xFFFFFF;
    // Setting a colour also switches the mode; from then on the pixels have no influence.
    FTransparentMode = TTransparentMode::tmFixed;
}

// Changes only exact matches. On a paletted bitmap the palette is edited and the pixel data stays
// untouched, so indices remain as they were and two entries may end up with the same colour.
void TBitmap::ReplaceColor(TColor from, TColor to) {
    from &= 0xFFFFFF;
    to &= 0xFFFFFF;
    if (IsPaletted()) {
        // Exactly the pixels of colour `from` use the entries of that colour.
        for (TColor& entry : FPalette) {
            if (entry == from) entry = to;
        }
        return;
    }
    for (int y = 0; y < FHeight; ++y) {
        std::uint8_t* row = ScanLine(y);
        for (int x = 0; x < FWidth; ++x) {
            if (GetRGB24(row, x) == from) SetRGB24(row, x, to);
        }
    }
}

// Turns the bitmap into a 1-bit mask of the same size: pixels of exactly this colour become white
// (index 1), the others black (index 0).
void TBitmap::Mask(TColor color) {
    color &= 0xFFFFFF;
    TBitmap mask;
    // Set before Allocate, which would otherwise pad an empty palette with black and leave index 1
    // black too.
    mask.FPalette = {kBlack, kWhite};
    mask.Allocate(FWidth, FHeight, TPixelFormat::pf1bit);
    // Allocate filled the mask with white; the loop sets only matching pixels, so it has to start
    // from zero.
    std::fill(mask.FBits.begin(), mask.FBits.end(), std::uint8_t(0));
    const int bits = BitsPerPixel();
    for (int y = 0; y < FHeight; ++y) {
        const std::uint8_t* row = ScanLine(y);
        std::uint8_t* target = mask.ScanLine(y);
        for (int x = 0; x < FWidth; ++x) {
            const TColor pixel = bits == 24 ? GetRGB24(row, x) : FPalette[GetIndex(row, x, bits)];
            if (pixel == color) SetIndex(target, x, 1, 1);
        }
    }
    // Taken over only now, because the loop above reads this bitmap's rows in their old format.
    // Width and height do not change.
    FPixelFormat = mask.FPixelFormat;
    FRowBytes = mask.FRowBytes;
    FBits = std::move(mask.FBits);
    FPalette = std::move(mask.FPalette);
}

// Takes one of three routes: to 24 bits each pixel gets its palette colour, to a deeper palette
// the indices are kept, and to a shallower palette or from 24 bits ConvertToPaletted chooses new
// indices. Asking for the current format does nothing and keeps the palette.
void TBitmap::SetPixelFormat(TPixelFormat format) {
    if (format == FPixelFormat) return;
    if (format == TPixelFormat::pf24bit) {
        TBitmap target(FWidth, FHeight, TPixelFormat::pf24bit);
        for (int y = 0; y < FHeight; ++y) CopyRowRGB(y, target.ScanLine(y));
        // CopyRowRGB writes R, G, B; stored order is B, G, R.
        for (int y = 0; y < FHeight; ++y) {
            std::uint8_t* row = target.ScanLine(y);
            for (int x = 0; x < FWidth; ++x) std::swap(row[3 * x], row[3 * x + 2]);
        }
        FBits = std::move(target.FBits);
        FRowBytes = target.FRowBytes;
        FPalette.clear();
        FPixelFormat = format;
        return;
    }
    // Going deeper loses nothing: each index keeps its value and its colour, and the palette is
    // only extended with black. From 1 to 4 bits, a row of 10 pixels grows from 2 bytes to 5.
    if (IsPaletted() && BitsOf(format) > BitsPerPixel()) {
        const int fromBits = BitsPerPixel();
        const int toBits = BitsOf(format);
        std::vector<std::uint8_t> bits(RowBytesFor(FWidth, toBits) * static_cast<std::size_t>(FHeight), 0);
        const std::size_t rowBytes = RowBytesFor(FWidth, toBits);
        for (int y = 0; y < FHeight; ++y) {
            const std::uint8_t* row = ScanLine(y);
            std::uint8_t* target = bits.data() + static_cast<std::size_t>(y) * rowBytes;
            for (int x = 0; x < FWidth; ++x) SetIndex(target, x, toBits, GetIndex(row, x, fromBits));
        }
        FBits = std::move(bits);
        FRowBytes = rowBytes;
        FPalette.resize(std::size_t(1) << toBits, kBlack);
        FPixelFormat = format;
        return;
    }
    ConvertToPaletted(format);
}

// Reduces the picture to at most 2^bits colours. If its own colours fit, they become the palette
// and no colour changes; otherwise the default palette is used and each pixel takes the nearest
// entry, without dithering.
void TBitmap::ConvertToPaletted(TPixelFormat format) {
    const std::size_t entries = std::size_t(1) << BitsOf(format);
    const int fromBits = BitsPerPixel();
    // Reads through the current palette and format, so it may be used only until the members are
    // replaced at the end.
    auto colorAt = [&](const std::uint8_t* row, int x) {
        return fromBits == 24 ? GetRGB24(row, x) : FPalette[GetIndex(row, x, fromBits)];
    };

    std::vector<TColor> distinct;
    {
        std::unordered_map<TColor, bool> seen;
        // Stops as soon as one colour too many is found: for 1 bit the third distinct colour ends
        // both loops, and the size of 3 then selects the default palette.
        for (int y = 0; y < FHeight && distinct.size() <= entries; ++y) {
            const std::uint8_t* row = ScanLine(y);
            for (int x = 0; x < FWidth && distinct.size() <= entries; ++x) {
                if (seen.emplace(colorAt(row, x), true).second) distinct.push_back(colorAt(row, x));
            }
        }
    }
    std::vector<TColor> palette;
    if (distinct.size() <= entries) {
        palette = distinct;
        // Orders from dark to light, with the colour value settling equal luminance, so the
        // palette does not depend on where the colours occur in the picture. A black and white
        // picture gets black at 0 and white at 1.
        std::stable_sort(palette.begin(), palette.end(), [](TColor a, TColor b) {
            const int la = ColorLuminance(a), lb = ColorLuminance(b);
            return la != lb ? la < lb : a < b;
        });
    } else {
        palette = DefaultPalette(format);
    }
    // Fills up with black when the picture has fewer colours. The matcher prefers the lowest
    // index, so a real black entry wins over this padding.
    palette.resize(entries, kBlack);

    const int toBits = BitsOf(format);
    const std::size_t rowBytes = RowBytesFor(FWidth, toBits);
    std::vector<std::uint8_t> bits(rowBytes * static_cast<std::size_t>(FHeight), 0);
    TPaletteMatcher matcher(palette);
    for (int y = 0; y < FHeight; ++y) {
        const std::uint8_t* row = ScanLine(y);
        std::uint8_t* target = bits.data() + static_cast<std::size_t>(y) * rowBytes;
        for (int x = 0; x < FWidth; ++x) SetIndex(target, x, toBits, matcher.Index(colorAt(row, x)));
    }
    // The matcher still refers to `palette`, which may therefore be moved away only after the last
    // lookup.
    FBits = std::move(bits);
    FRowBytes = rowBytes;
    FPalette = std::move(palette);
    FPixelFormat = format;
}

// The result is an 8-bit bitmap whose palette is a grey ramp, so a pixel's index equals its grey
// level. A white pixel gets index 255, a pure red one (299 * 255 + 500) / 1000 = 76.
void TBitmap::ConvertToGrayscale() {
    const int fromBits = BitsPerPixel();
    const std::size_t rowBytes = RowBytesFor(FWidth, 8);
    std::vector<std::uint8_t> bits(rowBytes * static_cast<std::size_t>(FHeight), 0);
    for (int y = 0; y < FHeight; ++y) {
        const std::uint8_t* row = ScanLine(y);
        std::uint8_t* target = bits.data() + static_cast<std::size_t>(y) * rowBytes;
        for (int x = 0; x < FWidth; ++x) {
            const TColor color = fromBits == 24 ? GetRGB24(row, x) : FPalette[GetIndex(row, x, fromBits)];
            target[x] = static_cast<std::uint8_t>(ColorLuminance(color));
        }
    }
    // Only after the loop, which still needs the old palette to look up colours.
    FPalette.resize(256);
    for (int i = 0; i < 256; ++i) FPalette[i] = MakeColor(i, i, i);
    FBits = std::move(bits);
    FRowBytes = rowBytes;
    FPixelFormat = TPixelFormat::pf8bit;
}

namespace {

// Coverage weights of the source pixels under each target pixel along one axis.
struct TSpan {
    // Index of the first source pixel; Weights[k] belongs to pixel First + k, and the weights add
    // up to 1 apart from rounding.
    int First = 0;
    std::vector<float> Weights;
};

// Splits the source axis evenly among the target pixels; both sizes must be positive. From 3 to 2
// pixels the scale is 1.5: target 0 covers 0 to 1.5 with weights 1 and 0.5, which become 2/3 and
// 1/3, and target 1 mirrors that. When enlarging from 2 to 4, each target pixel lies within a
// single source pixel and copies it.
std::vector<TSpan> AreaSpans(int sourceSize, int targetSize) {
    std::vector<TSpan> spans(static_cast<std::size_t>(targetSize));
    const double scale = static_cast<double>(sourceSize) / targetSize;
    for (int i = 0; i < targetSize; ++i) {
        const double start = i * scale;
        const double end = std::min<double>(sourceSize, (i + 1) * scale);
        const int first = std::min(sourceSize - 1, static_cast<int>(std::floor(start)));
        // A span ending exactly on a pixel border leaves out the next pixel: end 2.0 gives last =
        // 1. The limits keep rounding errors from reaching past the source.
        const int last = std::max(first, std::min(sourceSize - 1, static_cast<int>(std::ceil(end)) - 1));
        TSpan& span = spans[static_cast<std::size_t>(i)];
        span.First = first;
        double total = 0;
        for (int j = first; j <= last; ++j) {
            const double overlap = std::min<double>(j + 1, end) - std::max<double>(j, start);
            span.Weights.push_back(static_cast<float>(std::max(0.0, overlap)));
            total += std::max(0.0, overlap);
        }
        // Should rounding leave no overlap at all, the first pixel alone counts, which avoids a
        // division by zero.
        if (total <= 0) {
            span.Weights.assign(1, 1.0f);
        } else {
            for (float& weight : span.Weights) weight = static_cast<float>(weight / total);
        }
    }
    return spans;
}

}  // namespace

// Returns a scaled copy and leaves this bitmap as it is. smNearest picks whole pixels and keeps
// format and palette; otherwise source pixels are averaged by covered area, which makes new
// colours and so gives 24 bits. The transparency settings carry over in both cases.
TBitmap TBitmap::Stretched(int width, int height, TStretchMode mode) const {
    if (width < 0 || height < 0) throw std::invalid_argument("TBitmap::Stretched: negative size");
    // If either side is zero or there is nothing to scale, the result is 0 x 0, which also keeps
    // AreaSpans from dividing by zero.
    if (width == 0 || height == 0 || Empty()) {
        width = height = 0;
    }
    TBitmap result;
    result.FTransparent = FTransparent;
    result.FTransparentMode = FTransparentMode;
    result.FTransparentColor = FTransparentColor;

    if (mode == TStretchMode::smNearest) {
        // Copied before Allocate so that the indices copied below keep their colours.
        result.FPalette = FPalette;
        result.Allocate(width, height, FPixelFormat);
        if (result.Empty()) return result;
        const int bits = BitsPerPixel();
        std::vector<int> sourceX(static_cast<std::size_t>(width));
        for (int x = 0; x < width; ++x) {
            // Takes the source pixel under the centre of the target pixel: from width 4 to 2, x =
            // 0 gives 4 / 4 = 1 and x = 1 gives 12 / 4 = 3. The result stays below FWidth.
            sourceX[x] = static_cast<int>((static_cast<std::int64_t>(2 * x + 1) * FWidth) / (2 * std::int64_t(width)));
        }
        for (int y = 0; y < height; ++y) {
            const int sy = static_cast<int>((static_cast<std::int64_t>(2 * y + 1) * FHeight) / (2 * std::int64_t(height)));
            const std::uint8_t* row = ScanLine(sy);
            std::uint8_t* target = result.ScanLine(y);
            for (int x = 0; x < width; ++x) {
                if (bits == 24) {
                    std::copy_n(row + 3 * static_cast<std::size_t>(sourceX[x]), 3, target + 3 * static_cast<std::size_t>(x));
                } else {
                    SetIndex(target, x, bits, GetIndex(row, sourceX[x], bits));
                }
            }
        }
        return result;
    }

    result.Allocate(width, height, TPixelFormat::pf24bit);
    if (result.Empty()) return result;
    const std::vector<TSpan> columns = AreaSpans(FWidth, width);
    const std::vector<TSpan> rows = AreaSpans(FHeight, height);
    std::vector<std::uint8_t> sourceRGB(static_cast<std::size_t>(FWidth) * 3);
    std::vector<float> horizontal(static_cast<std::size_t>(width) * 3);
    std::vector<float> sum(static_cast<std::size_t>(width) * 3);
    // Each source row under the target row is first averaged horizontally, then added to `sum`
    // with its vertical weight. Values stay as floats until the row is complete, so rounding
    // happens only once.
    for (int y = 0; y < height; ++y) {
        const TSpan& rowSpan = rows[static_cast<std::size_t>(y)];
        std::fill(sum.begin(), sum.end(), 0.0f);
        for (std::size_t k = 0; k < rowSpan.Weights.size(); ++k) {
            CopyRowRGB(rowSpan.First + static_cast<int>(k), sourceRGB.data());
            for (int x = 0; x < width; ++x) {
                const TSpan& column = columns[static_cast<std::size_t>(x)];
                float r = 0, g = 0, b = 0;
                const std::uint8_t* p = sourceRGB.data() + 3 * static_cast<std::size_t>(column.First);
                for (float weight : column.Weights) {
                    r += weight * p[0];
                    g += weight * p[1];
                    b += weight * p[2];
                    p += 3;
                }
                horizontal[3 * x] = r;
                horizontal[3 * x + 1] = g;
                horizontal[3 * x + 2] = b;
            }
            const float weight = rowSpan.Weights[k];
            for (std::size_t i = 0; i < sum.size(); ++i) sum[i] += weight * horizontal[i];
        }
        std::uint8_t* target = result.ScanLine(y);
        for (int x = 0; x < width; ++x) {
            auto level = [](float v) {
                return static_cast<std::uint8_t>(std::clamp(static_cast<int>(std::lround(v)), 0, 255));
            };
            // `sum` holds red, green, blue, while the bitmap stores blue first, so the outer two
            // change places.
            target[3 * x] = level(sum[3 * x + 2]);
            target[3 * x + 1] = level(sum[3 * x + 1]);
            target[3 * x + 2] = level(sum[3 * x]);
        }
    }
    return result;
}

}  // namespace platform
