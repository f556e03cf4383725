#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "pdf/graphics/IMetaGraphics.h"
#include "pdf/graphics/TEnhMetaHeader.h"
#include "platform/graphics/TCairoPainter.h"

namespace pdf {

// The metafile receiver that paints into a bitmap: it keeps the state of a
// device context the way the Windows one does (mapping mode, window and
// viewport extents and origins, world transform, clip and meta region, saved
// states, path bracket, current position) and paints each call through the
// cairo painter. The metafile's frame is stretched over the target rectangle
// of the painter's pixels. Text is drawn with the installed faces the font
// catalogue resolves.
//
// Calls that cannot be drawn (a mapping that collapses the plane, a font that
// cannot be loaded) paint nothing; flood fills are not emulated.
class TMetaGraphicsBitmap : public IMetaGraphics {
public:
    TMetaGraphicsBitmap(platform::TCairoPainter& painter, const TEnhMetaHeader& header, const TMetaRect& target);
    ~TMetaGraphicsBitmap() override;

    int GetArcDirection() override { return FState.ArcDirection; }
    TMetaBrush& GetBrush() override { return FState.Brush; }
    std::uint32_t GetCopyMode() override { return FState.CopyMode; }
    TMetaFont& GetFont() override { return FState.Font; }
    int GetFontAngle() override { return FState.FontAngle; }
    std::uint32_t GetFontMapperFlags() override { return FState.MapperFlags; }
    int GetMapMode() override { return FState.MapMode; }
    TMetaPen& GetPen() override { return FState.Pen; }
    int GetPolyFillMode() override { return FState.PolyFillMode; }
    int GetStretchBltMode() override { return FState.StretchBltMode; }
    std::uint32_t GetTextAlignmentFlags() override { return FState.TextAlign; }
    TColor GetTextColor() override { return FState.TextColor; }
    std::uint32_t GetTextFlags() override { return FTextFlags; }

    void SetArcDirection(int direction) override;
    void SetBrush(const TMetaBrush& brush) override { FState.Brush = brush; }
    void SetCopyMode(std::uint32_t rop) override { FState.CopyMode = rop; }
    void SetFont(const TMetaFont& font) override { FState.Font = font; }
    void SetFontAngle(int angle) override { FState.FontAngle = angle; }
    void SetFontMapperFlags(std::uint32_t flags) override { FState.MapperFlags = flags; }
    void SetMapMode(int mode) override;
    void SetPen(const TMetaPen& pen) override { FState.Pen = pen; }
    void SetPolyFillMode(int mode) override;
    void SetTextAlignmentFlags(std::uint32_t flags) override { FState.TextAlign = flags; }
    void SetTextFlags(std::uint32_t flags) override { FTextFlags = flags; }
    void SetStretchBltMode(int mode) override { FState.StretchBltMode = mode; }

    void ExtSelectClipRgn(const TMetaRegion* region, int mode) override;
    void IntersectClipRect(const TMetaRect& rect) override;
    void ModifyWorldTransform(const TMetaXForm& transform, int mode) override;
    void OffsetClipRegion(std::int32_t dx, std::int32_t dy) override;
    void RestoreDC(int savedDC) override;
    void SaveDC() override;
    void SetBrushOrg(const TMetaPoint&) override {}
    void SetBkMode(int mode) override { FState.BkMode = mode; }
    void SetBkColor(TColor color) override { FState.BkColor = color; }
    void SetMetaRgn() override;
    void SetPixelColor(const TMetaPoint& point, TColor color) override;
    void InitializeView(const TMetaRect& bounds, float scaleX, float scaleY) override;
    void SelectClipPath(int mode) override;
    void SetTextColor(TColor color) override { FState.TextColor = color; }
    void SetViewportExt(const TMetaSize& extent) override;
    void SetViewportOrg(const TMetaPoint& origin) override { FState.ViewportOrg = origin; }
    void SetWindowExt(const TMetaSize& extent) override;
    void SetWindowOrg(const TMetaPoint& origin) override { FState.WindowOrg = origin; }
    void ScaleWindowExt(std::int32_t xNum, std::int32_t xDenom, std::int32_t yNum, std::int32_t yDenom) override;
    void SetWorldTransform(const TMetaXForm& transform) override;

