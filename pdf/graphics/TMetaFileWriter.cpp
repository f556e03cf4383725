/*
 * Builds an enhanced metafile in memory, little-endian, one record per drawing call. A call packs
 * its arguments into a TFields payload, and Record puts type and size in front and appends the
 * result to FBody, so records stand in call order. The create methods also take a slot in FHandles
 * and return its index, which later select and delete records refer to. Finish comes last: it
 * appends the end record, then builds the header from the totals gathered so far and puts it
 * before the body. After that, adding a record throws.
 */
#include "pdf/graphics/TMetaFileWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "pdf/core/EPDFError.h"
#include "pdf/graphics/TEnhMetaHeader.h"
#include "platform/graphics/BmpCodec.h"
#include "platform/graphics/TBitmap.h"
#include "platform/text/Unicode.h"

namespace pdf {

namespace {

// Little-endian field writer of one record's payload.
class TFields {
public:
    // Keeps only the low 16 bits, so a signed 16-bit coordinate can be passed in its two's
    // complement form: -2 becomes 0xFFFE and is stored as FE FF.
    TFields& U16(std::uint32_t v) {
        FBytes += static_cast<char>(v & 0xFF);
        FBytes += static_cast<char>((v >> 8) & 0xFF);
        return *this;
    }
    // Low half first, which makes the four bytes little-endian: 0x12345678 is stored as 78 56 34
    // 12.
    TFields& U32(std::uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
    TFields& I32(std::int32_t v) { return U32(static_cast<std::uint32_t>(v)); }
    TFields& F32(float v) {
        std::uint32_t bits;
        // Copies the bit pattern. A cast to an integer would convert the value instead and turn
        // 1.5 into 1.
        std::memcpy(&bits, &v, sizeof bits);
        return U32(bits);
    }
    TFields& Point(const TMetaPoint& p) { return I32(p.X).I32(p.Y); }
    TFields& Rect(const TMetaRect& r) { return I32(r.Left).I32(r.Top).I32(r.Right).I32(r.Bottom); }
    TFields& XForm(const TMetaXForm& x) { return F32(x.M11).F32(x.M12).F32(x.M21).F32(x.M22).F32(x.Dx).F32(x.Dy); }
    TFields& Bytes(std::string_view b) {
        FBytes += b;
        return *this;
    }
    // Zero bytes up to a multiple of four of the whole record (8 header bytes included).
    TFields& Pad() {
        while (FBytes.size() % 4 != 0) FBytes += '\0';
        return *this;
    }
    std::size_t Size() const { return FBytes.size(); }
    const std::string& Str() const { return FBytes; }

private:
    std::string FBytes;
};

// Smallest box that holds all the points, with its right and bottom edges on the outermost points
// rather than one past them. For curves the control points count too, so the box can be larger
// than the drawn shape. No points give a default rectangle.
TMetaRect BoundsOf(std::span<const TMetaPoint> points) {
    if (points.empty()) return {};
    TMetaRect r{points[0].X, points[0].Y, points[0].X, points[0].Y};
    for (const TMetaPoint& p : points) {
        r.Left = std::min(r.Left, p.X);
        r.Top = std::min(r.Top, p.Y);
        r.Right = std::max(r.Right, p.X);
        r.Bottom = std::max(r.Bottom, p.Y);
    }
    return r;
}

// Sides beyond any page; keeps the header's reference device within 32 bits.
constexpr int kMaxSide = 1 << 20;

// The value passes through unchanged: red sits in the low byte, then green, then blue, the order
// GradientFill also relies on when it splits a colour.
std::uint32_t ColorRef(TColor color) { return static_cast<std::uint32_t>(color); }

// An inch is 2540 hundredths of a millimetre, so 200 pixels at 96 per inch give 5291.67, rounded
// to 5292. The product is formed in double, as an int could overflow for large sides.
std::int32_t HundredthsOfMm(int pixels, int pixelsPerInch) {
    return static_cast<std::int32_t>(std::lround(double(pixels) * 2540.0 / pixelsPerInch));
}

}  // namespace

TMetaFileWriter::TMetaFileWriter(int width, int height, int pixelsPerInch)
    : FWidth(std::clamp(width, 0, kMaxSide)), FHeight(std::clamp(height, 0, kMaxSide)) {
    // Must come before the frame is computed, which divides by this value.
    if (pixelsPerInch <= 0) throw EPDFError("TMetaFileWriter: pixels per inch must be positive");
    // Bounds are inclusive device pixels: a width of 200 gives Right = 199. An empty side stays at
    // 0 instead of becoming -1.
    FBounds = {0, 0, std::max(FWidth - 1, 0), std::max(FHeight - 1, 0)};
    FFrame = {0, 0, HundredthsOfMm(FWidth, pixelsPerInch), HundredthsOfMm(FHeight, pixelsPerInch)};
    // The reference device's resolution, pixels per millimetre, is what the
    // reader scales the frame by: a device of 100 x the picture's pixels over
    // the frame's hundredths of a millimetre (as millimetres) has exactly the
    // picture's resolution, rounding of the frame included.
    if (FFrame.Right > 0 && FFrame.Bottom > 0) {
        // For 200 pixels at 96 per inch the frame is 5292, so the device is 20000 pixels over 5292
        // mm. Scaling the frame's 52.92 mm by 20000 / 5292 gives back exactly 200 pixels.
        FDevice = {FWidth * 100, FHeight * 100};
        FMillimetres = {FFrame.Right, FFrame.Bottom};
    } else {
        // With an empty side the frame cannot supply a divisor, so a device of ten inches (254 mm)
        // is used: 96 pixels per inch become 960 pixels over 254 mm.
        FDevice = {pixelsPerInch * 10, pixelsPerInch * 10};
        FMillimetres = {254, 254};
    }
}

// Replaces the device the constructor derived. The values are read only in Finish, so this may be
// called at any point before it. Frame and bounds keep their values, so a different resolution
// changes the size at which a reader scales the picture.
void TMetaFileWriter::SetDevice(const TMetaSize& pixels, const TMetaSize& millimetres) {
    FDevice = pixels;
    FMillimetres = millimetres;
}

// The one way into FBody, which keeps FRecords in step with the records written. The stored size
// includes the 8 bytes of type and size, since readers add it to a record's start to find the next
// one. Nothing is padded here: the payload has to arrive as a multiple of four bytes, as the
// format requires.
void TMetaFileWriter::Record(std::uint32_t type, std::string_view payload) {
    if (FFinished) throw EPDFError("TMetaFileWriter: the metafile is already finished");
    TFields record;
    record.U32(type).U32(static_cast<std::uint32_t>(8 + payload.size())).Bytes(payload);
    FBody += record.Str();
    ++FRecords;
}

void TMetaFileWriter::Value(std::uint32_t type, std::uint32_t value) { Record(type, TFields().U32(value).Str()); }

void TMetaFileWriter::Pair(std::uint32_t type, std::int32_t a, std::int32_t b) {
    Record(type, TFields().I32(a).I32(b).Str());
}

void TMetaFileWriter::Box(std::uint32_t type, const TMetaRect& box) { Record(type, TFields().Rect(box).Str()); }

// Hands out the lowest free slot. With 1, 2 and 3 in use and 2 deleted, the next two calls return
// 2 and then 4. The search starts at 1 because index 0 stands for the metafile itself. The table
// never shrinks, so its size is the highest number of slots needed at once, which Finish writes
// into the header.
std::uint32_t TMetaFileWriter::NewHandle() {
    for (std::size_t i = 1; i < FHandles.size(); ++i) {
        if (!FHandles[i]) {
            FHandles[i] = true;
            return static_cast<std::uint32_t>(i);
        }
    }
    FHandles.push_back(true);
    return static_cast<std::uint32_t>(FHandles.size() - 1);
}

std::uint32_t TMetaFileWriter::CreatePen(std::uint32_t style, std::int32_t width, TColor color) {
    const std::uint32_t handle = NewHandle();
    // The width is stored as a point whose y part is not used, hence the zero after it.
    Record(kEmrCreatePen, TFields().U32(handle).U32(style).I32(width).I32(0).U32(ColorRef(color)).Str());
    return handle;
}

std::uint32_t TMetaFileWriter::ExtCreatePen(std::uint32_t style, std::uint32_t width, TColor color,
                                            std::uint32_t brushStyle, std::uint32_t hatch,
                                            std::span<const std::uint32_t> styleEntries) {
    // The slot is taken before the record is written, because the record carries its own handle as
    // the first field.
    const std::uint32_t handle = NewHandle();
    TFields f;
    f.U32(handle).U32(0).U32(0).U32(0).U32(0);  // no brush bitmap
    f.U32(style).U32(width).U32(brushStyle).U32(ColorRef(color)).U32(hatch);
    // The dash and gap lengths follow their count directly. An empty span gives a count of 0 and
    // ends the record here.
    f.U32(static_cast<std::uint32_t>(styleEntries.size()));
    for (std::uint32_t e : styleEntries) f.U32(e);
    Record(kEmrExtCreatePen, f.Str());
    return handle;
}

std::uint32_t TMetaFileWriter::CreateBrush(std::uint32_t style, TColor color, std::uint32_t hatch) {
    const std::uint32_t handle = NewHandle();
    Record(kEmrCreateBrushIndirect, TFields().U32(handle).U32(style).U32(ColorRef(color)).U32(hatch).Str());
    return handle;
}

std::uint32_t TMetaFileWriter::CreateFont(const TMetaFont& font) {
    const std::uint32_t handle = NewHandle();
    // An explicit height wins. Otherwise the point size is converted at 96 pixels per inch and
    // negated, because a negative height means character height and a positive one cell height: 12
    // points become -16.
    const std::int32_t height =
        font.Height != 0 ? font.Height
                         : -static_cast<std::int32_t>(std::lround(font.Size * 96.0 / 72.0));
    TFields f;
    f.U32(handle).I32(height).I32(font.Width).I32(font.Escapement).I32(font.Orientation);
    std::int32_t weight = font.Weight;
    // Bold has no flag of its own in the record, only the weight. A bold style therefore raises a
    // lighter weight to 700, while a weight of 600 or more is kept as given.
    if (font.Style.Contains(fsBold) && weight < 600) weight = 700;
    f.I32(weight);
    std::string bytes;
    bytes += static_cast<char>(font.Style.Contains(fsItalic) ? 1 : 0);
    bytes += static_cast<char>(font.Style.Contains(fsUnderline) ? 1 : 0);
    bytes += static_cast<char>(font.Style.Contains(fsStrikeOut) ? 1 : 0);
    bytes += static_cast<char>(font.CharSet);
    bytes += static_cast<char>(font.OutPrecision);
    bytes += static_cast<char>(font.ClipPrecision);
    bytes += static_cast<char>(font.Quality);
    bytes += static_cast<char>(font.PitchAndFamily);
    f.Bytes(bytes);
    // The face name: 32 UTF-16 units, NUL-padded, at most 31 of them used.
    std::u16string face = platform::Utf8ToUtf16(font.Name);
    // Cutting to 31 units leaves at least one zero among the 32 written below, so the name stays
    // terminated however long it is.
    if (face.size() > 31) face.resize(31);
    for (std::size_t i = 0; i < 32; ++i) f.U16(i < face.size() ? face[i] : 0);
    Record(kEmrExtCreateFontIndirectW, f.Str());
    return handle;
}

void TMetaFileWriter::SelectObject(std::uint32_t handle) { Value(kEmrSelectObject, handle); }

// Frees the slot for the next create call, so the caller must not use the handle again. The record
// is written in every case, but index 0 stays reserved, and handles beyond the table, such as
// those of stock objects, have no slot to free.
void TMetaFileWriter::DeleteObject(std::uint32_t handle) {
    Value(kEmrDeleteObject, handle);
    if (handle < FHandles.size() && handle != 0) FHandles[handle] = false;
}

void TMetaFileWriter::ScaleWindowExt(std::int32_t xNum, std::int32_t xDenom, std::int32_t yNum, std::int32_t yDenom) {
    Record(kEmrScaleWindowExtEx, TFields().I32(xNum).I32(xDenom).I32(yNum).I32(yDenom).Str());
}

void TMetaFileWriter::SetWorldTransform(const TMetaXForm& transform) {
    Record(kEmrSetWorldTransform, TFields().XForm(transform).Str());
}

void TMetaFileWriter::ModifyWorldTransform(const TMetaXForm& transform, int mode) {
    Record(kEmrModifyWorldTransform, TFields().XForm(transform).U32(static_cast<std::uint32_t>(mode)).Str());
}

// Without a region only a data size of 0 and the mode are written, which in copy mode removes the
// clipping. Otherwise a 32-byte region header precedes the rectangles of 16 bytes each: two
// rectangles give a data size of 32 + 32 = 64.
void TMetaFileWriter::ExtSelectClipRgn(const TMetaRegion* region, int mode) {
    TFields f;
    if (!region) {
        f.U32(0).U32(static_cast<std::uint32_t>(mode));
        Record(kEmrExtSelectClipRgn, f.Str());
        return;
    }
    const auto count = static_cast<std::uint32_t>(region->Rects.size());
    f.U32(32 + 16 * count).U32(static_cast<std::uint32_t>(mode));
    // Header size, type 1 (a list of rectangles), number of rectangles and their size in bytes,
    // then the region's bounds.
    f.U32(32).U32(1).U32(count).U32(16 * count).Rect(region->Bounds);
    for (const TMetaRect& r : region->Rects) f.Rect(r);
    Record(kEmrExtSelectClipRgn, f.Str());
}

void TMetaFileWriter::RoundRect(const TMetaRect& box, const TMetaSize& corner) {
    Record(kEmrRoundRect, TFields().Rect(box).I32(corner.CX).I32(corner.CY).Str());
}

void TMetaFileWriter::ArcLike(std::uint32_t type, const TMetaRect& box, const TMetaPoint& start,
                              const TMetaPoint& end) {
    Record(type, TFields().Rect(box).Point(start).Point(end).Str());
}

void TMetaFileWriter::AngleArc(const TMetaPoint& centre, std::uint32_t radius, float startAngle, float sweepAngle) {
    Record(kEmrAngleArc, TFields().Point(centre).U32(radius).F32(startAngle).F32(sweepAngle).Str());
}

void TMetaFileWriter::SetPixel(const TMetaPoint& point, TColor color) {
    Record(kEmrSetPixelV, TFields().Point(point).U32(ColorRef(color)).Str());
}

void TMetaFileWriter::FloodFill(const TMetaPoint& start, TColor color, std::uint32_t mode) {
    Record(kEmrExtFloodFill, TFields().Point(start).U32(ColorRef(color)).U32(mode).Str());
}

// Decides the form for a whole record, as one record cannot mix point sizes: a single coordinate
// of 32768 makes every point 32-bit. FSmallPoints switches the short form off altogether.
bool TMetaFileWriter::Small(std::span<const TMetaPoint> points) const {
    if (!FSmallPoints) return false;
    constexpr std::int32_t lo = std::numeric_limits<std::int16_t>::min(), hi = std::numeric_limits<std::int16_t>::max();
    return std::all_of(points.begin(), points.end(),
                       [](const TMetaPoint& p) { return p.X >= lo && p.X <= hi && p.Y >= lo && p.Y <= hi; });
}

void TMetaFileWriter::Points(std::uint32_t type, std::span<const TMetaPoint> points) {
    const bool small = Small(points);
    TFields f;
    // The bounds and the count have the same layout in both forms. Only the points after them
    // differ, 4 or 8 bytes each.
    f.Rect(BoundsOf(points)).U32(static_cast<std::uint32_t>(points.size()));
    for (const TMetaPoint& p : points) {
        if (small) f.U16(static_cast<std::uint16_t>(p.X)).U16(static_cast<std::uint16_t>(p.Y));
        else f.Point(p);
    }
    f.Pad();
    // The 16-bit forms are numbered 83 after the 32-bit ones (EMR_POLYBEZIER 2 -> EMR_POLYBEZIER16 85).
    Record(small ? type + (kEmrPolyBezier16 - kEmrPolyBezier) : type, f.Str());
}

// The counts split one flat list of points into figures: counts 3 and 4 take the first three
// points and then the next four. They must add up to the number of points, which is not checked
// here.
void TMetaFileWriter::PolyPoints(std::uint32_t type, std::span<const TMetaPoint> points,
                                 std::span<const std::int32_t> counts) {
    const bool small = Small(points);
    TFields f;
    f.Rect(BoundsOf(points)).U32(static_cast<std::uint32_t>(counts.size())).U32(static_cast<std::uint32_t>(points.size()));
    for (std::int32_t c : counts) f.I32(c);
    for (const TMetaPoint& p : points) {
        if (small) f.U16(static_cast<std::uint16_t>(p.X)).U16(static_cast<std::uint16_t>(p.Y));
        else f.Point(p);
    }
    std::uint32_t record = type;
    // Every type other than kEmrPolyPolygon is taken as a polyline, so callers may pass only the
    // two poly-poly types.
    if (small) record = type == kEmrPolyPolygon ? kEmrPolyPolygon16 : kEmrPolyPolyline16;
    Record(record, f.Pad().Str());
}

void TMetaFileWriter::Text(std::uint32_t type, std::int32_t x, std::int32_t y, std::uint32_t options,
                           const TMetaRect& rect, std::string_view string, std::size_t units,
                           std::span<const std::int32_t> spacing) {
    // Offsets count from the start of the record: 76 bytes of fixed fields.
    constexpr std::uint32_t kFixed = 76;
    std::string padded(string);
    while (padded.size() % 4 != 0) padded += '\0';
    const auto offString = kFixed;
    // The string is padded first so that the spacing array starts on a multiple of four. Three
    // ANSI characters fill 4 bytes and put the array at 80, while three wide ones take 6, padded
    // to 8, and put it at 84. An offset of 0 says there is no array.
    const std::uint32_t offDx = spacing.empty() ? 0 : kFixed + static_cast<std::uint32_t>(padded.size());
    TFields f;
    f.Rect(rect).U32(2).F32(1.0f).F32(1.0f);  // GM_ADVANCED, no scaling
    // The length is in characters, not bytes, and leaves out the padding.
    f.I32(x).I32(y).U32(static_cast<std::uint32_t>(units)).U32(offString).U32(options).Rect(rect).U32(offDx);
    f.Bytes(padded);
    for (std::int32_t d : spacing) f.I32(d);
    Record(type, f.Str());
}

void TMetaFileWriter::ExtTextOutW(std::int32_t x, std::int32_t y, std::uint32_t options, const TMetaRect& rect,
                                  std::u16string_view text, std::span<const std::int32_t> spacing) {
    // Splits each unit into bytes, low byte first, so the result does not depend on the machine's
    // byte order. Text gets the number of units separately, as the byte string is twice as long.
    std::string units;
    for (char16_t u : text) {
        units += static_cast<char>(u & 0xFF);
        units += static_cast<char>(u >> 8);
    }
    Text(kEmrExtTextOutW, x, y, options, rect, units, text.size(), spacing);
}

void TMetaFileWriter::ExtTextOutA(std::int32_t x, std::int32_t y, std::uint32_t options, const TMetaRect& rect,
                                  std::string_view bytes, std::span<const std::int32_t> spacing) {
    Text(kEmrExtTextOutA, x, y, options, rect, bytes, bytes.size(), spacing);
}

// Shared layout of the bitmap records. The fixed fields come first, then the bitmap's header and
// then its pixels, with offsets counted from the start of the record. A null bitmap leaves all
// four offsets and sizes at 0, which marks an operation without a source.
void TMetaFileWriter::Blt(std::uint32_t type, const TMetaRect& dest, const platform::TBitmap* bitmap,
                          std::uint32_t rop, TColor background) {
    platform::TDIBData dib;
    if (bitmap) dib = platform::EncodeDIB(*bitmap);
    const std::int32_t cx = dest.Right - dest.Left, cy = dest.Bottom - dest.Top;
    // EMR_BITBLT and EMR_MASKBLT: 100 bytes; EMR_STRETCHBLT and EMR_TRANSPARENTBLT add the source size.
    const bool sourceSize = type == kEmrStretchBlt || type == kEmrTransparentBlt;
    // These sizes must match the fields written below, or the offsets point into the wrong bytes.
    // The common part is 100 bytes, a source size adds 8, and the mask fields add 28.
    const std::uint32_t fixed = type == kEmrMaskBlt ? 128 : sourceSize ? 108 : 100;
    const std::uint32_t offBmi = bitmap ? fixed : 0;
    const auto cbBmi = static_cast<std::uint32_t>(dib.Info.size());
    const std::uint32_t offBits = bitmap ? fixed + cbBmi : 0;
    const auto cbBits = static_cast<std::uint32_t>(dib.Bits.size());
    TFields f;
    f.Rect(dest).I32(dest.Left).I32(dest.Top).I32(cx).I32(cy).U32(rop).I32(0).I32(0).XForm(TMetaXForm{});
    f.U32(ColorRef(background)).U32(0).U32(offBmi).U32(cbBmi).U32(offBits).U32(cbBits);
    if (sourceSize) f.I32(bitmap ? bitmap->Width() : 0).I32(bitmap ? bitmap->Height() : 0);
    if (type == kEmrMaskBlt) f.I32(0).I32(0).U32(0).U32(0).U32(0).U32(0).U32(0);  // no mask bitmap
    f.Bytes(dib.Info).Bytes(dib.Bits);
    Record(type, f.Str());
}

void TMetaFileWriter::BitBlt(std::int32_t x, std::int32_t y, const platform::TBitmap& bitmap, std::uint32_t rop) {
    Blt(kEmrBitBlt, {x, y, x + bitmap.Width(), y + bitmap.Height()}, &bitmap, rop, kWhite);
}

// Fills the rectangle without a source, so the raster operation must be one that needs only the
// brush and the destination.
void TMetaFileWriter::PatBlt(const TMetaRect& rect, std::uint32_t rop) { Blt(kEmrBitBlt, rect, nullptr, rop, kWhite); }

void TMetaFileWriter::StretchBlt(const TMetaRect& dest, const platform::TBitmap& bitmap, std::uint32_t rop) {
    Blt(kEmrStretchBlt, dest, &bitmap, rop, kWhite);
}

void TMetaFileWriter::MaskBlt(std::int32_t x, std::int32_t y, const platform::TBitmap& bitmap, TColor background,
                              std::uint32_t rop) {
    Blt(kEmrMaskBlt, {x, y, x + bitmap.Width(), y + bitmap.Height()}, &bitmap, rop, background);
}

void TMetaFileWriter::TransparentBlt(const TMetaRect& dest, const platform::TBitmap& bitmap, TColor transparent) {
    // This record type keeps the transparent colour in the field where the others hold the raster
    // operation.
    Blt(kEmrTransparentBlt, dest, &bitmap, ColorRef(transparent), kWhite);
}

// Encodes the bitmap and passes on its header and pixels. Usage 0 means that a colour table, if
// there is one, holds RGB values.
void TMetaFileWriter::StretchDIBits(const TMetaRect& dest, const platform::TBitmap& bitmap, std::uint32_t rop) {
    const platform::TDIBData dib = platform::EncodeDIB(bitmap);
    StretchDIBits(dest, dib.Info, dib.Bits, 0, rop);
}

void TMetaFileWriter::StretchDIBits(const TMetaRect& dest, std::string_view info, std::string_view bits,
                                    std::uint32_t usage, std::uint32_t rop) {
    constexpr std::uint32_t kFixed = 80;
    std::int32_t width = 0, height = 0;
    // Width and height are the signed fields at bytes 4 and 8 of the bitmap header. A shorter
    // header leaves the source size at 0 by 0.
    if (info.size() >= 12) {
        auto i32 = [&](std::size_t at) {
            std::uint32_t v = 0;
            // Builds the value from its highest byte down. The cast to unsigned keeps a byte such
            // as 0xFF from being sign-extended over the bytes above it.
            for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(info[at + k]);
            return static_cast<std::int32_t>(v);
        };
        width = i32(4);
        // A negative height marks rows stored from the top down, but the record's source size is a
        // plain extent, so the sign is dropped.
        height = std::abs(i32(8));
    }
    TFields f;
    f.Rect(dest).I32(dest.Left).I32(dest.Top).I32(0).I32(0).I32(width).I32(height);
    f.U32(kFixed).U32(static_cast<std::uint32_t>(info.size()));
    // The pixels follow the header directly: a 40-byte header puts them at 80 + 40 = 120.
    f.U32(kFixed + static_cast<std::uint32_t>(info.size())).U32(static_cast<std::uint32_t>(bits.size()));
    f.U32(usage).U32(rop).I32(dest.Right - dest.Left).I32(dest.Bottom - dest.Top);
    f.Bytes(info).Bytes(bits).Pad();
    Record(kEmrStretchDIBits, f.Str());
}

// Writes two corner vertices and a single rectangle that joins them, so the mode must be one of
// the rectangle modes, 0 for horizontal or 1 for vertical.
void TMetaFileWriter::GradientFill(const TMetaRect& rect, TColor startColor, TColor endColor, std::uint32_t mode) {
    TFields f;
    f.Rect(rect).U32(2).U32(1).U32(mode);
    auto vertex = [&](std::int32_t x, std::int32_t y, TColor c) {
        const auto u = static_cast<std::uint32_t>(c);
        // Vertex colours have 16 bits per channel, so each 8-bit channel moves to the high byte:
        // 0xFF becomes 0xFF00. The last value is alpha.
        f.I32(x).I32(y).U16((u & 0xFF) << 8).U16(((u >> 8) & 0xFF) << 8).U16(((u >> 16) & 0xFF) << 8).U16(0);
    };
    vertex(rect.Left, rect.Top, startColor);
    vertex(rect.Right, rect.Bottom, endColor);
    // The mesh entry: indices of the upper-left and lower-right vertex, in the order they were
    // added above.
    f.U32(0).U32(1);
    Record(kEmrGradientFill, f.Str());
}

void TMetaFileWriter::Comment(std::string_view data) {
    TFields f;
    // The stored length is that of the data alone, so a reader can drop the padding. Five bytes
    // give a length of 5 in a record of 8 + 4 + 5 = 17 bytes, padded to 20.
    f.U32(static_cast<std::uint32_t>(data.size())).Bytes(data).Pad();
    Record(kEmrGdiComment, f.Str());
}

std::string TMetaFileWriter::Finish() {
    // Has to come before FFinished is set, since Record refuses anything after that. For the same
    // reason a second call to Finish throws. The record is 20 bytes long, which its last field
    // repeats so that it can be found from the end of the file.
    Record(kEmrEof, TFields().U32(0).U32(16).U32(20).Str());  // no palette; offPalEntries, nSizeLast
    FFinished = true;
    std::string description;
    for (char16_t u : FDescription) {
        description += static_cast<char>(u & 0xFF);
        description += static_cast<char>(u >> 8);
    }
    // The closing zero unit is part of the description and is counted in its length below. Two
    // characters take 4 + 2 = 6 bytes, padded to 8, with a stored length of 3.
    if (!FDescription.empty()) description.append(2, '\0');
    while (description.size() % 4 != 0) description += '\0';
    const std::uint32_t headerSize = TEnhMetaHeader::kSize + static_cast<std::uint32_t>(description.size());
    TFields h;
    h.U32(kEmrHeader).U32(headerSize).Rect(FBounds).Rect(FFrame).U32(kEmfSignature).U32(0x10000);
    // The header does not pass through Record, so its size and its one record are added to the
    // totals here.
    h.U32(static_cast<std::uint32_t>(headerSize + FBody.size())).U32(static_cast<std::uint32_t>(FRecords + 1));
    h.U16(static_cast<std::uint32_t>(FHandles.size())).U16(0);
    h.U32(FDescription.empty() ? 0 : static_cast<std::uint32_t>(FDescription.size() + 1));
    // The description begins right after the fixed fields, so the fields written here must add up
    // to exactly TEnhMetaHeader::kSize.
    h.U32(FDescription.empty() ? 0 : TEnhMetaHeader::kSize).U32(0);
    h.I32(FDevice.CX).I32(FDevice.CY).I32(FMillimetres.CX).I32(FMillimetres.CY);
    h.U32(0).U32(0).U32(0);
    // The device size once more, in micrometres. It is derived from the millimetres so that both
    // fields give the same resolution.
    h.U32(static_cast<std::uint32_t>(FMillimetres.CX) * 1000).U32(static_cast<std::uint32_t>(FMillimetres.CY) * 1000);
    h.Bytes(description);
    return h.Str() + FBody;
}

}  // namespace pdf
