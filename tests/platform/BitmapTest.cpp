/*
 * Builds small bitmaps whose pixels can be worked out by hand and checks TBitmap from two sides:
 * the colours that Pixel reports, and the packed bytes, indices and palettes behind them. SetPixel
 * and Fill take a colour, which indexed formats match to a palette entry, while SetPixelIndex
 * writes the entry number itself. Format conversion, masking and stretching are then judged
 * through the same two views.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/graphics/EImageError.h"
#include "platform/graphics/TBitmap.h"

using namespace platform;

namespace {

const TColor kRed = MakeColor(255, 0, 0);
const TColor kBlue = MakeColor(0, 0, 255);

// A 24-bit bitmap with a different colour in every pixel.
TBitmap Ramp(int width, int height) {
    TBitmap bitmap(width, height);
    // At 20 × 20, the largest size used here, the components peak at 133, 209 and 114. Widths
    // above 37 or heights above 24 would push one past 255.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) bitmap.SetPixel(x, y, MakeColor(x * 7, y * 11, (x + y) * 3));
    return bitmap;
}

}  // namespace

TEST(Bitmap, NewBitmapsAreWhiteWithRowsOfExactLength) {
    struct TCase {
        TPixelFormat Format;
        int Bits;
        int Width;
        std::size_t RowBytes;
    };
    // Rows are rounded up to whole bytes and no further: 10 one-bit pixels take 2 bytes, 3
    // four-bit pixels are 12 bits and take 2, and 3 pixels of 24 bits take 9, without padding to a
    // multiple of four.
    for (const TCase& c : {TCase{TPixelFormat::pf1bit, 1, 10, 2}, TCase{TPixelFormat::pf4bit, 4, 3, 2},
                           TCase{TPixelFormat::pf8bit, 8, 5, 5}, TCase{TPixelFormat::pf24bit, 24, 3, 9}}) {
        TBitmap bitmap(c.Width, 4, c.Format);
        EXPECT_EQ(bitmap.BitsPerPixel(), c.Bits);
        EXPECT_EQ(bitmap.RowBytes(), c.RowBytes) << c.Bits;
        EXPECT_EQ(bitmap.Palette().size(), c.Bits == 24 ? 0u : (1u << c.Bits));
        for (int x = 0; x < c.Width; ++x) EXPECT_EQ(bitmap.Pixel(x, 3), kWhite) << c.Bits;
    }
    // 1-bit: white is index 1 and the unused low bits of each row stay zero.
    TBitmap mono(10, 1, TPixelFormat::pf1bit);
    // Ten white pixels are ten set bits filled from the high end: eight in the first byte, two at
    // the top of the second.
    EXPECT_EQ(mono.ScanLine(0)[0], 0xFF);
    EXPECT_EQ(mono.ScanLine(0)[1], 0xC0);
}

TEST(Bitmap, PixelsPaletteAndScanLines) {
    TBitmap bitmap(3, 2, TPixelFormat::pf24bit);
    bitmap.SetPixel(0, 0, MakeColor(1, 2, 3));
    const std::uint8_t* row = bitmap.ScanLine(0);
    EXPECT_EQ(row[0], 3);  // stored blue, green, red
    EXPECT_EQ(row[2], 1);
    std::uint8_t rgb[9];
    bitmap.CopyRowRGB(0, rgb);
    EXPECT_EQ(rgb[0], 1);
    EXPECT_EQ(rgb[1], 2);
    EXPECT_EQ(rgb[2], 3);
    // The second pixel was never set, so its red is that of the initial white.
    EXPECT_EQ(rgb[3], 255);

    TBitmap paletted(5, 1, TPixelFormat::pf4bit);
    paletted.SetPalette({kBlack, kRed, kBlue});
    // Three colours were given, yet the palette keeps the full 16 entries of a 4-bit format.
    EXPECT_EQ(paletted.Palette().size(), 16u);
    paletted.Fill(kBlack);
    paletted.SetPixelIndex(3, 0, 2);
    EXPECT_EQ(paletted.Pixel(3, 0), kBlue);
    paletted.SetPixel(4, 0, MakeColor(250, 10, 5));  // nearest entry
    EXPECT_EQ(paletted.PixelIndex(4, 0), 1);
    // Two pixels share a byte, the left one in the high half. Pixels 2 and 3 hold 0 and 2, giving
    // 0x02; pixel 4 holds 1 and has the last byte to itself, giving 0x10.
    EXPECT_EQ(paletted.ScanLine(0)[1], 0x02);
    EXPECT_EQ(paletted.ScanLine(0)[2], 0x10);
    EXPECT_THROW(paletted.Pixel(5, 0), std::out_of_range);
    EXPECT_THROW(paletted.SetPixelIndex(0, 0, 16), std::out_of_range);
}

TEST(Bitmap, CopiesAreDeep) {
    TBitmap original = Ramp(4, 4);
    // Setting the colour also switches the mode to tmFixed, and Assign must carry both over.
    original.SetTransparentColor(kRed);
    TBitmap copy;
    copy.Assign(original);
    copy.SetPixel(1, 1, kBlue);
    EXPECT_NE(original.Pixel(1, 1), kBlue);
    EXPECT_EQ(copy.TransparentColor(), kRed);
    EXPECT_EQ(copy.TransparentMode(), TTransparentMode::tmFixed);
}

TEST(Bitmap, PixelFormatConversions) {
    // Two colours to 1 bit: exact palette, dark entry first.
    TBitmap twoColours(9, 2);
    // The rest of the bitmap is still white, so this one pixel makes exactly two colours.
    twoColours.SetPixel(2, 1, kBlack);
    twoColours.SetPixelFormat(TPixelFormat::pf1bit);
    EXPECT_EQ(twoColours.Palette()[0], kBlack);
    EXPECT_EQ(twoColours.Palette()[1], kWhite);
    EXPECT_EQ(twoColours.Pixel(2, 1), kBlack);
    EXPECT_EQ(twoColours.Pixel(3, 1), kWhite);

    // Growing a paletted format keeps the indices; 24 bits keeps the colours.
    TBitmap indexed(3, 1, TPixelFormat::pf4bit);
    indexed.SetPalette({kRed, kBlue, kBlack});
    indexed.SetPixelIndex(0, 0, 1);
    indexed.SetPixelIndex(1, 0, 2);
    indexed.SetPixelIndex(2, 0, 0);
    // Each index moves from half a byte to a whole one, so the row must now read 1, 2, 0.
    indexed.SetPixelFormat(TPixelFormat::pf8bit);
    EXPECT_EQ(indexed.ScanLine(0)[0], 1);
    EXPECT_EQ(indexed.ScanLine(0)[1], 2);
    EXPECT_EQ(indexed.Palette().size(), 256u);
    indexed.SetPixelFormat(TPixelFormat::pf24bit);
    EXPECT_EQ(indexed.Pixel(0, 0), kBlue);
    EXPECT_EQ(indexed.Pixel(2, 0), kRed);

    // More colours than entries: nearest colour of the default palette.
    TBitmap many = Ramp(20, 20);
    // The ramp has 400 distinct colours, too many for 256 entries, so an exact palette is
    // impossible and this near-white has to settle on white.
    many.SetPixel(0, 0, MakeColor(253, 254, 255));
    many.SetPixelFormat(TPixelFormat::pf8bit);
    EXPECT_EQ(many.Pixel(0, 0), kWhite);

    TBitmap gray(2, 1);
    gray.SetPixel(0, 0, MakeColor(255, 0, 0));
    gray.ConvertToGrayscale();
    EXPECT_EQ(gray.PixelFormat(), TPixelFormat::pf8bit);
    EXPECT_EQ(gray.ScanLine(0)[0], 76);  // 0.299 × 255
    EXPECT_EQ(gray.ScanLine(0)[1], 255);
}

TEST(Bitmap, TransparentColourIsBottomLeftUnlessFixed) {
    TBitmap bitmap(3, 3);
    // Row 0 is the top, so (0, 2) is the bottom left corner of a 3 × 3 bitmap.
    bitmap.SetPixel(0, 2, kRed);
    EXPECT_EQ(bitmap.TransparentMode(), TTransparentMode::tmAuto);
    EXPECT_EQ(bitmap.TransparentColor(), kRed);
    bitmap.SetTransparentColor(kBlue);
    EXPECT_EQ(bitmap.TransparentColor(), kBlue);
    // Back in automatic mode the fixed blue no longer counts and the corner pixel decides again.
    bitmap.SetTransparentMode(TTransparentMode::tmAuto);
    EXPECT_EQ(bitmap.TransparentColor(), kRed);
}

TEST(Bitmap, ReplaceColourAndMaskFromWhite) {
    // Runs the same steps on stored colours and on palette indices, which must give identical
    // results.
    for (TPixelFormat format : {TPixelFormat::pf24bit, TPixelFormat::pf8bit}) {
        TBitmap bitmap(10, 2, format);
        bitmap.Fill(kBlue);
        bitmap.SetPixel(0, 1, kRed);
        bitmap.SetPixel(9, 0, kWhite);
        bitmap.ReplaceColor(kRed, kWhite);
        EXPECT_EQ(bitmap.Pixel(0, 1), kWhite);
        EXPECT_EQ(bitmap.Pixel(1, 1), kBlue);

        bitmap.Mask();
        EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::pf1bit);
        EXPECT_EQ(bitmap.Palette()[0], kBlack);
        EXPECT_EQ(bitmap.Palette()[1], kWhite);
        // White becomes index 1 and everything else 0. Pixel 9 of row 0 is the second bit of the
        // second byte, hence 0x40 below; pixel 0 of row 1 is the top bit of the first, hence 0x80.
        EXPECT_EQ(bitmap.PixelIndex(0, 1), 1);
        EXPECT_EQ(bitmap.PixelIndex(9, 0), 1);
        EXPECT_EQ(bitmap.PixelIndex(1, 1), 0);
        EXPECT_EQ(bitmap.ScanLine(0)[0], 0x00);
        EXPECT_EQ(bitmap.ScanLine(0)[1], 0x40);
        EXPECT_EQ(bitmap.ScanLine(1)[0], 0x80);
    }
}

TEST(Bitmap, StretchAveragesOrKeepsTheFormat) {
    // A 4 × 2 picture, left half black, right half white, halved: one grey-free pixel each.
    TBitmap halves(4, 2);
    // Four of the eight pixels turn black, so the mean of the whole picture is 4 × 255 / 8 =
    // 127.5, expected below as 128.
    halves.SetPixel(0, 0, kBlack);
    halves.SetPixel(1, 0, kBlack);
    halves.SetPixel(0, 1, kBlack);
    halves.SetPixel(1, 1, kBlack);
    TBitmap small = halves.Stretched(2, 1);
    EXPECT_EQ(small.Width(), 2);
    EXPECT_EQ(small.Height(), 1);
    EXPECT_EQ(small.Pixel(0, 0), kBlack);
    EXPECT_EQ(small.Pixel(1, 0), kWhite);
    // Down to one pixel: the mean.
    EXPECT_EQ(halves.Stretched(1, 1).Pixel(0, 0), MakeColor(128, 128, 128));
    // Enlarging repeats pixels.
    TBitmap large = halves.Stretched(8, 3);
    EXPECT_EQ(large.Pixel(0, 2), kBlack);
    EXPECT_EQ(large.Pixel(7, 0), kWhite);

    TBitmap mask(10, 10, TPixelFormat::pf1bit);
    mask.SetPixelIndex(0, 0, 0);
    // Nearest mode only picks existing pixels, so one bit is still enough. The default mode can
    // produce colours in between and therefore returns 24 bits even for a mask.
    TBitmap nearest = mask.Stretched(3, 7, TStretchMode::smNearest);
    EXPECT_EQ(nearest.PixelFormat(), TPixelFormat::pf1bit);
    EXPECT_EQ(nearest.Width(), 3);
    EXPECT_EQ(nearest.Height(), 7);
    EXPECT_EQ(mask.Stretched(3, 7).PixelFormat(), TPixelFormat::pf24bit);
    // A zero side gives an empty bitmap and no exception, unlike the negative side tested below.
    EXPECT_TRUE(mask.Stretched(0, 5).Empty());
}

TEST(Bitmap, SizeLimitsAndForeignPixels) {
    EXPECT_THROW(TBitmap(70000, 1), EImageError);
    // At 24 bits this would need 300 million bytes.
    EXPECT_THROW(TBitmap(10000, 10000), EImageError);
    EXPECT_THROW(TBitmap(-1, 1), EImageError);
    EXPECT_TRUE(TBitmap(0, 5).Empty());

    // cairo ARGB32: premultiplied B, G, R, A. Half-transparent black over white is mid grey.
    const std::uint8_t pixels[8] = {0, 0, 0, 128, 0, 0, 255, 255};
    // The row is 8 bytes long. The first pixel adds no colour of its own and lets 255 - 128 = 127
    // of the white through; the second is opaque, so its red arrives unchanged.
    TBitmap bitmap = TBitmap::FromPixels(2, 1, pixels, 8, TPixelLayout::plBGRA32Premultiplied);
    EXPECT_EQ(bitmap.Pixel(0, 0), MakeColor(127, 127, 127));
    EXPECT_EQ(bitmap.Pixel(1, 0), kRed);
}
