/*
 * Runs the BMP, PNG, JPEG and GIF codecs on small pictures built in memory and checks pixels,
 * pixel formats and error texts. Most files are assembled by fixture helpers from headers,
 * palettes and raw bytes, so each expected pixel can be traced to its input bits; the JPEG tests
 * mainly encode first and decode the result. Failures are expected as EImageError, whose message
 * names the image format. Truncated input is tried for each codec, and the last test damages valid
 * files at random.
 */
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/graphics/BmpCodec.h"
#include "platform/graphics/EImageError.h"
#include "platform/graphics/GifCodec.h"
#include "platform/graphics/ImageFormat.h"
#include "platform/graphics/JpegCodec.h"
#include "platform/graphics/PngCodec.h"
#include "support/ImageFixtures.h"

using namespace platform;
using namespace testing_support;

namespace {

const TColor kRed = MakeColor(255, 0, 0);
const TColor kGreen = MakeColor(0, 255, 0);
const TColor kBlue = MakeColor(0, 0, 255);

// Takes numbers instead of a string literal, because a literal would end at its first zero byte.
std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += static_cast<char>(v);
    return out;
}

// The error of decoding, or "" when it succeeded.
template <typename F>
std::string ErrorOf(F decode) {
    try {
        decode();
    } catch (const EImageError& e) {
        return e.what();
    }
    return "";
}

// A 2 × 2 picture: red, green / blue, white (top row first).
TBitmap Quad() {
    // The fourth pixel is not set and keeps the colour a new bitmap starts with.
    TBitmap bitmap(2, 2);
    bitmap.SetPixel(0, 0, kRed);
    bitmap.SetPixel(1, 0, kGreen);
    bitmap.SetPixel(0, 1, kBlue);
    return bitmap;
}

// The bytes at the very end of a readable page, followed by an unreadable one, so that
// any read past their end faults instead of passing unnoticed.
class TGuardedBytes {
public:
    explicit TGuardedBytes(const std::string& bytes) {
        const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        // Rounds the size up to whole pages and adds one page as the guard. With 4096-byte pages,
        // 40 bytes take 4096 + 4096 = 8192; empty input gets the guard page alone.
        FLength = (bytes.size() + page - 1) / page * page + page;
        void* map = mmap(nullptr, FLength, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        // Nothing is mapped at this point, and the destructor does not run for an object whose
        // constructor threw.
        if (map == MAP_FAILED) throw std::runtime_error("mmap failed");
        FMap = static_cast<char*>(map);
        mprotect(FMap + FLength - page, page, PROT_NONE);
        // The data is pushed up against the guard page, so the byte after the last one is
        // unreadable. In the 40-byte example it starts at 8192 - 4096 - 40 = 4056.
        FData = FMap + FLength - page - bytes.size();
        std::memcpy(FData, bytes.data(), bytes.size());
        FSize = bytes.size();
    }
    ~TGuardedBytes() { munmap(FMap, FLength); }
    // Not copyable, since two objects would unmap the same memory.
    TGuardedBytes(const TGuardedBytes&) = delete;
    TGuardedBytes& operator=(const TGuardedBytes&) = delete;
    // Points into the mapping, so it must not be used after this object is gone.
    std::string_view View() const { return {FData, FSize}; }

private:
    char* FMap = nullptr;
    char* FData = nullptr;
    std::size_t FLength = 0, FSize = 0;
};

// A PNG without the chunks of the given type.
std::string WithoutChunk(std::string png, const char* type) {
    // Chunks start after the 8-byte signature. Each has 12 bytes besides its data: length, type
    // and checksum, 4 bytes each.
    std::size_t at = 8;
    while (at + 12 <= png.size()) {
        // The length is big-endian and counts the data alone. The casts to an unsigned byte stop
        // values above 127 from being sign-extended into the higher bits.
        const std::size_t length = (std::size_t(static_cast<std::uint8_t>(png[at])) << 24) |
                                   (std::size_t(static_cast<std::uint8_t>(png[at + 1])) << 16) |
                                   (std::size_t(static_cast<std::uint8_t>(png[at + 2])) << 8) |
                                   std::size_t(static_cast<std::uint8_t>(png[at + 3]));
        if (png.compare(at + 4, 4, type) == 0) {
            // The position stays put, because the next chunk has just moved into it. Checksums
            // cover single chunks, so the others remain valid.
            png.erase(at, 12 + length);
        } else {
            at += 12 + length;
        }
    }
    return png;
}

void ExpectQuad(const TBitmap& bitmap) {
    // A failed ASSERT leaves this helper but not the calling test; it keeps the pixel reads below
    // inside the bitmap.
    ASSERT_EQ(bitmap.Width(), 2);
    ASSERT_EQ(bitmap.Height(), 2);
    EXPECT_EQ(bitmap.Pixel(0, 0), kRed);
    EXPECT_EQ(bitmap.Pixel(1, 0), kGreen);
    EXPECT_EQ(bitmap.Pixel(0, 1), kBlue);
    EXPECT_EQ(bitmap.Pixel(1, 1), kWhite);
}

}  // namespace

