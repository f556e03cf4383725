/*
 * Builds complete BMP, PNG, GIF and JPEG files in memory and returns each as a byte string. BMP is
 * assembled by hand: the little-endian writers feed the header and table builders, whose joined
 * output goes with the pixel rows into the file wrapper. The other three formats hand raw samples
 * or palette indices to their library and collect what it writes. PNG and GIF failures that are
 * detected become std::runtime_error. Nothing is shared between calls.
 */
#pragma once

// Small picture files made in the test: BMP by hand, PNG with libpng, GIF with giflib,
// greyscale and CMYK JPEG with libjpeg. Header-only: link tellaro_test_image_fixtures.

#include <gif_lib.h>
#include <png.h>
#include <stdio.h>
#include <jpeglib.h>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace testing_support {

// Low byte first, as BMP needs: 0x1234 is appended as 34 12. Bits above the sixteenth are dropped.
inline void PutU16(std::string& out, unsigned value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

inline void PutU32(std::string& out, std::uint32_t value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

// BITMAPINFOHEADER (40 bytes).
inline std::string DibHeader(std::int32_t width, std::int32_t height, int bitCount, std::uint32_t compression = 0,
                             std::uint32_t colorsUsed = 0) {
    std::string out;
    PutU32(out, 40);
    PutU32(out, static_cast<std::uint32_t>(width));
    // The cast keeps the two's complement bits, so a negative height, which marks a top-down
    // bitmap, passes through intact: -2 becomes FE FF FF FF.
    PutU32(out, static_cast<std::uint32_t>(height));
    PutU16(out, 1);
    PutU16(out, static_cast<unsigned>(bitCount));
    PutU32(out, compression);
    PutU32(out, 0);
    PutU32(out, 2835);
    PutU32(out, 2835);
    // Zero stands for the full table of the bit depth, so a shorter table must give its real entry
    // count here.
    PutU32(out, colorsUsed);
    PutU32(out, 0);
    return out;
}

// Colour table entries (B, G, R, 0) from 0x00BBGGRR colours.
inline std::string DibPalette(const std::vector<std::uint32_t>& colors) {
    std::string out;
    for (std::uint32_t c : colors) {
        // The colour holds red in its low byte while the table wants blue first: 0x00112233 is
        // stored as 11 22 33 00.
        out += static_cast<char>((c >> 16) & 0xFF);
        out += static_cast<char>((c >> 8) & 0xFF);
        out += static_cast<char>(c & 0xFF);
        out += '\0';
    }
    return out;
}

// A .bmp file around a DIB header, table and bits (bfOffBits pointing at the bits).
inline std::string BmpFile(const std::string& headerAndTable, const std::string& bits) {
    std::string out = "BM";
    // The file header takes 14 bytes: the signature, the file size, one reserved zero and the
    // offset. A 40-byte header with 8 bytes of bits gives size 62 and offset 54.
    PutU32(out, static_cast<std::uint32_t>(14 + headerAndTable.size() + bits.size()));
    PutU32(out, 0);
    PutU32(out, static_cast<std::uint32_t>(14 + headerAndTable.size()));
    return out + headerAndTable + bits;
}

// png_image formats: PNG_FORMAT_RGB, PNG_FORMAT_RGBA, PNG_FORMAT_GRAY, PNG_FORMAT_LINEAR_Y
// (16-bit grey), PNG_FORMAT_RGBA_COLORMAP (palette with alpha: colormap is RGBA).
inline std::string PngFile(int width, int height, std::uint32_t format, const void* pixels,
                           const void* colormap = nullptr, int colormapEntries = 0) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    image.colormap_entries = static_cast<png_uint_32>(colormapEntries);
    png_alloc_size_t size = 0;
    // With no memory given, libpng only works out the size; the second call then fills a buffer of
    // that size. A row stride of 0 means tightly packed rows, and the 0 before the pixels keeps
    // linear samples at 16 bits.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, colormap)) {
        throw std::runtime_error(std::string("png write: ") + image.message);
    }
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels, 0, colormap)) {
        throw std::runtime_error(std::string("png write: ") + image.message);
    }
    out.resize(size);
    return out;
}

