/*
 * Writes small bitmaps of four pixel formats to a DIB and to a BMP file and compares what the
 * readers give back, and converts code-page bytes to UTF-8. The two tests share no state.
 */
#include <gtest/gtest.h>

#include "platform/graphics/BmpCodec.h"
#include "platform/graphics/TBitmap.h"
#include "platform/text/MultiByte.h"

using namespace platform;

TEST(DibEncode, EveryPixelFormatReadsBackThroughTheDibReader) {
    for (TPixelFormat format : {TPixelFormat::pf1bit, TPixelFormat::pf4bit, TPixelFormat::pf8bit, TPixelFormat::pf24bit}) {
        // Widths that leave row padding in every format.
        TBitmap bitmap(5, 3, format);
        if (bitmap.IsPaletted()) {
            std::vector<TColor> palette = TBitmap::DefaultPalette(format);
            palette[1] = 0x336699;
            bitmap.SetPalette(palette);
            // Two opposite corners are marked, so a flipped row order would show in the
            // comparison.
            bitmap.SetPixelIndex(4, 0, 1);
            bitmap.SetPixelIndex(0, 2, 1);
        } else {
            bitmap.SetPixel(4, 0, 0x336699);
            bitmap.SetPixel(0, 2, 0x123456);
        }
        const TDIBData dib = EncodeDIB(bitmap);
        // The 40-byte header is followed by 4 bytes per palette colour, so two colours give 48.
        EXPECT_EQ(dib.Info.size(), 40 + 4 * bitmap.Palette().size());
        EXPECT_EQ(dib.Bits.size() % 4, 0u);
        const TBitmap back = ReadDIB(dib.Info, dib.Bits);
        EXPECT_EQ(back.PixelFormat(), format);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) EXPECT_EQ(back.Pixel(x, y), bitmap.Pixel(x, y)) << x << "," << y;
        const TBitmap file = DecodeBMP(EncodeBMP(bitmap));
        EXPECT_EQ(file.Pixel(4, 0), bitmap.Pixel(4, 0));
    }
}

TEST(MultiByte, DoubleByteCodePagesAndBadSequences) {
    EXPECT_EQ(MultiByteToUtf8("a\x82\xA0", 932), "aあ");
    EXPECT_EQ(MultiByteToUtf8("\xC4\xE3", 936), "你");
    EXPECT_EQ(MultiByteToUtf8("Ol\xE1", 1252), "Olá");
    // A lead byte without its trail byte.
    EXPECT_EQ(MultiByteToUtf8("x\x82", 932), "x\xEF\xBF\xBD");
}