TEST(ImageFormat, RecognisedFromTheBytes) {
    // The smallest recognisable EMF header: record type 1 at the start and the signature at byte
    // 40.
    std::string emf(44, '\0');
    emf[0] = 1;
    emf.replace(40, 4, " EMF");
    struct TCase {
        std::string Bytes;
        TImageFormat Format;
    };
    // The BMP literal ends at its first zero byte when it becomes a string, so that case consists
    // of the two letters alone.
    for (const TCase& c : {TCase{"BM\0\0", TImageFormat::ifBMP}, TCase{"\x89PNG\r\n\x1a\n....", TImageFormat::ifPNG},
                           TCase{"\xFF\xD8\xFF\xE0", TImageFormat::ifJPEG}, TCase{"GIF89a..", TImageFormat::ifGIF},
                           TCase{"GIF87a..", TImageFormat::ifGIF}, TCase{emf, TImageFormat::ifEMF},
                           TCase{"hello", TImageFormat::ifUnknown}, TCase{"", TImageFormat::ifUnknown}}) {
        EXPECT_EQ(DetectImageFormat(c.Bytes), c.Format) << c.Bytes;
    }
    // An EMF is recognised but is not a bitmap, so decoding it gives a message of its own, apart
    // from the one for unknown bytes.
    EXPECT_NE(ErrorOf([&] { DecodeImage(emf); }).find("metafile"), std::string::npos);
    EXPECT_NE(ErrorOf([] { DecodeImage("hello"); }).find("unrecognised"), std::string::npos);
}

TEST(BmpCodec, PalettedDepthsAreKept) {
    // 1 bit, width 10: row = 2 data bytes + 2 padding; bottom-up.
    const std::string header1 = DibHeader(10, 2, 1) + DibPalette({kBlue, kRed});
    // The first four bytes are the bottom row: 0x80 sets pixel 0, and the top two bits of 0x7F are
    // pixels 8 and 9, namely 0 and 1. In the top row, 0x01 sets pixel 7.
    const std::string bits1 = Bytes({0x80, 0x7F, 0, 0, 0x01, 0x00, 0, 0});
    TBitmap mono = DecodeImage(BmpFile(header1, bits1));
    EXPECT_EQ(mono.PixelFormat(), TPixelFormat::pf1bit);
    EXPECT_EQ(mono.Palette()[0], kBlue);
    EXPECT_EQ(mono.Pixel(7, 0), kRed);  // file row 2 is the top
    EXPECT_EQ(mono.Pixel(0, 1), kRed);
    EXPECT_EQ(mono.Pixel(9, 1), kRed);
    EXPECT_EQ(mono.Pixel(8, 1), kBlue);
    // Of 0x7F, only the bits 01 belong to the ten-pixel row; clearing the other six leaves 0x40.
    EXPECT_EQ(mono.ScanLine(1)[1], 0x40);  // padding bits cleared

    // 4 bits with a short colour table, top-down.
    const std::string header4 = DibHeader(3, -1, 4, 0, 3) + DibPalette({kBlack, kRed, kGreen});
    // Each half byte is an index, high half first: 0x12, 0x00 reads 1, 2, 0.
    TBitmap four = DecodeBMP(BmpFile(header4, Bytes({0x12, 0x00, 0, 0})));
    EXPECT_EQ(four.PixelFormat(), TPixelFormat::pf4bit);
    EXPECT_EQ(four.Pixel(0, 0), kRed);
    EXPECT_EQ(four.Pixel(1, 0), kGreen);
    EXPECT_EQ(four.Pixel(2, 0), kBlack);

    const std::string header8 = DibHeader(2, 1, 8, 0, 2) + DibPalette({kGreen, kBlue});
    TBitmap eight = DecodeBMP(BmpFile(header8, Bytes({1, 0, 0, 0})));
    EXPECT_EQ(eight.PixelFormat(), TPixelFormat::pf8bit);
    EXPECT_EQ(eight.Pixel(0, 0), kBlue);
    EXPECT_EQ(eight.Pixel(1, 0), kGreen);
}

