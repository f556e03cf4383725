#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/graphics/IMetaGraphics.h"
#include "pdf/graphics/TMetaDeviceContext.h"

namespace pdf {

class TPDFCanvas;

// The PDF receiver of a metafile replay: keeps what a Windows device context
// would keep (in its reference context and its own fields) and writes the
// equivalent path, clip, text and image operators through the page's canvas.
// It is created inside a saved graphics state whose origin is the top-left of
// the placed picture; logical units are drawn as screen pixels, and all
// scaling between them and the picture box is done with matrices.
//
// Graphics states. Every q the replay writes for longer than one record is
// one of its states: a saved device context (SaveDC), a clip, or the view
// (the window and viewport mapping with the world transform). A change of
// the view replaces the view state when it is the innermost one, and
// otherwise opens a new view state that first undoes the view in force, so
// the view is always the one the reference context holds, in any nesting
// with clips and saved contexts. The replay never closes a state it did not
// open.
class TMetaGraphicsPDF : public IMetaGraphics {
public:
    explicit TMetaGraphicsPDF(TPDFCanvas& canvas);
    ~TMetaGraphicsPDF() override;
    TMetaGraphicsPDF(const TMetaGraphicsPDF&) = delete;
    TMetaGraphicsPDF& operator=(const TMetaGraphicsPDF&) = delete;

    // --- IMetaGraphics ------------------------------------------------------
    int GetArcDirection() override { return FReference.ArcDirection(); }
    TMetaBrush& GetBrush() override { return FBrush; }
    std::uint32_t GetCopyMode() override { return FReference.CopyMode(); }
    TMetaFont& GetFont() override { return FFont; }
    int GetFontAngle() override { return FFontAngle; }
    // 1 when the aspect-ratio filter has a positive width.
    std::uint32_t GetFontMapperFlags() override { return FReference.AspectRatioFilter().CX > 0 ? 1u : 0u; }
    int GetMapMode() override { return FReference.MapMode(); }
    TMetaPen& GetPen() override { return FPen; }
    int GetPolyFillMode() override { return FReference.PolyFillMode(); }
    int GetStretchBltMode() override { return FReference.StretchBltMode(); }
    std::uint32_t GetTextAlignmentFlags() override { return FTextAlignment; }
    TColor GetTextColor() override { return FTextColor; }
    std::uint32_t GetTextFlags() override { return FReference.TextFlags(); }

    void SetArcDirection(int direction) override { FReference.SetArcDirection(direction); }
    void SetBrush(const TMetaBrush& brush) override { FBrush = brush; }
    void SetCopyMode(std::uint32_t) override {}
    void SetFont(const TMetaFont& font) override { FFont = font; }
    void SetFontAngle(int angle) override { FFontAngle = angle; }
    void SetFontMapperFlags(std::uint32_t flags) override { FReference.SetMapperFlags(flags); }
    void SetMapMode(int mode) override;
    void SetPen(const TMetaPen& pen) override { FPen = pen; }
    void SetPolyFillMode(int mode) override { FReference.SetPolyFillMode(mode); }
    void SetTextAlignmentFlags(std::uint32_t flags) override { FTextAlignment = flags; }
    void SetTextFlags(std::uint32_t flags) override { FReference.SetTextFlags(flags); }
    void SetStretchBltMode(int mode) override { FReference.SetStretchBltMode(mode); }

    void ExtSelectClipRgn(const TMetaRegion* region, int mode) override;
    void IntersectClipRect(const TMetaRect& rect) override;
    void ModifyWorldTransform(const TMetaXForm& transform, int mode) override;
    // Raises EPrintError "TMetaGraphicsPDF.OffsetClipRegion not implemented".
    void OffsetClipRegion(std::int32_t dx, std::int32_t dy) override;
    void RestoreDC(int savedDC) override;
    void SaveDC() override;
    void SetBrushOrg(const TMetaPoint& origin) override { FReference.SetBrushOrg(origin); }
    void SetBkMode(int mode) override { FBackgroundMode = mode; }
    void SetBkColor(TColor color) override { FBackgroundColor = color; }
    void SetMetaRgn() override { FReference.SetMetaRgn(); }
    void SetPixelColor(const TMetaPoint& point, TColor color) override;
    void InitializeView(const TMetaRect& bounds, float scaleX, float scaleY) override;
    void SelectClipPath(int mode) override;
    void SetTextColor(TColor color) override { FTextColor = color; }
    void SetViewportExt(const TMetaSize& extent) override;
    void SetViewportOrg(const TMetaPoint& origin) override;
    void SetWindowExt(const TMetaSize& extent) override;
    void SetWindowOrg(const TMetaPoint& origin) override;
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
    void FloodFill(const TMetaPoint& start, TColor color, std::uint32_t mode) override;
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

