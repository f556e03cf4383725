#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/core/DrawTypes.h"
#include "pdf/graphics/MetaConstants.h"
#include "pdf/graphics/MetaTypes.h"
#include "pdf/graphics/TMetaFont.h"
#include "pdf/graphics/TMetaRegion.h"

namespace platform {
class TBitmap;
}

namespace pdf {

// Writes an enhanced metafile record by record: the header, objects and
// their selection, modes, shapes, paths, text, bitmaps and EOF. The picture
// is Width x Height device pixels of a reference device at PixelsPerInch;
// logical units are device pixels unless the caller writes mapping records.
// What it writes reads back through TMetaFileReader call for call.
//
// Point lists are written in their 16-bit forms when every coordinate fits
// 16 bits (SetSmallPoints(false) keeps them 32-bit). Object handles are
// table indices from 1 up; a deleted handle is used again.
class TMetaFileWriter {
public:
    TMetaFileWriter(int width, int height, int pixelsPerInch = 96);

    // Header fields; by default the bounds cover the picture (0, 0, W - 1,
    // H - 1), the frame is its size in hundredths of a millimetre, and the
    // reference device has exactly PixelsPerInch.
    void SetBounds(const TMetaRect& bounds) { FBounds = bounds; }
    void SetFrame(const TMetaRect& frame) { FFrame = frame; }
    void SetDevice(const TMetaSize& pixels, const TMetaSize& millimetres);
    void SetDescription(std::u16string description) { FDescription = std::move(description); }
    void SetSmallPoints(bool value) { FSmallPoints = value; }

    // --- Objects --------------------------------------------------------------
    std::uint32_t CreatePen(std::uint32_t style, std::int32_t width, TColor color);
    std::uint32_t ExtCreatePen(std::uint32_t style, std::uint32_t width, TColor color,
                               std::uint32_t brushStyle = kBsSolid, std::uint32_t hatch = 0,
                               std::span<const std::uint32_t> styleEntries = {});
    std::uint32_t CreateBrush(std::uint32_t style, TColor color, std::uint32_t hatch = 0);
    // A logical font from the font's Height (or Size, when Height is 0),
    // Width, Escapement, Orientation, Weight, styles, CharSet and Name.
    std::uint32_t CreateFont(const TMetaFont& font);
    void SelectObject(std::uint32_t handle);
    void SelectStockObject(std::uint32_t stock) { SelectObject(stock | kStockObjectFlag); }
    void DeleteObject(std::uint32_t handle);

    // --- Modes ----------------------------------------------------------------
    void SetMapMode(int mode) { Value(kEmrSetMapMode, static_cast<std::uint32_t>(mode)); }
    void SetBkMode(int mode) { Value(kEmrSetBkMode, static_cast<std::uint32_t>(mode)); }
    void SetBkColor(TColor color) { Value(kEmrSetBkColor, static_cast<std::uint32_t>(color)); }
    void SetTextColor(TColor color) { Value(kEmrSetTextColor, static_cast<std::uint32_t>(color)); }
    void SetTextAlign(std::uint32_t flags) { Value(kEmrSetTextAlign, flags); }
    void SetPolyFillMode(int mode) { Value(kEmrSetPolyFillMode, static_cast<std::uint32_t>(mode)); }
    void SetRop2(int mode) { Value(kEmrSetRop2, static_cast<std::uint32_t>(mode)); }
    void SetStretchBltMode(int mode) { Value(kEmrSetStretchBltMode, static_cast<std::uint32_t>(mode)); }
    void SetArcDirection(int direction) { Value(kEmrSetArcDirection, static_cast<std::uint32_t>(direction)); }
    void SetMapperFlags(std::uint32_t flags) { Value(kEmrSetMapperFlags, flags); }