TEST(BmpCodec, TrueColourAndBitFieldsBecome24Bits) {
    // 24 bits: B, G, R per pixel, rows padded to 4 bytes, bottom row first.
    const std::string bits24 = Bytes({255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0});
    ExpectQuad(DecodeBMP(BmpFile(DibHeader(2, 2, 24), bits24)));

    // 32 bits, alpha byte ignored.
    const std::string bits32 = Bytes({255, 0, 0, 0, 255, 255, 255, 7, 0, 0, 255, 0, 0, 255, 0, 9});
    ExpectQuad(DecodeBMP(BmpFile(DibHeader(2, 2, 32), bits32)));

    // 16 bits 5-6-5 bit fields.
    std::string masks;
    // The masks follow the header in the order red, green, blue and say which bits of a 16-bit
    // pixel belong to which channel.
    PutU32(masks, 0xF800);
    PutU32(masks, 0x07E0);
    PutU32(masks, 0x001F);
    // Little-endian pixels: 0x001F is blue, 0xFFFF white, 0xF800 red and 0x07E0 green. A full
    // 5-bit or 6-bit channel has to widen to 255, not 248 or 252.
    const std::string bits16 = Bytes({0x1F, 0x00, 0xFF, 0xFF, 0x00, 0xF8, 0xE0, 0x07});
    ExpectQuad(DecodeBMP(BmpFile(DibHeader(2, 2, 16, 3) + masks, bits16)));
}

TEST(BmpCodec, RunLengthEncodings) {
    // RLE8 3 × 2: bottom row "run of 3 × index 1", EOL, top row "absolute 0, 1, 0", EOB.
    const std::string header8 = DibHeader(3, 2, 8, 1, 2) + DibPalette({kRed, kBlue});
    // After the absolute run 0, 1, 0 comes one padding byte, because such runs are filled up to an
    // even length. A decoder that forgot it would read the end marker out of step.
    const std::string rle8 = Bytes({3, 1, 0, 0, 0, 3, 0, 1, 0, 0, 0, 1});
    TBitmap eight = DecodeBMP(BmpFile(header8, rle8));
    EXPECT_EQ(eight.Pixel(0, 1), kBlue);
    EXPECT_EQ(eight.Pixel(2, 1), kBlue);
    EXPECT_EQ(eight.Pixel(0, 0), kRed);
    EXPECT_EQ(eight.Pixel(1, 0), kBlue);

    // RLE4 4 × 1: a run of 4 alternating 1, 2.
    const std::string header4 = DibHeader(4, 1, 4, 2, 3) + DibPalette({kBlack, kRed, kGreen});
    TBitmap four = DecodeBMP(BmpFile(header4, Bytes({4, 0x12, 0, 1})));
    EXPECT_EQ(four.PixelFormat(), TPixelFormat::pf4bit);
    EXPECT_EQ(four.Pixel(0, 0), kRed);
    EXPECT_EQ(four.Pixel(1, 0), kGreen);
    EXPECT_EQ(four.Pixel(2, 0), kRed);

    // The first five bytes end in the 0 of an escape whose second byte is gone.
    EXPECT_NE(ErrorOf([&] { DecodeBMP(BmpFile(header8, rle8.substr(0, 5))); }).find("truncated"), std::string::npos);
}

