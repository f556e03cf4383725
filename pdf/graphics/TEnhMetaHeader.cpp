/*
 * Recognises an enhanced metafile by its first record, copies that record's fields into a plain
 * object and derives sizes and resolution from them. Read relies on IsMetaFile for the checks that
 * make the fixed part readable, then tests for each extension by the record's own size. The
 * derived values are worked out on each call from the public fields.
 */
#include "pdf/graphics/TEnhMetaHeader.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "pdf/graphics/EMetaFileError.h"
#include "pdf/graphics/MetaConstants.h"
#include "pdf/graphics/TEmrRecord.h"
#include "platform/Screen.h"

namespace pdf {

namespace {

// Does no bounds check of its own; IsMetaFile tests the length first, and Read calls it only after
// that test has passed.
std::uint32_t Peek32(std::string_view b, std::size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.data() + at);
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Hundredths of a millimetre (an inclusive frame side) to screen pixels.
int FrameToPixels(std::int32_t from, std::int32_t to) {
    // Subtracted as doubles, because two far-apart 32-bit sides could overflow an integer. There
    // are 2540 hundredths of a millimetre to the inch, so a side of 2540 gives 96 pixels; a
    // backwards frame gives the same size.
    const double hundredths = std::fabs(double(to) - double(from));
    return static_cast<int>(std::lround(hundredths * platform::kScreenPixelsPerInch / 2540.0));
}

}  // namespace

bool TEnhMetaHeader::IsMetaFile(std::string_view b) {
    if (b.size() < kMinimumSize) return false;
    const std::uint32_t size = Peek32(b, 4);
    return Peek32(b, 0) == kEmrHeader && size >= kMinimumSize && size <= b.size() && Peek32(b, 40) == kEmfSignature;
}

TEnhMetaHeader TEnhMetaHeader::Read(std::string_view b) {
    if (!IsMetaFile(b))
        throw EMetaFileError("not an enhanced metafile: the file (" + std::to_string(b.size()) +
                             " bytes) does not start with an EMR_HEADER record of at least 88 bytes and the \" EMF\" "
                             "signature");
    // The view is cut to the header's declared size, not the file's, so bytes of the next record
    // are never taken for an extension. A 100-byte header gets the pixel format fields but leaves
    // the micrometres at 0.
    const TEmrRecord r(b.substr(0, Peek32(b, 4)), 0);
    TEnhMetaHeader h;
    h.Type = r.U32(0);
    h.Size = r.U32(4);
    h.Bounds = r.RectL(8);
    h.Frame = r.RectL(24);
    h.Signature = r.U32(40);
    h.Version = r.U32(44);
    h.Bytes = r.U32(48);
    h.Records = r.U32(52);
    h.Handles = r.U16(56);
    h.Reserved = r.U16(58);
    h.nDescription = r.U32(60);
    h.offDescription = r.U32(64);
    h.nPalEntries = r.U32(68);
    h.Device = r.SizeL(72);
    h.Millimeters = r.SizeL(80);
    if (r.Contains(88, 12)) {
        h.cbPixelFormat = r.U32(88);
        h.offPixelFormat = r.U32(92);
        h.bOpenGL = r.U32(96);
    }
    if (r.Contains(100, 8)) {
        h.MicrometersX = r.U32(100);
        h.MicrometersY = r.U32(104);
    }
    return h;
}

namespace {

double PerMillimetre(std::int32_t pixels, std::int32_t millimetres, std::uint32_t micrometres) {
    // For example, 1920 pixels over 508000 micrometres give about 3.78 pixels per millimetre. Each
    // axis chooses its source on its own, and zero or negative sizes fall through to the next one.
    if (pixels > 0 && micrometres > 0) return double(pixels) * 1000.0 / double(micrometres);
    if (pixels > 0 && millimetres > 0) return double(pixels) / double(millimetres);
    return platform::kScreenPixelsPerInch / 25.4;
}

}  // namespace

double TEnhMetaHeader::PixelsPerMillimetreX() const { return PerMillimetre(Device.CX, Millimeters.CX, MicrometersX); }

double TEnhMetaHeader::PixelsPerMillimetreY() const { return PerMillimetre(Device.CY, Millimeters.CY, MicrometersY); }

int TEnhMetaHeader::PixelWidth() const { return FrameToPixels(Frame.Left, Frame.Right); }

int TEnhMetaHeader::PixelHeight() const { return FrameToPixels(Frame.Top, Frame.Bottom); }

}  // namespace pdf