    // --- Mapping, states and clipping ----------------------------------------
    void SetWindowExt(const TMetaSize& extent) { Pair(kEmrSetWindowExtEx, extent.CX, extent.CY); }
    void SetWindowOrg(const TMetaPoint& origin) { Pair(kEmrSetWindowOrgEx, origin.X, origin.Y); }
    void SetViewportExt(const TMetaSize& extent) { Pair(kEmrSetViewportExtEx, extent.CX, extent.CY); }
    void SetViewportOrg(const TMetaPoint& origin) { Pair(kEmrSetViewportOrgEx, origin.X, origin.Y); }
    void SetBrushOrg(const TMetaPoint& origin) { Pair(kEmrSetBrushOrgEx, origin.X, origin.Y); }
    void ScaleWindowExt(std::int32_t xNum, std::int32_t xDenom, std::int32_t yNum, std::int32_t yDenom);
    void SaveDC() { Empty(kEmrSaveDC); }
    void RestoreDC(std::int32_t savedDC = -1) { Value(kEmrRestoreDC, static_cast<std::uint32_t>(savedDC)); }
    void SetWorldTransform(const TMetaXForm& transform);
    void ModifyWorldTransform(const TMetaXForm& transform, int mode);
    void IntersectClipRect(const TMetaRect& rect) { Box(kEmrIntersectClipRect, rect); }
    void ExcludeClipRect(const TMetaRect& rect) { Box(kEmrExcludeClipRect, rect); }
    // nullptr: a record without region data (resets the clip with kRgnCopy).
    void ExtSelectClipRgn(const TMetaRegion* region, int mode);
    void OffsetClipRgn(std::int32_t dx, std::int32_t dy) { Pair(kEmrOffsetClipRgn, dx, dy); }
    void SetMetaRgn() { Empty(kEmrSetMetaRgn); }
    void SelectClipPath(int mode) { Value(kEmrSelectClipPath, static_cast<std::uint32_t>(mode)); }

    // --- Shapes ---------------------------------------------------------------
    void MoveTo(std::int32_t x, std::int32_t y) { Pair(kEmrMoveToEx, x, y); }
    void LineTo(std::int32_t x, std::int32_t y) { Pair(kEmrLineTo, x, y); }
    void Rectangle(const TMetaRect& box) { Box(kEmrRectangle, box); }
    void Ellipse(const TMetaRect& box) { Box(kEmrEllipse, box); }
    void RoundRect(const TMetaRect& box, const TMetaSize& corner);
    void Arc(const TMetaRect& box, const TMetaPoint& start, const TMetaPoint& end) { ArcLike(kEmrArc, box, start, end); }
    void ArcTo(const TMetaRect& box, const TMetaPoint& start, const TMetaPoint& end) {
        ArcLike(kEmrArcTo, box, start, end);
    }
    void Chord(const TMetaRect& box, const TMetaPoint& start, const TMetaPoint& end) {
        ArcLike(kEmrChord, box, start, end);
    }
    void Pie(const TMetaRect& box, const TMetaPoint& start, const TMetaPoint& end) { ArcLike(kEmrPie, box, start, end); }
    void AngleArc(const TMetaPoint& centre, std::uint32_t radius, float startAngle, float sweepAngle);
    void SetPixel(const TMetaPoint& point, TColor color);
    void FloodFill(const TMetaPoint& start, TColor color, std::uint32_t mode);
    void Polygon(std::span<const TMetaPoint> points) { Points(kEmrPolygon, points); }
    void PolyLine(std::span<const TMetaPoint> points) { Points(kEmrPolyline, points); }
    void PolyBezier(std::span<const TMetaPoint> points) { Points(kEmrPolyBezier, points); }
    void PolyBezierTo(std::span<const TMetaPoint> points) { Points(kEmrPolyBezierTo, points); }
    void PolyLineTo(std::span<const TMetaPoint> points) { Points(kEmrPolyLineTo, points); }
    void PolyPolygon(std::span<const TMetaPoint> points, std::span<const std::int32_t> counts) {
        PolyPoints(kEmrPolyPolygon, points, counts);
    }
    void PolyPolyline(std::span<const TMetaPoint> points, std::span<const std::int32_t> counts) {
        PolyPoints(kEmrPolyPolyline, points, counts);
    }