TEST(BmpCodec, MetafileBitmapWithSeparateBitsAndPaletteIndices) {
    // As an EMF record carries it: header and table in one place, bits in another.
    std::string indices;
    // With palette indices the colour table holds 16-bit numbers instead of 4-byte colours, so two
    // entries take 4 bytes.
    PutU16(indices, 13);  // system palette red
    PutU16(indices, 16);  // system palette blue
    // The top bits of 0x40 are 0 and 1, so the pixels use the first and second table entry in
    // turn.
    TBitmap bitmap = ReadDIB(DibHeader(2, 1, 1) + indices, Bytes({0x40, 0, 0, 0}), TDIBColorUsage::duPaletteIndices);
    EXPECT_EQ(bitmap.Pixel(0, 0), kRed);
    EXPECT_EQ(bitmap.Pixel(1, 0), kBlue);
    // A picture without any pixels is an empty bitmap, not an error.
    EXPECT_TRUE(ReadDIB(DibHeader(0, 0, 24), "").Empty());
}

TEST(BmpCodec, CoreHeaderWithoutPixelOffsetAndItsTruncations) {
    // OS/2 1.x header (12 bytes, 3-byte colour entries), 2 × 2 at 1 bit; the file's pixel
    // offset is left at 0, so the bits are found after the colour table.
    std::string core;
    // The header's own size comes first, then width, height, planes and bit count as 16-bit
    // fields.
    PutU32(core, 12);
    PutU16(core, 2);
    PutU16(core, 2);
    PutU16(core, 1);
    PutU16(core, 1);
    core += Bytes({0xFF, 0, 0, 0, 0, 0xFF});  // blue, red
    // The bottom row 0x40 has the indices 0, 1 (blue, red) and the top row 0x80 has 1, 0 (red,
    // blue).
    std::string file = BmpFile(core, Bytes({0x40, 0, 0, 0, 0x80, 0, 0, 0}));
    // Bytes 10 to 13 of the file header hold the pixel offset.
    for (int i = 10; i < 14; ++i) file[i] = 0;
    // The temporary lives until the end of the full statement, so the view stays valid during
    // decoding.
    const TBitmap bitmap = DecodeBMP(TGuardedBytes(file).View());
    EXPECT_EQ(bitmap.Pixel(0, 0), kRed);
    EXPECT_EQ(bitmap.Pixel(1, 0), kBlue);
    EXPECT_EQ(bitmap.Pixel(0, 1), kBlue);
    EXPECT_EQ(bitmap.Pixel(1, 1), kRed);
    // Starts after the 14-byte file header and the 4-byte header size, then cuts at each later
    // length. Even a file short of its final padding byte is rejected, and the guard page catches
    // a read beyond the cut.
    for (std::size_t cut = 18; cut < file.size(); ++cut) {
        const TGuardedBytes part(file.substr(0, cut));
        EXPECT_NE(ErrorOf([&] { DecodeBMP(part.View()); }).find("BMP image"), std::string::npos) << cut;
    }
}