// Output callback for giflib, with UserData being the string passed to EGifOpen. Returning the
// full length reports success; another count would be taken as a failed write.
inline int GifWrite(GifFileType* file, const GifByteType* data, int length) {
    static_cast<std::string*>(file->UserData)->append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
    return length;
}

// A GIF of one image (optionally offset on a larger screen) with a global colour table.
inline std::string GifFile(int screenWidth, int screenHeight, int left, int top, int width, int height,
                           const std::vector<std::uint32_t>& colors, const std::vector<std::uint8_t>& indices,
                           int transparentIndex = -1, bool interlace = false) {
    std::string out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, GifWrite, &error);
    if (!gif) throw std::runtime_error("EGifOpen failed");
    // GIF colour tables hold a power of two entries, so 5 colours get a table of 8 whose last
    // three stay black. The smallest table has 2.
    int mapSize = 2;
    while (mapSize < static_cast<int>(colors.size())) mapSize *= 2;
    std::vector<GifColorType> entries(static_cast<std::size_t>(mapSize), GifColorType{0, 0, 0});
    for (std::size_t i = 0; i < colors.size(); ++i) {
        entries[i] = GifColorType{static_cast<GifByteType>(colors[i] & 0xFF), static_cast<GifByteType>((colors[i] >> 8) & 0xFF),
                                  static_cast<GifByteType>((colors[i] >> 16) & 0xFF)};
    }
    ColorMapObject* map = GifMakeMapObject(mapSize, entries.data());
    // Selects GIF89a, which the transparency extension belongs to. It must precede the screen
    // descriptor, because the signature is written with it.
    EGifSetGifVersion(gif, true);
    bool ok = EGifPutScreenDesc(gif, screenWidth, screenHeight, 8, 0, map) == GIF_OK;
    // A graphics control block applies to the image that follows, so it goes out before the image
    // descriptor. Index 0 is a valid transparent colour; a negative one leaves the block out.
    if (ok && transparentIndex >= 0) {
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSAL_UNSPECIFIED;
        control.TransparentColor = transparentIndex;
        GifByteType extension[4];
        const std::size_t length = EGifGCBToExtension(&control, extension);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) == GIF_OK;
    }
    ok = ok && EGifPutImageDesc(gif, left, top, width, height, interlace, nullptr) == GIF_OK;
    // Interlaced images are written in pass order.
    std::vector<int> rows;
    if (interlace) {
        // giflib does not reorder lines, so the caller must. For a height of 10 the order is 0, 8,
        // 4, 2, 6, 1, 3, 5, 7, 9.
        const int starts[4] = {0, 4, 2, 1}, steps[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int y = starts[pass]; y < height; y += steps[pass]) rows.push_back(y);
    } else {
        for (int y = 0; y < height; ++y) rows.push_back(y);
    }
    for (int y : rows) {
        // EGifPutLine takes a writable row, hence the copy. The indices must cover width * height
        // pixels.
        std::vector<GifPixelType> line(indices.begin() + y * width, indices.begin() + (y + 1) * width);
        ok = ok && EGifPutLine(gif, line.data(), width) == GIF_OK;
    }
    // Closing writes the end of the file into the string and frees the encoder, so it comes before
    // the string is returned and also runs after a failed step. The colour map is freed separately
    // because giflib keeps its own copy.
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    if (!ok) throw std::runtime_error("gif write failed");
    return out;
}

// A baseline JPEG of raw samples: JCS_GRAYSCALE (1 per pixel) or JCS_CMYK (4 per pixel,
// written with the Adobe marker, so readers take them as Adobe's inverted CMYK).
inline std::string JpegFile(int width, int height, J_COLOR_SPACE space, const std::vector<std::uint8_t>& samples,
                            int quality = 90) {
    const int components = space == JCS_CMYK ? 4 : 1;
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the buffer itself and may replace it as it grows, so pointer and size are
    // final only after jpeg_finish_compress. The caller frees it.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = space;
    // The defaults depend on the input colour space, so that is set first; for CMYK they also turn
    // on the Adobe marker. Quality follows because the defaults would reset it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    for (int y = 0; y < height; ++y) {
        JSAMPROW row = const_cast<JSAMPROW>(samples.data() + static_cast<std::size_t>(y) * width * components);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return out;
}

}  // namespace testing_support