    void AngleArc(const TMetaPoint& centre, std::uint32_t radius, float startAngle, float sweepAngle) override;
    void Arc(const TMetaRect& box, const TMetaPoint& start, const TMetaPoint& end) override;
    void ArcTo(const TMetaRect& box, const TMetaPoint& start, const TMetaPoint& end) override;
    void BeginPath() override;
    void CloseFigure() override;
    void Chord(const TMetaRect& box, const TMetaPoint& start, const TMetaPoint& end) override;
    void Draw(std::int32_t x, std::int32_t y, platform::TBitmap& bitmap) override;
    void StretchDraw(const TMetaRect& rect, platform::TBitmap& bitmap) override;
    void EndPath() override;
    void Ellipse(const TMetaRect& box) override;
    void FillPath() override;
    void StrokePath() override;
    void StrokeAndFillPath() override;
    void FillRect(const TMetaRect& rect) override;
    void FloodFill(const TMetaPoint&, TColor, std::uint32_t) override {}
    void GradientFill(const TMetaRect& rect, TColor startColor, TColor endColor, std::uint32_t mode) override;
    void LineTo(std::int32_t x, std::int32_t y) override;
    void MoveTo(std::int32_t x, std::int32_t y) override;
    void PatBlt(const TMetaRect& rect, std::uint32_t rop) override;
    void Pie(const TMetaRect& box, const TMetaPoint& start, const TMetaPoint& end) override;
    void PolyBezier(std::span<const TMetaPoint> points) override;
    void PolyBezierTo(std::span<const TMetaPoint> points) override;
    void Polygon(std::span<const TMetaPoint> points) override;
    void PolyLine(std::span<const TMetaPoint> points) override;
    void PolyLineTo(std::span<const TMetaPoint> points) override;
    void PolyPolygon(std::span<const TMetaPoint> points, std::span<const std::int32_t> counts) override;
    void Rectangle(const TMetaRect& box) override;
    void RoundRect(const TMetaRect& box, const TMetaSize& corner) override;
    void TextRect(const TMetaRect& rect, std::int32_t x, std::int32_t y, std::u16string_view text,
                  std::span<const std::int32_t> spacing) override;

private:
    // What SaveDC keeps.
    struct TState {
        TMetaPen Pen;
        TMetaBrush Brush;
        TMetaFont Font;
        int FontAngle = 0;
        TColor TextColor = kBlack;
        TColor BkColor = kWhite;
        int BkMode = 2;
        std::uint32_t TextAlign = 0;
        int PolyFillMode = 1;
        int ArcDirection = 1;
        int MapMode = 1;
        int StretchBltMode = 1;
        std::uint32_t CopyMode = 0x00CC0020;
        std::uint32_t MapperFlags = 0;
        TMetaPoint WindowOrg;
        TMetaSize WindowExt{1, 1};
        TMetaPoint ViewportOrg;
        TMetaSize ViewportExt{1, 1};
        platform::TPainterMatrix World;
        platform::TCairoPainter::TClip Clip;
        platform::TCairoPainter::TClip MetaClip;
        double CurrentX = 0;
        double CurrentY = 0;
    };

    // Logical units to the painter's pixels: world, page (window to viewport), frame to target.
    platform::TPainterMatrix LogicalToPixels() const;
    platform::TPainterMatrix DeviceToPixels() const;
    // Sets the painter's matrix and clip for a drawing; false when nothing can be drawn.
    bool Prepare();
    // Runs a drawing that builds its own path: inside a path bracket the
    // bracket's path is kept aside meanwhile.
    void Paint(const std::function<void()>& draw);
    // Fills (brush) and strokes (pen) the painter's path, or keeps it inside a bracket.
    void FillAndStroke(bool fill, bool stroke, bool winding);
    void FillWithBrush(const TMetaBrush& brush, bool winding, bool preserve);
    void StrokeWithPen(bool preserve);
    void ArcPath(const TMetaRect& box, const TMetaPoint& start, const TMetaPoint& end, bool moveFirst,
                 double* endX = nullptr, double* endY = nullptr);
    void EllipseSegment(double cx, double cy, double rx, double ry, double t1, double t2, bool moveFirst);
    void Points(std::span<const TMetaPoint> points, bool close);
    // Combines the painter's path with the clip by a region mode.
    void CombineClip(int mode, bool winding);
    bool InPath() const { return FInPath; }

    platform::TCairoPainter& FPainter;
    TEnhMetaHeader FHeader;
    TMetaRect FTarget;
    double FPixelsPerMmX;
    double FPixelsPerMmY;
    double FScaleX = 1;
    double FScaleY = 1;
    TState FState;
    std::vector<TState> FSaved;
    std::uint32_t FTextFlags = 0;
    bool FInPath = false;
    platform::TCairoPainter::TPath FPath;  // the path of the last bracket
};

}  // namespace pdf