TEST(BmpCodec, HostileOrTruncatedInputFailsCleanly) {
    // Two rows of 8 bytes, so removing a single byte already makes the file too short.
    const std::string good = BmpFile(DibHeader(2, 2, 24), std::string(16, '\0'));
    struct TCase {
        std::string Bytes;
        std::string Expected;
    };
    // These dimensions would need about 60000 × 60000 × 3 = 10.8 billion bytes. The expected
    // message is about the range, not truncation, so the size is checked before the pixel data.
    std::string bigHeader = DibHeader(60000, 60000, 24);
    for (const TCase& c : {TCase{good.substr(0, good.size() - 1), "truncated"}, TCase{good.substr(0, 20), "truncated"},
                           TCase{BmpFile(bigHeader, ""), "outside the supported range"},
                           TCase{BmpFile(DibHeader(2, 2, 7), std::string(16, '\0')), "bit count"},
                           TCase{BmpFile(DibHeader(2, 2, 8), std::string(16, '\0')), "colour table"},
                           TCase{BmpFile(DibHeader(-2, 2, 24), std::string(16, '\0')), "negative width"}}) {
        const std::string error = ErrorOf([&] { DecodeBMP(c.Bytes); });
        EXPECT_NE(error.find("BMP image"), std::string::npos) << error;
        EXPECT_NE(error.find(c.Expected), std::string::npos) << error;
    }
}

