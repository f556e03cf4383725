#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "pdf/core/DrawTypes.h"
#include "pdf/graphics/MetaTypes.h"
#include "pdf/graphics/TMetaBrush.h"
#include "pdf/graphics/TMetaFont.h"
#include "pdf/graphics/TMetaPen.h"
#include "pdf/graphics/TMetaRegion.h"

namespace platform {
class TBitmap;
}

namespace pdf {

// The receiver of a metafile replay: TMetaFileReader makes one call per
// record, in file order. Coordinates are the record's logical units,
// unchanged; the receiver keeps the device-context state (modes, extents,
// origins, transforms, clip, saved states) and maps them itself. The caller
// owns the receiver; the receiver owns nothing the reader passes (bitmaps,
// regions and lists live for the call only).
//
// Colours are 0x00BBGGRR; a colour the record marks invalid (CLR_INVALID)
// arrives negative. Point lists are never empty; transforms and angles are
// finite numbers (records that break these are skipped by the reader).
class IMetaGraphics {
public:
    virtual ~IMetaGraphics() = default;

    // --- State read back by the reader ------------------------------------
    virtual int GetArcDirection() = 0;
    // The current brush, pen and font; the reader changes them in place when
    // a record selects a pen or brush object.
    virtual TMetaBrush& GetBrush() = 0;
    virtual std::uint32_t GetCopyMode() = 0;
    virtual TMetaFont& GetFont() = 0;
    // Tenths of a degree, as SetFontAngle was given it.
    virtual int GetFontAngle() = 0;
    virtual std::uint32_t GetFontMapperFlags() = 0;
    virtual int GetMapMode() = 0;
    virtual TMetaPen& GetPen() = 0;
    virtual int GetPolyFillMode() = 0;
    virtual int GetStretchBltMode() = 0;
    virtual std::uint32_t GetTextAlignmentFlags() = 0;
    virtual TColor GetTextColor() = 0;
    virtual std::uint32_t GetTextFlags() = 0;

    // --- Modes and objects --------------------------------------------------
    virtual void SetArcDirection(int direction) = 0;
    // SetBrush, SetPen and SetFont copy the object's properties.
    virtual void SetBrush(const TMetaBrush& brush) = 0;
    // Raster operation of the next bitmap call.
    virtual void SetCopyMode(std::uint32_t rop) = 0;
    virtual void SetFont(const TMetaFont& font) = 0;
    // Tenths of a degree (the font's escapement).
    virtual void SetFontAngle(int angle) = 0;
    virtual void SetFontMapperFlags(std::uint32_t flags) = 0;
    virtual void SetMapMode(int mode) = 0;
    virtual void SetPen(const TMetaPen& pen) = 0;
    virtual void SetPolyFillMode(int mode) = 0;
    virtual void SetTextAlignmentFlags(std::uint32_t flags) = 0;
    // The fOptions of the next text record (kEto*).
    virtual void SetTextFlags(std::uint32_t flags) = 0;
    virtual void SetStretchBltMode(int mode) = 0;

    // --- Clipping, saved states, mapping ------------------------------------
    // region is nullptr for a record without region data: the clip is reset.
    // Region rectangles are in the metafile's device units.
    virtual void ExtSelectClipRgn(const TMetaRegion* region, int mode) = 0;
    virtual void IntersectClipRect(const TMetaRect& rect) = 0;
    virtual void ModifyWorldTransform(const TMetaXForm& transform, int mode) = 0;
    virtual void OffsetClipRegion(std::int32_t dx, std::int32_t dy) = 0;
    // savedDC: the record's level (negative: relative to the current one).
    virtual void RestoreDC(int savedDC) = 0;
    virtual void SaveDC() = 0;
    virtual void SetBrushOrg(const TMetaPoint& origin) = 0;
    virtual void SetBkMode(int mode) = 0;
    virtual void SetBkColor(TColor color) = 0;
    virtual void SetMetaRgn() = 0;
    virtual void SetPixelColor(const TMetaPoint& point, TColor color) = 0;
    // From the header record: the metafile's bounds (device units) and the
    // target pixels per metafile device pixel in each direction.
    virtual void InitializeView(const TMetaRect& bounds, float scaleX, float scaleY) = 0;
    virtual void SelectClipPath(int mode) = 0;
    virtual void SetTextColor(TColor color) = 0;
    virtual void SetViewportExt(const TMetaSize& extent) = 0;
    virtual void SetViewportOrg(const TMetaPoint& origin) = 0;
    virtual void SetWindowExt(const TMetaSize& extent) = 0;
    virtual void SetWindowOrg(const TMetaPoint& origin) = 0;
    // Denominators are never 0: the reader skips such records.
    virtual void ScaleWindowExt(std::int32_t xNum, std::int32_t xDenom, std::int32_t yNum, std::int32_t yDenom) = 0;
    virtual void SetWorldTransform(const TMetaXForm& transform) = 0;

