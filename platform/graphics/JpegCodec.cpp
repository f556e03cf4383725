/*
 * Converts between JPEG data in memory and TBitmap with libjpeg-turbo. Both directions follow the
 * same course: install the error manager, set the jump target, create the libjpeg object, set its
 * parameters, then move one row at a time. A libjpeg error lands in the setjmp branch, which
 * throws EImageError, and the guards release the library's state while the function unwinds.
 * Colour rows go straight to or from the bitmap's own memory, while CMYK input and paletted output
 * pass through a row buffer.
 */
#include "platform/graphics/JpegCodec.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

#include "platform/graphics/EImageError.h"

namespace platform {

// libjpeg reports errors through a callback that must not return; it jumps back to the
// setjmp of the calling function. Every C++ object of those functions is constructed before
// the setjmp, so the jump skips no destructor.
namespace {

// Progressive files with thousands of scans take very long to decode; real ones have few.
constexpr int kMaxScans = 1000;

// Manager must stay the first member: the callbacks receive a pointer to it and cast that back to
// TJpegError.
struct TJpegError {
    jpeg_error_mgr Manager;
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
};

void OnError(j_common_ptr info) {
    // The text is formatted before the jump, while the error parameters are at hand, and read
    // after it in the setjmp branch.
    auto* error = reinterpret_cast<TJpegError*>(info->err);
    (*info->err->format_message)(info, error->Message);
    std::longjmp(error->Jump, 1);
}

// A file that ends early only draws a warning in libjpeg (and grey rows); here it fails.
void OnMessage(j_common_ptr info, int level) {
    // Negative levels are warnings. Other warnings and trace messages are dropped, so a picture
    // with lesser damage still decodes.
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) OnError(info);
}

void OnProgress(j_common_ptr info) {
    // The cast below is valid only for a decompressor.
    if (!info->is_decompressor) return;
    auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > kMaxScans) {
        auto* error = reinterpret_cast<TJpegError*>(info->err);
        std::snprintf(error->Message, sizeof error->Message, "more than %d progressive scans", kMaxScans);
        std::longjmp(error->Jump, 1);
    }
}

struct TDecompressGuard {
    jpeg_decompress_struct* Info;
    // Set after setjmp and read after a jump back to it; without volatile its value could then be
    // indeterminate.
    volatile bool Created = false;
    ~TDecompressGuard() {
        if (Created) jpeg_destroy_decompress(Info);
    }
};

struct TCompressGuard {
    jpeg_compress_struct* Info;
    // Filled in by jpeg_mem_dest with malloc memory, hence std::free; freeing null does nothing.
    unsigned char* Buffer = nullptr;
    volatile bool Created = false;
    ~TCompressGuard() {
        if (Created) jpeg_destroy_compress(Info);
        std::free(Buffer);
    }
};

}  // namespace