    // --- Paths ----------------------------------------------------------------
    void BeginPath() { Empty(kEmrBeginPath); }
    void EndPath() { Empty(kEmrEndPath); }
    void CloseFigure() { Empty(kEmrCloseFigure); }
    void FillPath() { Box(kEmrFillPath, FBounds); }
    void StrokePath() { Box(kEmrStrokePath, FBounds); }
    void StrokeAndFillPath() { Box(kEmrStrokeAndFillPath, FBounds); }

    // --- Text -----------------------------------------------------------------
    // One text record at the reference point; rect is the opaque or clip
    // box, spacing one advance per unit (empty: none).
    void ExtTextOutW(std::int32_t x, std::int32_t y, std::uint32_t options, const TMetaRect& rect,
                     std::u16string_view text, std::span<const std::int32_t> spacing = {});
    void ExtTextOutA(std::int32_t x, std::int32_t y, std::uint32_t options, const TMetaRect& rect,
                     std::string_view bytes, std::span<const std::int32_t> spacing = {});

    // --- Bitmaps and fills ----------------------------------------------------
    void BitBlt(std::int32_t x, std::int32_t y, const platform::TBitmap& bitmap, std::uint32_t rop = kRopSrcCopy);
    // A pattern operation with the current brush (no source bitmap).
    void PatBlt(const TMetaRect& rect, std::uint32_t rop = kRopPatCopy);
    void StretchBlt(const TMetaRect& dest, const platform::TBitmap& bitmap, std::uint32_t rop = kRopSrcCopy);
    void StretchDIBits(const TMetaRect& dest, const platform::TBitmap& bitmap, std::uint32_t rop = kRopSrcCopy);
    // A bitmap given as its header with colour table and its bits (any
    // depth and compression the format allows), usage 0 (RGB) or 1 (palette).
    void StretchDIBits(const TMetaRect& dest, std::string_view info, std::string_view bits, std::uint32_t usage = 0,
                       std::uint32_t rop = kRopSrcCopy);
    void MaskBlt(std::int32_t x, std::int32_t y, const platform::TBitmap& bitmap, TColor background,
                 std::uint32_t rop = kRopSrcCopy);
    void TransparentBlt(const TMetaRect& dest, const platform::TBitmap& bitmap, TColor transparent);
    // A two-vertex gradient rectangle (mode kGradientFillRectH or V).
    void GradientFill(const TMetaRect& rect, TColor startColor, TColor endColor,
                      std::uint32_t mode = kGradientFillRectH);
    void Comment(std::string_view data);

    // Any record: its type and the bytes after the size field, as given (for
    // records this writer has no operation for).
    void Record(std::uint32_t type, std::string_view payload);

    int RecordCount() const { return FRecords; }
    // Writes EMR_EOF and completes the header; the writer is done afterwards.
    std::string Finish();

private:
    void Value(std::uint32_t type, std::uint32_t value);
    void Pair(std::uint32_t type, std::int32_t a, std::int32_t b);
    void Box(std::uint32_t type, const TMetaRect& box);
    void Empty(std::uint32_t type) { Record(type, {}); }
    void ArcLike(std::uint32_t type, const TMetaRect& box, const TMetaPoint& start, const TMetaPoint& end);
    void Points(std::uint32_t type, std::span<const TMetaPoint> points);
    void PolyPoints(std::uint32_t type, std::span<const TMetaPoint> points, std::span<const std::int32_t> counts);
    bool Small(std::span<const TMetaPoint> points) const;
    std::uint32_t NewHandle();
    void Text(std::uint32_t type, std::int32_t x, std::int32_t y, std::uint32_t options, const TMetaRect& rect,
              std::string_view string, std::size_t units, std::span<const std::int32_t> spacing);
    void Blt(std::uint32_t type, const TMetaRect& dest, const platform::TBitmap* bitmap, std::uint32_t rop,
             TColor background);

    int FWidth;
    int FHeight;
    TMetaRect FBounds;
    TMetaRect FFrame;
    TMetaSize FDevice;
    TMetaSize FMillimetres;
    std::u16string FDescription;
    bool FSmallPoints = true;
    std::string FBody;
    int FRecords = 0;
    std::vector<bool> FHandles{true};  // index 0 is the metafile itself
    bool FFinished = false;
};

}  // namespace pdf