TEST(PngCodec, AnyColourTypeBecomes24BitsOverWhite) {
    const std::uint8_t rgb[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    TBitmap plain = DecodePNG(PngFile(2, 2, PNG_FORMAT_RGB, rgb));
    EXPECT_EQ(plain.PixelFormat(), TPixelFormat::pf24bit);
    ExpectQuad(plain);

    // Opaque, half-transparent and fully transparent black.
    const std::uint8_t rgba[] = {0, 0, 0, 255, 0, 0, 0, 128, 0, 0, 0, 0};
    TBitmap alpha = DecodeImage(PngFile(3, 1, PNG_FORMAT_RGBA, rgba));
    EXPECT_EQ(alpha.Pixel(0, 0), kBlack);
    EXPECT_EQ(alpha.Pixel(1, 0), MakeColor(127, 127, 127));
    EXPECT_EQ(alpha.Pixel(2, 0), kWhite);

    // A palette image with a transparent entry (tRNS).
    const std::uint8_t colormap[] = {0, 0, 255, 255, 9, 9, 9, 0};
    const std::uint8_t indices[] = {0, 1};
    TBitmap paletted = DecodePNG(PngFile(2, 1, PNG_FORMAT_RGBA_COLORMAP, indices, colormap, 2));
    EXPECT_EQ(paletted.PixelFormat(), TPixelFormat::pf24bit);
    EXPECT_EQ(paletted.Pixel(0, 0), kBlue);
    EXPECT_EQ(paletted.Pixel(1, 0), kWhite);

    const std::uint16_t gray16[] = {0, 65535};
    TBitmap deep = DecodePNG(PngFile(2, 1, PNG_FORMAT_LINEAR_Y, gray16));
    EXPECT_EQ(deep.Pixel(0, 0), kBlack);
    EXPECT_EQ(deep.Pixel(1, 0), kWhite);

    // 16-bit samples without gAMA or sRGB chunks are ordinary (sRGB) levels, not linear light:
    // half of 65535 stays mid grey.
    const std::uint16_t levels[] = {0, 32896, 65535};
    // The fixture's linear format brings colour information with it; removing these chunks leaves
    // samples with no stated gamma.
    const std::string plain16 = WithoutChunk(WithoutChunk(PngFile(3, 1, PNG_FORMAT_LINEAR_Y, levels), "gAMA"), "cHRM");
    TBitmap untagged = DecodePNG(plain16);
    EXPECT_EQ(untagged.Pixel(0, 0), kBlack);
    EXPECT_EQ(untagged.Pixel(1, 0), MakeColor(128, 128, 128));
    EXPECT_EQ(untagged.Pixel(2, 0), kWhite);
}

TEST(PngCodec, TruncatedOrCorruptFails) {
    const std::uint8_t rgb[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    const std::string png = PngFile(2, 2, PNG_FORMAT_RGB, rgb);
    // The last cut removes the 12-byte end chunk and 2 bytes of the chunk before it.
    for (std::size_t cut : {std::size_t(10), std::size_t(40), png.size() - 14}) {
        EXPECT_NE(ErrorOf([&] { DecodePNG(png.substr(0, cut)); }).find("PNG image is corrupt or truncated"),
                  std::string::npos)
            << cut;
    }
    std::string badCrc = png;
    // The checksum starts at 8 + 4 + 4 + 13 = 29, after signature, length, type and data, so byte
    // 30 is its second byte.
    badCrc[30] ^= 0x55;  // IHDR's checksum
    EXPECT_NE(ErrorOf([&] { DecodePNG(badCrc); }), "");
}

TEST(JpegCodec, RoundTripAtTheGivenBaselineQuality) {
    // Halves as wide as a colour block, so that chroma subsampling does not blur them.
    TBitmap picture(32, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) picture.SetPixel(x, y, x < 16 ? MakeColor(200, 40, 40) : MakeColor(40, 40, 200));
    // One quality on each side of 50, where the scaling rule changes.
    for (int quality : {76, 30}) {
        const std::string jpeg = EncodeJPEG(picture, quality);
        ASSERT_EQ(DetectImageFormat(jpeg), TImageFormat::ifJPEG);
        // Compressed JPEG data puts a zero after each FF byte, so these marker pairs cannot turn
        // up inside it by chance.
        EXPECT_NE(jpeg.find("\xFF\xC0"), std::string::npos) << "baseline frame";
        EXPECT_EQ(jpeg.find("\xFF\xC2"), std::string::npos) << "no progressive frame";
        // The first luminance quantiser is 16 scaled by the quality (libjpeg's rule).
        const std::size_t dqt = jpeg.find("\xFF\xDB");
        ASSERT_NE(dqt, std::string::npos);
        const int scale = quality < 50 ? 5000 / quality : 200 - 2 * quality;
        // The first table value follows the 2-byte marker, the 2-byte length and one byte of
        // precision and table number. Quality 76 scales by 48 and gives 818 / 100 = 8; quality 30
        // scales by 166 and gives 2706 / 100 = 27.
        EXPECT_EQ(static_cast<std::uint8_t>(jpeg[dqt + 5]), (16 * scale + 50) / 100) << quality;

        TBitmap decoded = DecodeJPEG(jpeg);
        ASSERT_EQ(decoded.Width(), 32);
        ASSERT_EQ(decoded.PixelFormat(), TPixelFormat::pf24bit);
        // Both columns lie well away from the colour edge at 16, and the tolerance allows for
        // lossy coding.
        for (int x : {3, 28}) {
            const TColor expected = picture.Pixel(x, 5), got = decoded.Pixel(x, 5);
            EXPECT_NEAR(ColorRed(got), ColorRed(expected), 12) << quality;
            EXPECT_NEAR(ColorBlue(got), ColorBlue(expected), 12) << quality;
        }
    }
    // Quality is capped to 1..100; paletted bitmaps encode too.
    const std::string best = EncodeJPEG(TBitmap(8, 8, TPixelFormat::pf1bit), 250);
    // Quality 250 acts as 100, where the scale is 0; the quantiser would be 0 and is raised to 1,
    // the smallest value allowed.
    EXPECT_EQ(static_cast<std::uint8_t>(best[best.find("\xFF\xDB") + 5]), 1);
    EXPECT_THROW(EncodeJPEG(TBitmap(), 50), EImageError);
}

TEST(JpegCodec, GreyscaleAndTruncatedFiles) {
    std::vector<std::uint8_t> levels(64, 0);
    // Entries 32 to 63 are the rows 4 to 7, so the top half is black and the bottom half white.
    for (int i = 32; i < 64; ++i) levels[i] = 255;
    TBitmap gray = DecodeImage(JpegFile(8, 8, JCS_GRAYSCALE, levels));
    EXPECT_EQ(gray.PixelFormat(), TPixelFormat::pf8bit);
    EXPECT_LT(ColorRed(gray.Pixel(2, 1)), 16);
    EXPECT_GT(ColorRed(gray.Pixel(2, 6)), 240);

    // Adobe CMYK stores inverted inks: (255, 0, 0, 255) is pure magenta + yellow, i.e. red.
    std::vector<std::uint8_t> inks;
    for (int i = 0; i < 64; ++i) inks.insert(inks.end(), {255, 0, 0, 255});
    TBitmap cmyk = DecodeJPEG(JpegFile(8, 8, JCS_CMYK, inks));
    EXPECT_EQ(cmyk.PixelFormat(), TPixelFormat::pf24bit);
    EXPECT_NEAR(ColorRed(cmyk.Pixel(3, 3)), 255, 3);
    EXPECT_NEAR(ColorGreen(cmyk.Pixel(3, 3)), 0, 3);
    EXPECT_NEAR(ColorBlue(cmyk.Pixel(3, 3)), 0, 3);

    const std::string colour = EncodeJPEG(Quad().Stretched(32, 32), 90);
    for (std::size_t cut : {std::size_t(3), std::size_t(100), colour.size() - 40}) {
        EXPECT_NE(ErrorOf([&] { DecodeJPEG(colour.substr(0, cut)); }).find("JPEG image is corrupt or truncated"),
                  std::string::npos)
            << cut;
    }
}

TEST(GifCodec, PaletteAndTransparencyKept) {
    const std::vector<std::uint32_t> colors = {kRed, kGreen, kBlue};
    // 3 colours fit 4 bits; index 2 is the transparent one and becomes white.
    const std::vector<std::uint8_t> indices = {0, 1, 2, 1, 0, 0};
    // The arguments are the screen size, the image's position and size on it, the colours, the
    // indices and last the transparent index.
    TBitmap gif = DecodeImage(GifFile(3, 2, 0, 0, 3, 2, colors, indices, 2));
    EXPECT_EQ(gif.PixelFormat(), TPixelFormat::pf4bit);
    EXPECT_EQ(gif.Palette()[0], kRed);
    EXPECT_EQ(gif.Palette()[1], kGreen);
    EXPECT_EQ(gif.Pixel(2, 0), kWhite);
    // Entry 3 of the list is the first pixel of the second row. Its index survives unchanged, so
    // the palette was not reordered.
    EXPECT_EQ(gif.PixelIndex(0, 1), 1);

    // Two colours: 1 bit. An image smaller than its screen sits on white.
    TBitmap offset = DecodeGIF(GifFile(4, 3, 1, 1, 2, 1, {kBlack, kBlue}, {1, 0}));
    EXPECT_EQ(offset.Width(), 4);
    EXPECT_EQ(offset.Height(), 3);
    EXPECT_EQ(offset.Pixel(1, 1), kBlue);
    EXPECT_EQ(offset.Pixel(2, 1), kBlack);
    EXPECT_EQ(offset.Pixel(0, 0), kWhite);
    EXPECT_EQ(offset.Pixel(3, 2), kWhite);
}

TEST(GifCodec, InterlacedRowsAndBrokenFiles) {
    std::vector<std::uint8_t> indices(2 * 10);
    // Neighbouring rows differ in colour. Interlacing stores the rows as 0, 8, 4, 2, 6, 1, 3, 5,
    // 7, 9, so a decoder ignoring it would show five red rows followed by five blue ones.
    for (int y = 0; y < 10; ++y) indices[2 * y] = indices[2 * y + 1] = static_cast<std::uint8_t>(y % 2);
    const std::string gif = GifFile(2, 10, 0, 0, 2, 10, {kRed, kBlue}, indices, -1, true);
    TBitmap bitmap = DecodeGIF(gif);
    for (int y = 0; y < 10; ++y) EXPECT_EQ(bitmap.Pixel(1, y), y % 2 ? kBlue : kRed) << y;

    for (std::size_t cut : {std::size_t(5), std::size_t(20), gif.size() - 8}) {
        EXPECT_NE(ErrorOf([&] { DecodeGIF(gif.substr(0, cut)); }).find("GIF image"), std::string::npos) << cut;
    }
    // Keeps the 13 bytes of header and screen description and the two 3-byte colours, then adds
    // the end marker: a well-formed file without an image.
    EXPECT_NE(ErrorOf([&] { DecodeGIF(gif.substr(0, 13 + 6) + ";"); }), "");
}

// Damaged pictures must fail with EImageError, never crash or hang. A fixed seed keeps the
// run repeatable; under a sanitizer build this also catches memory errors.
TEST(ImageCodec, DamagedPicturesNeverCrash) {
    std::vector<std::string> seeds;
    TBitmap picture(9, 7);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) picture.SetPixel(x, y, MakeColor(x * 25, y * 30, 90));
    seeds.push_back(EncodeJPEG(picture, 80));
    std::vector<std::uint8_t> rgba(9 * 7 * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i * 31);
    seeds.push_back(PngFile(9, 7, PNG_FORMAT_RGBA, rgba.data()));
    std::vector<std::uint8_t> indices(9 * 7);
    for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<std::uint8_t>(i % 5);
    seeds.push_back(GifFile(10, 8, 1, 1, 9, 7, {kRed, kGreen, kBlue, kBlack, kWhite}, indices, 3, true));
    // The run-length file from the earlier test, which contains a run, an absolute run and both
    // end markers.
    seeds.push_back(BmpFile(DibHeader(3, 2, 8, 1, 2) + DibPalette({kRed, kBlue}), Bytes({3, 1, 0, 0, 0, 3, 0, 1, 0, 0, 0, 1})));
    // Adds the escape that moves the position, here one pixel on and one row along. After the run
    // of 4 this lands at x = 5, just past the row, and the pixels that follow use indices 3 to 5,
    // which the three-colour table lacks.
    seeds.push_back(BmpFile(DibHeader(5, 3, 4, 2, 3) + DibPalette({kRed, kGreen, kBlue}), Bytes({4, 0x12, 0, 2, 1, 1, 0, 5, 0x12, 0x34, 0x50, 0, 0, 1})));
    seeds.push_back(BmpFile(DibHeader(5, 3, 24), std::string(48, '\x33')));
    seeds.push_back(BmpFile(DibHeader(5, 3, 1) + DibPalette({kRed, kBlue}), std::string(12, '\x55')));

    std::uint32_t state = 12345;
    // The low bits of such a generator repeat after a few steps, the lowest one simply
    // alternating, so they are shifted out before the value is reduced with %.
    auto next = [&] { return state = state * 1664525u + 1013904223u, state >> 8; };
    int decoded = 0, rejected = 0;
    for (int i = 0; i < 1000; ++i) {
        // A copy, so that damage does not pile up in the seeds.
        std::string bytes = seeds[next() % seeds.size()];
        // One to three changes are made. A cut at position 0 leaves nothing to damage, and the
        // check for empty also prevents a remainder by zero.
        for (int k = 1 + static_cast<int>(next() % 3); k > 0 && !bytes.empty(); --k) {
            const std::size_t at = next() % bytes.size();
            // Flips one bit, cuts the file short, writes a random byte, or writes FF bytes, which
            // push length and size fields towards their maximum.
            switch (next() % 4) {
                case 0: bytes[at] = static_cast<char>(bytes[at] ^ (1 << (next() % 8))); break;
                case 1: bytes.resize(at); break;
                case 2: bytes[at] = static_cast<char>(next()); break;
                // At the last byte a single FF is written, so the file keeps its length.
                default: bytes.replace(at, 2, bytes.size() - at >= 2 ? "\xFF\xFF" : "\xFF"); break;
            }
        }
        try {
            TBitmap bitmap = DecodeImage(bytes);
            ++decoded;
        } catch (const EImageError&) {
            // Another exception type would leave the loop and fail the test.
            ++rejected;
        }
    }
    // Both outcomes have to occur, or the damage would be too weak or too strong to exercise the
    // decoders.
    EXPECT_GT(decoded, 0);
    EXPECT_GT(rejected, 0);
}