TBitmap DecodeJPEG(std::string_view bytes) {
    TBitmap bitmap;
    std::vector<JSAMPLE> row;
    std::vector<TColor> grey(256);
    for (int i = 0; i < 256; ++i) grey[i] = MakeColor(i, i, i);
    jpeg_decompress_struct info{};
    TJpegError error{};
    jpeg_progress_mgr progress{};
    TDecompressGuard guard{&info};

    // The error manager goes in before jpeg_create_decompress, which can already fail and report
    // through it.
    info.err = jpeg_std_error(&error.Manager);
    error.Manager.error_exit = OnError;
    error.Manager.emit_message = OnMessage;
    if (setjmp(error.Jump)) {
        throw EImageError(std::string("JPEG image is corrupt or truncated (") + error.Message + ")");
    }
    jpeg_create_decompress(&info);
    guard.Created = true;
    progress.progress_monitor = OnProgress;
    // Set only after jpeg_create_decompress, which clears the structure apart from its error
    // manager and client data.
    info.progress = &progress;
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // Checked from the header alone, before any memory for pixels is taken.
    TBitmap::CheckSize(info.image_width, info.image_height, "JPEG image");

    // Chosen after jpeg_read_header, which sets its own default output space. libjpeg turns YCCK
    // into CMYK but neither into RGB, so the loop below does that last step.
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    const bool gray = info.jpeg_color_space == JCS_GRAYSCALE;
    // JCS_EXT_BGR (libjpeg-turbo) decodes straight into the bitmap's blue, green, red rows.
    info.out_color_space = cmyk ? JCS_CMYK : gray ? JCS_GRAYSCALE : JCS_EXT_BGR;
    jpeg_start_decompress(&info);

    const int width = static_cast<int>(info.output_width);
    const int height = static_cast<int>(info.output_height);
    if (gray) {
        bitmap.Assign(TBitmap(width, height, TPixelFormat::pf8bit));
        bitmap.SetPalette(grey);
    } else {
        bitmap.Assign(TBitmap(width, height, TPixelFormat::pf24bit));
    }
    if (cmyk) row.resize(static_cast<std::size_t>(width) * 4);
    // Adobe writes CMYK inverted.
    const bool inverted = info.saw_Adobe_marker;
    while (info.output_scanline < info.output_height) {
        const int y = static_cast<int>(info.output_scanline);
        std::uint8_t* target = bitmap.ScanLine(y);
        JSAMPROW rows[1] = {cmyk ? row.data() : target};
        // If no row arrives, jpeg_finish_decompress reports the missing rows as an error.
        if (jpeg_read_scanlines(&info, rows, 1) != 1) break;
        if (cmyk) {
            for (int x = 0; x < width; ++x) {
                const JSAMPLE* p = row.data() + 4 * static_cast<std::size_t>(x);
                int c = p[0], m = p[1], yl = p[2], k = p[3];
                // After this step 255 means no ink in either variant.
                if (!inverted) {
                    c = 255 - c;
                    m = 255 - m;
                    yl = 255 - yl;
                    k = 255 - k;
                }
                // Each colour is its remaining light scaled by that of black, rounded: 255 with k
                // = 128 gives (32640 + 127) / 255 = 128.
                target[3 * x] = static_cast<std::uint8_t>((yl * k + 127) / 255);
                target[3 * x + 1] = static_cast<std::uint8_t>((m * k + 127) / 255);
                target[3 * x + 2] = static_cast<std::uint8_t>((c * k + 127) / 255);
            }
        }
    }
    jpeg_finish_decompress(&info);
    return bitmap;
}

std::string EncodeJPEG(const TBitmap& bitmap, int quality) {
    if (bitmap.Empty()) throw EImageError("cannot encode an empty bitmap as JPEG");
    std::vector<JSAMPLE> row(static_cast<std::size_t>(bitmap.Width()) * 3);
    std::string result;
    jpeg_compress_struct info{};
    TJpegError error{};
    unsigned long size = 0;
    TCompressGuard guard{&info};

    info.err = jpeg_std_error(&error.Manager);
    error.Manager.error_exit = OnError;
    if (setjmp(error.Jump)) {
        throw EImageError(std::string("JPEG encoding failed (") + error.Message + ")");
    }
    jpeg_create_compress(&info);
    guard.Created = true;
    jpeg_mem_dest(&info, &guard.Buffer, &size);
    info.image_width = static_cast<JDIMENSION>(bitmap.Width());
    info.image_height = static_cast<JDIMENSION>(bitmap.Height());
    info.input_components = 3;
    // CopyRowRGB delivers red first, while stored 24-bit rows have blue first. This must be set
    // before jpeg_set_defaults, which derives the file's colour space from it.
    info.in_color_space = bitmap.IsPaletted() ? JCS_RGB : JCS_EXT_BGR;
    jpeg_set_defaults(&info);
    // Baseline: 8-bit quantisation tables, sequential Huffman coding.
    jpeg_set_quality(&info, std::clamp(quality, 1, 100), TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        const int y = static_cast<int>(info.next_scanline);
        JSAMPROW rows[1] = {row.data()};
        if (bitmap.IsPaletted()) {
            bitmap.CopyRowRGB(y, row.data());
        } else {
            // libjpeg's row type is not const, but the compressor only reads the row.
            rows[0] = const_cast<JSAMPROW>(bitmap.ScanLine(y));
        }
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    // Buffer and size are final only once jpeg_finish_compress has written out the remaining data.
    result.assign(reinterpret_cast<const char*>(guard.Buffer), size);
    return result;
}

}  // namespace platform