    // --- Drawing --------------------------------------------------------------
    // Angles in degrees, counter-clockwise.
    virtual void AngleArc(const TMetaPoint& centre, std::uint32_t radius, float startAngle, float sweepAngle) = 0;
    virtual void Arc(const TMetaRect& box, const TMetaPoint& start, const TMetaPoint& end) = 0;
    virtual void ArcTo(const TMetaRect& box, const TMetaPoint& start, const TMetaPoint& end) = 0;
    virtual void BeginPath() = 0;
    virtual void CloseFigure() = 0;
    virtual void Chord(const TMetaRect& box, const TMetaPoint& start, const TMetaPoint& end) = 0;
    // The bitmap at its own pixel size, top-left corner at (x, y); the
    // raster operation is the last SetCopyMode's. A transparent bitmap
    // (TBitmap::Transparent) has its see-through colour marked. The bitmap
    // stays the caller's; the receiver may change it.
    virtual void Draw(std::int32_t x, std::int32_t y, platform::TBitmap& bitmap) = 0;
    virtual void StretchDraw(const TMetaRect& rect, platform::TBitmap& bitmap) = 0;
    virtual void EndPath() = 0;
    virtual void Ellipse(const TMetaRect& box) = 0;
    virtual void FillPath() = 0;
    virtual void StrokePath() = 0;
    virtual void StrokeAndFillPath() = 0;
    virtual void FillRect(const TMetaRect& rect) = 0;
    virtual void FloodFill(const TMetaPoint& start, TColor color, std::uint32_t mode) = 0;
    // mode kGradientFillRectH or kGradientFillRectV.
    virtual void GradientFill(const TMetaRect& rect, TColor startColor, TColor endColor, std::uint32_t mode) = 0;
    virtual void LineTo(std::int32_t x, std::int32_t y) = 0;
    virtual void MoveTo(std::int32_t x, std::int32_t y) = 0;
    virtual void PatBlt(const TMetaRect& rect, std::uint32_t rop) = 0;
    virtual void Pie(const TMetaRect& box, const TMetaPoint& start, const TMetaPoint& end) = 0;
    virtual void PolyBezier(std::span<const TMetaPoint> points) = 0;
    virtual void PolyBezierTo(std::span<const TMetaPoint> points) = 0;
    virtual void Polygon(std::span<const TMetaPoint> points) = 0;
    virtual void PolyLine(std::span<const TMetaPoint> points) = 0;
    virtual void PolyLineTo(std::span<const TMetaPoint> points) = 0;
    // counts: points per polygon, taken in turn from points; their sum never
    // exceeds points.size().
    virtual void PolyPolygon(std::span<const TMetaPoint> points, std::span<const std::int32_t> counts) = 0;
    virtual void Rectangle(const TMetaRect& box) = 0;
    virtual void RoundRect(const TMetaRect& box, const TMetaSize& corner) = 0;
    // One text record: the opaque/clip box, the reference point, the text as
    // UTF-16 units (glyph indices when the text flags include
    // kEtoGlyphIndex) and the advance of every unit in logical units (empty
    // when the record gives none; otherwise exactly text.size() entries).
    virtual void TextRect(const TMetaRect& rect, std::int32_t x, std::int32_t y, std::u16string_view text,
                          std::span<const std::int32_t> spacing) = 0;
};

}  // namespace pdf