    // --- The steps -----------------------------------------------------------
    // Unless a path bracket is open with a sub-path begun: a move to the current position.
    void PDFBeginPath();
    // Paints a closed figure by pen and brush, with the reference context's fill rule.
    void FinalizeShape();
    // The origin of rotated text (whole logical units, halves toward zero), A in degrees.
    TMetaPoint AdjustRotatedText(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, int angle) const;
    // Underline and strike-out of the current font, from the text's origin.
    void StylizeText(const TMetaPoint& origin, std::int32_t width);
    // Logical units to points, as screen pixels.
    static double ConvertX(double v);
    static double ConvertY(double v);
    [[noreturn]] static void RaiseNotImplementedException(const std::string& method);

    // The reference context and the current position, for those who look.
    const TMetaDeviceContext& Reference() const { return FReference; }
    const TMetaPoint& MoveToCache() const { return FMoveToCache; }
    int DCIndex() const { return FDCIndex; }
    int ClipCount() const { return FClipCount; }
    bool Clipped() const { return FClipped; }
    float CurrentScaleX() const { return FCurrentScaleX; }
    float CurrentScaleY() const { return FCurrentScaleY; }

private:
    // The view in force: device = S (L - WindowOrg) + ViewportOrg of the
    // world's output, world = s L + d (scale and offset only).
    struct TView {
        double ScaleX = 1, ScaleY = 1;
        double WindowOrgX = 0, WindowOrgY = 0;
        double ViewportOrgX = 0, ViewportOrgY = 0;
        double WorldScaleX = 1, WorldScaleY = 1;
        double WorldDx = 0, WorldDy = 0;
        friend bool operator==(const TView&, const TView&) = default;
    };
    enum class TStateKind { skSavedDC, skClip, skView };
    struct TState {
        TStateKind Kind;
        int Index;         // the canvas's state count inside it
        TView View;        // the view in force inside it
        int ClipCount;     // skSavedDC: the values SaveDC saved
        bool Clipped;
    };

    // The view the reference context and the mapping records ask for.
    TView WantedView() const;
    static bool Usable(const TView& view);
    const TView& ViewInForce() const;
    // Writes what it takes to bring the view in force to the wanted one.
    void ApplyView();
    void WriteView(const TView& view);
    void WriteInverseView(const TView& view);
    void Translate(double x, double y);
    void OpenState(TStateKind kind);
    // Closes states down to the canvas state count (never below the replay's own first).
    void RestoreTo(int index);
    // A change of the reference context that is taken back when the view it asks for cannot be written.
    template <typename F>
    void ChangeView(F&& change);
    // Device units (of the view) to the logical units in force.
    void DeviceToLogical(double dx, double dy, double& lx, double& ly) const;
    void ClipRects(const std::vector<TMetaRect>& rects, bool winding);
    void ResetClips();
    void ResolvePen(TMetaPen& pen) const;
    // Outside a bracket: the pen is clear, and so is the brush or the figure does not fill.
    bool PaintsNothing(bool fills) const;
    struct TOutsidePath;
    void SelectFigurePen(const TMetaPen& pen);
    void SelectFigureBrush(const TMetaBrush& brush);
    // Fills and strokes the pending path by brush and pen, with the fill rule.
    void PaintPath(bool fill, bool stroke);
    void DrawBox(const TMetaRect& box, bool round);

    TPDFCanvas& FPDFCanvas;
    TMetaDeviceContext FReference;
    TMetaPen FPen;
    TMetaBrush FBrush;
    TMetaFont FFont;
    TColor FBackgroundColor = kWhite;
    int FBackgroundMode = 0;
    TColor FTextColor = 0;
    std::uint32_t FTextAlignment = 0;
    int FFontAngle = 0;  // tenths of a degree
    TMetaPoint FMoveToCache;
    TMetaPoint FWindowOrg;
    bool FViewPortAssigned = false;
    bool FWindowExtAssigned = false;
    bool FWindowOrgAssigned = false;
    bool FClipped = false;
    int FClipCount = 0;
    float FCurrentScaleX = 1.0f;
    float FCurrentScaleY = 1.0f;
    float FInitialScaleX = 1.0f;
    float FInitialScaleY = 1.0f;
    int FDCIndex = 0;
    int FBaseIndex = 0;
    std::vector<TState> FStates;
};

}  // namespace pdf
