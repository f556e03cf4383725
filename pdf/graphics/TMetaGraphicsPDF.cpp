/*
 * Turns metafile drawing calls into PDF page content through a canvas. A reference device context
 * tracks mapping, world transform, fill mode and text settings, while a stack of records mirrors
 * the graphics states opened here for views, clips and saved contexts. Mapping calls change the
 * reference first, then write the resulting view as matrix operators if it differs from the one in
 * force. Figures select pen and brush, build a path in points and paint it at once, except inside
 * a path bracket, where the path stays pending until it is painted, clipped with or discarded.
 * States must be closed innermost first, so each restore goes through the record stack.
 */
#include "pdf/graphics/TMetaGraphicsPDF.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "pdf/core/EPrintError.h"
#include "pdf/core/TPDFSettings.h"
#include "pdf/core/TPDFUtilsUnits.h"
#include "pdf/graphics/MetaConstants.h"
#include "pdf/text/TPDFCanvas.h"
#include "platform/Screen.h"
#include "platform/graphics/GradientPainter.h"
#include "platform/graphics/TBitmap.h"

namespace pdf {

namespace {

// The longest side a gradient strip is painted with: more steps than a
// colour component has values, whatever the size of the box.
constexpr int kGradientSteps = 1024;

// The form the canvas calls for rectangles, ellipses and clips take: a corner and a size. A box
// that comes from Ordered has no negative width or height.
struct TBox {
    double Left, Top, Width, Height;
};

// The box with its corners ordered.
TBox Ordered(const TMetaRect& r) {
    // Metafile boxes may run backwards: Left 50 and Right 10 give a left edge of 10 and a width of
    // 40.
    const double left = std::min<double>(r.Left, r.Right), top = std::min<double>(r.Top, r.Bottom);
    return {left, top, std::fabs(double(r.Width())), std::fabs(double(r.Height()))};
}

// Whole logical units, halves truncated toward zero.
std::int64_t Half(std::int64_t v) { return v / 2; }

// Positions computed from 32-bit coordinates can leave 32 bits: such a
// point is held at the edge of the coordinate range.
std::int32_t Clamp32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}
std::int32_t Clamp32(double v) {
    // A NaN passes through std::clamp unchanged, and converting it to an integer is undefined
    // behaviour, so it becomes 0 first. Both limits are exact as doubles, so the clamped value
    // fits the cast.
    if (!(v == v)) return 0;
    return static_cast<std::int32_t>(std::clamp(v, double(INT32_MIN), double(INT32_MAX)));
}

}  // namespace

// The canvas index at construction is the floor for RestoreTo: states the page had already opened
// by then are not closed from here.
TMetaGraphicsPDF::TMetaGraphicsPDF(TPDFCanvas& canvas)
    : FPDFCanvas(canvas), FBaseIndex(canvas.GraphicsStateIndex()) {}

TMetaGraphicsPDF::~TMetaGraphicsPDF() {
    // A bracket the metafile left open must not silence the page's next commands.
    FPDFCanvas.SetPathOpen(false);
    FPDFCanvas.SetSubPathOpen(false);
    FPDFCanvas.DiscardPendingPath();
    FPDFCanvas.SetGlyphInput(false);
}

// Operations that are not part of a path (fills of boxes, clips) draw at
// once, also while a bracket is open.
struct TMetaGraphicsPDF::TOutsidePath {
    // The guard remembers both flags and closes the bracket for its own lifetime. It has to be
    // declared before the first drawing call of a method, since the canvas calls and the
    // SelectFigure methods look at the open flag. The destructor puts both flags back, so the
    // figure that was being built goes on where it stopped, also when the drawing throws.
    TPDFCanvas& Canvas;
    bool Open;
    bool SubPath;
    explicit TOutsidePath(TPDFCanvas& canvas)
        : Canvas(canvas), Open(canvas.PathOpen()), SubPath(canvas.SubPathOpen()) {
        Canvas.SetPathOpen(false);
    }
    ~TOutsidePath() {
        Canvas.SetPathOpen(Open);
        Canvas.SetSubPathOpen(SubPath);
    }
};

// In PDF content no colour or line width operator may stand between the construction of a path and
// its painting operator, so a pen chosen while a bracket collects its path is left for PaintPath
// to write.
void TMetaGraphicsPDF::SelectFigurePen(const TMetaPen& pen) {
    // Inside a bracket the path is painted with the pen of its painting.
    if (!FPDFCanvas.PathOpen()) FPDFCanvas.SelectPen(pen);
}

void TMetaGraphicsPDF::SelectFigureBrush(const TMetaBrush& brush) {
    if (!FPDFCanvas.PathOpen()) FPDFCanvas.SelectBrush(brush);
}

// Logical units are treated as screen pixels and become points. The scales of the mapping are not
// applied here: they are in the matrix WriteView puts into the content, and applying them here as
// well would scale twice.
double TMetaGraphicsPDF::ConvertX(double v) { return TPDFUtils::PixelsToPoints(v, platform::kScreenPixelsPerInch); }

double TMetaGraphicsPDF::ConvertY(double v) { return TPDFUtils::PixelsToPoints(v, platform::kScreenPixelsPerInch); }

void TMetaGraphicsPDF::RaiseNotImplementedException(const std::string& method) {
    throw EPrintError("TMetaGraphicsPDF." + method + " not implemented");
}

// --- Graphics states ------------------------------------------------------------

const TMetaGraphicsPDF::TView& TMetaGraphicsPDF::ViewInForce() const {
    // With no record on the stack, the view is the identity relative to the matrix InitializeView
    // wrote. The reference into the stack is valid only until the next push or pop, so a caller
    // that opens a state must copy the view first.
    static const TView kIdentity;
    return FStates.empty() ? kIdentity : FStates.back().View;
}

void TMetaGraphicsPDF::OpenState(TStateKind kind) {
    // The record takes the view, clip count and clip flag as they are before the state opens,
    // which is what RestoreDC reads back. Its index is read after the save, so RestoreTo(Index -
    // 1) closes this very state: if the save raises the index from 2 to 3, the record holds 3 and
    // RestoreTo(2) removes both.
    TState state{kind, 0, ViewInForce(), FClipCount, FClipped};
    FPDFCanvas.SaveGraphicsState();
    state.Index = FPDFCanvas.GraphicsStateIndex();
    FStates.push_back(state);
}

void TMetaGraphicsPDF::RestoreTo(int index) {
    // The canvas is unwound first, then the records of states that no longer exist are dropped, so
    // the top record always describes the innermost state opened here that is still in force. An
    // index below the base is raised to it, so a faulty level cannot unwind the page's own states.
    const int floor = std::max(index, FBaseIndex);
    while (FPDFCanvas.GraphicsStateIndex() > floor) FPDFCanvas.RestoreGraphicsState();
    while (!FStates.empty() && FStates.back().Index > FPDFCanvas.GraphicsStateIndex()) FStates.pop_back();
}

// --- The view ---------------------------------------------------------------------

TMetaGraphicsPDF::TView TMetaGraphicsPDF::WantedView() const {
    TView view;
    // Extents scale only once both were given (a lone one would scale by it).
    if (FWindowExtAssigned && FViewPortAssigned) {
        // A window extent of 1000 against a viewport extent of 500 gives a scale of 0.5. Extents
        // of opposite sign give a negative scale, which mirrors the axis.
        const TMetaSize& w = FReference.WindowExt();
        const TMetaSize& v = FReference.ViewportExt();
        view.ScaleX = double(v.CX) / w.CX;
        view.ScaleY = double(v.CY) / w.CY;
    }
    view.WindowOrgX = FReference.WindowOrg().X;
    view.WindowOrgY = FReference.WindowOrg().Y;
    view.ViewportOrgX = FReference.ViewportOrg().X;
    view.ViewportOrgY = FReference.ViewportOrg().Y;
    if (FReference.GraphicsMode() == TMetaDeviceContext::kGmAdvanced) {
        // The shear terms are not used; the offsets are whole units.
        const TMetaXForm& t = FReference.WorldTransform();
        view.WorldScaleX = t.M11;
        view.WorldScaleY = t.M22;
        view.WorldDx = std::trunc(double(t.Dx));
        view.WorldDy = std::trunc(double(t.Dy));
    }
    return view;
}

bool TMetaGraphicsPDF::Usable(const TView& v) {
    // Each scale is written, and undone, as a number of the content.
    for (double s : {v.ScaleX, v.ScaleY, v.WorldScaleX, v.WorldScaleY})
        if (!TPDFCanvas::UsableScale(s) || !TPDFCanvas::UsableScale(1.0 / s)) return false;
    for (double d : {v.WindowOrgX, v.WindowOrgY, v.ViewportOrgX, v.ViewportOrgY, v.WorldDx, v.WorldDy})
        if (!std::isfinite(d)) return false;
    return true;
}

template <typename F>
void TMetaGraphicsPDF::ChangeView(F&& change) {
    // The snapshot is taken before the callback runs, because the view can be judged only after
    // the change is in the reference. A callback that returns false ends here with neither a check
    // nor a rollback. An accepted change goes on to ApplyView, which keeps the content in step
    // with the reference.
    const TMetaDeviceContext::TState saved = FReference.State();
    const bool windowExt = FWindowExtAssigned, viewport = FViewPortAssigned;
    if (!change()) return;
    if (!Usable(WantedView())) {
        // A view that would collapse the picture, or blow it beyond what the
        // content's numbers carry, is refused like a zero extent.
        FReference.SetState(saved);
        FWindowExtAssigned = windowExt;
        FViewPortAssigned = viewport;
        return;
    }
    ApplyView();
}

void TMetaGraphicsPDF::Translate(double x, double y) {
    // A zero shift would only add an operator without effect to the content.
    if (x == 0 && y == 0) return;
    FPDFCanvas.SelectCoordintateSpace(ConvertX(x), ConvertY(y), FPDFCanvas.GetPageHeight());
}

// Each matrix written to PDF content applies before those already in force, so the steps stand in
// reverse order of their effect on a point: world scale, world offset, window origin, page scale,
// viewport origin. Changing the order here means changing WriteInverseView and DeviceToLogical
// with it.
void TMetaGraphicsPDF::WriteView(const TView& v) {
    Translate(v.ViewportOrgX, v.ViewportOrgY);
    if (v.ScaleX != 1 || v.ScaleY != 1) FPDFCanvas.SelectScaling(v.ScaleX, v.ScaleY);
    Translate(-v.WindowOrgX, -v.WindowOrgY);
    Translate(v.WorldDx, v.WorldDy);
    if (v.WorldScaleX != 1 || v.WorldScaleY != 1) FPDFCanvas.SelectScaling(v.WorldScaleX, v.WorldScaleY);
}

// Undoes WriteView step by step, last step first, with negated shifts and reciprocal scales.
// Usable has checked those reciprocals before a view could come into force, so the divisions are
// by usable numbers.
void TMetaGraphicsPDF::WriteInverseView(const TView& v) {
    if (v.WorldScaleX != 1 || v.WorldScaleY != 1) FPDFCanvas.SelectScaling(1 / v.WorldScaleX, 1 / v.WorldScaleY);
    Translate(-v.WorldDx, -v.WorldDy);
    Translate(v.WindowOrgX, v.WindowOrgY);
    if (v.ScaleX != 1 || v.ScaleY != 1) FPDFCanvas.SelectScaling(1 / v.ScaleX, 1 / v.ScaleY);
    Translate(-v.ViewportOrgX, -v.ViewportOrgY);
}

// Brings the content to the view the reference asks for. A view state on top is closed and a new
// one opened, so a run of mapping records does not nest ever deeper. Under a clip or a saved state
// the old view cannot be closed without losing that state too, so the new view is opened above it
// and cancels the old one with its inverse.
void TMetaGraphicsPDF::ApplyView() {
    const TView wanted = WantedView();
    if (wanted == ViewInForce()) return;
    // The innermost view state is replaced rather than built upon.
    if (!FStates.empty() && FStates.back().Kind == TStateKind::skView &&
        FStates.back().Index == FPDFCanvas.GraphicsStateIndex())
        RestoreTo(FStates.back().Index - 1);
    // Closing the old view state may already have brought back the wanted view, for instance when
    // a mapping is set back to what it was; then no new state is needed.
    if (wanted == ViewInForce()) return;
    // A copy, not a reference: OpenState pushes onto the stack and may move the records. The new
    // record starts with the old view and gets the wanted one only after the matrices are written.
    const TView inForce = ViewInForce();
    OpenState(TStateKind::skView);
    WriteInverseView(inForce);
    WriteView(wanted);
    FStates.back().View = wanted;
    FCurrentScaleX = static_cast<float>(wanted.ScaleX);
    FCurrentScaleY = static_cast<float>(wanted.ScaleY);
    const TTransformInfo& initial = FPDFCanvas.InitialTransform();
    // The canvas learns the new scale while the origin it already holds is handed back unchanged.
    FPDFCanvas.UpdateInitialTransform(FCurrentScaleX, FCurrentScaleY, initial.OrgX, initial.OrgY);
}

// Solves the mapping of WriteView for the logical point. With viewport origin 10, scale 2, window
// origin 5 and no world transform, device 30 gives (30 - 10) / 2 + 5 = 15, and the way back gives
// (15 - 5) * 2 + 10 = 30. It uses the view in force rather than the wanted one, because that is
// what the content's matrix holds at this moment.
void TMetaGraphicsPDF::DeviceToLogical(double dx, double dy, double& lx, double& ly) const {
    const TView& v = ViewInForce();
    lx = ((dx - v.ViewportOrgX) / v.ScaleX + v.WindowOrgX - v.WorldDx) / v.WorldScaleX;
    ly = ((dy - v.ViewportOrgY) / v.ScaleY + v.WindowOrgY - v.WorldDy) / v.WorldScaleY;
}

// --- Setting up and mapping records ---------------------------------------------------

void TMetaGraphicsPDF::InitializeView(const TMetaRect& bounds, float scaleX, float scaleY) {
    // A zero or broken scale (a header with no device size or frame) leaves
    // the view unscaled; a backwards frame still fills the box.
    const bool usable = TPDFCanvas::UsableScale(scaleX) && TPDFCanvas::UsableScale(scaleY);
    // The two scales are used together or not at all, so one broken axis cannot distort the
    // picture.
    const double sx = usable ? std::fabs(scaleX) : 1.0, sy = usable ? std::fabs(scaleY) : 1.0;
    if (usable) FPDFCanvas.SelectScaling(sx, sy);
    double orgX = 0, orgY = 0;
    if (!FPDFCanvas.PDFSettings() || FPDFCanvas.PDFSettings()->CanvasInitOrigin()) {
        // The shift comes after the scaling and so counts in scaled units; it brings the upper
        // left corner of the bounds to the origin. These matrices have no record in the state
        // stack, so this call must come before a view, clip or save opens a state: otherwise they
        // would vanish when that state is closed.
        orgX = ConvertX(-double(bounds.Left));
        orgY = ConvertY(-double(bounds.Top));
        FPDFCanvas.SelectCoordintateSpace(orgX, orgY, FPDFCanvas.GetPageHeight());
    }
    FInitialScaleX = static_cast<float>(sx);
    FInitialScaleY = static_cast<float>(sy);
    FPDFCanvas.UpdateInitialTransform(sx, sy, orgX, orgY);
}

void TMetaGraphicsPDF::SetMapMode(int mode) {
    ChangeView([&] { return FReference.SetMapMode(mode); });
}

void TMetaGraphicsPDF::SetWindowOrg(const TMetaPoint& origin) {
    ChangeView([&] {
        FReference.SetWindowOrg(origin);
        FWindowOrg = origin;
        FWindowOrgAssigned = true;
        return true;
    });
}

void TMetaGraphicsPDF::SetViewportOrg(const TMetaPoint& origin) {
    ChangeView([&] {
        FReference.SetViewportOrg(origin);
        return true;
    });
}

void TMetaGraphicsPDF::SetWindowExt(const TMetaSize& extent) {
    ChangeView([&] {
        if (!FReference.SetWindowExt(extent)) return false;
        FWindowExtAssigned = true;
        return true;
    });
}

void TMetaGraphicsPDF::SetViewportExt(const TMetaSize& extent) {
    ChangeView([&] {
        if (!FReference.SetViewportExt(extent)) return false;
        FViewPortAssigned = true;
        return true;
    });
}

void TMetaGraphicsPDF::ScaleWindowExt(std::int32_t xNum, std::int32_t xDenom, std::int32_t yNum,
                                      std::int32_t yDenom) {
    ChangeView([&] { return FReference.ScaleWindowExt(xNum, xDenom, yNum, yDenom); });
}

void TMetaGraphicsPDF::SetWorldTransform(const TMetaXForm& transform) {
    ChangeView([&] {
        // WantedView reads the world transform only in the advanced mode, so the mode is switched
        // before the transform is set.
        FReference.SetGraphicsMode(TMetaDeviceContext::kGmAdvanced);
        return FReference.SetWorldTransform(transform);
    });
}

void TMetaGraphicsPDF::ModifyWorldTransform(const TMetaXForm& transform, int mode) {
    ChangeView([&] {
        FReference.SetGraphicsMode(TMetaDeviceContext::kGmAdvanced);
        return FReference.ModifyWorldTransform(transform, mode);
    });
}

// --- Saved states ----------------------------------------------------------------------

void TMetaGraphicsPDF::SaveDC() {
    ++FDCIndex;
    // The reference and the content are saved side by side, and FDCIndex counts the levels so that
    // RestoreDC can bring both back by the same number.
    FReference.SaveDC();
    OpenState(TStateKind::skSavedDC);
}

void TMetaGraphicsPDF::RestoreDC(int savedDC) {
    // A level the replay did not save (an unmatched restore) changes nothing.
    const int levels = std::min(FReference.LevelsBack(savedDC), FDCIndex);
    if (levels <= 0) return;
    int found = 0;
    // Walks from the innermost state outwards and counts only saved contexts; view and clip states
    // on the way are closed together with the level they belong to. With the stack saved, clip,
    // saved, view and two levels to go back, the walk ends at the first record and all four are
    // closed.
    for (auto it = FStates.rbegin(); it != FStates.rend(); ++it) {
        if (it->Kind != TStateKind::skSavedDC || ++found < levels) continue;
        // The clip fields are read before RestoreTo, which removes the very record the iterator
        // points to.
        FClipCount = it->ClipCount;
        FClipped = it->Clipped;
        RestoreTo(it->Index - 1);
        break;
    }
    FReference.RestoreDC(-levels);
    FDCIndex -= levels;
    // The reference is back at its saved mapping by now, so anything is written only if that
    // differs from the view the remaining states leave in force.
    ApplyView();
}

// --- Clipping ----------------------------------------------------------------------------

void TMetaGraphicsPDF::ClipRects(const std::vector<TMetaRect>& rects, bool winding) {
    for (const TMetaRect& r : rects) {
        // Region rectangles are device units: drawn where the view in force puts them.
        double l = 0, t = 0, rr = 0, b = 0;
        DeviceToLogical(r.Left, r.Top, l, t);
        DeviceToLogical(r.Right, r.Bottom, rr, b);
        // A negative scale swaps the corners on their way to logical units, so they are ordered
        // after the conversion, not before.
        const double left = std::min(l, rr), top = std::min(t, b);
        FPDFCanvas.ClipRegion(ConvertX(left), ConvertY(top), ConvertX(std::fabs(rr - l)), ConvertY(std::fabs(b - t)));
    }
    FPDFCanvas.ExecuteClip(winding);
}

void TMetaGraphicsPDF::ResetClips() {
    // The clips of this saved level: everything above its first clip state goes.
    int first = -1;
    // The walk ends at the nearest saved context, because clips made before it belong to the outer
    // level and must last. Each clip met overwrites the last, so the outermost of this level
    // remains: with saved 3, view 4, clip 5, view 6 and clip 7, first becomes 5 and RestoreTo(4)
    // leaves the saved context and view 4.
    for (auto it = FStates.rbegin(); it != FStates.rend(); ++it) {
        if (it->Kind == TStateKind::skSavedDC) break;
        if (it->Kind == TStateKind::skClip) first = it->Index;
    }
    if (first > 0) RestoreTo(first - 1);
    FClipped = false;
    FClipCount = 0;
    // View states opened above the first clip were closed with it, so the current view has to be
    // written again.
    ApplyView();
}

void TMetaGraphicsPDF::IntersectClipRect(const TMetaRect& rect) {
    const TOutsidePath outside(FPDFCanvas);
    // Every clip has a state of its own, so that a reset takes away exactly the clips.
    OpenState(TStateKind::skClip);
    const TBox box = Ordered(rect);
    FPDFCanvas.ClipRegion(ConvertX(box.Left), ConvertY(box.Top), ConvertX(box.Width), ConvertY(box.Height));
    FPDFCanvas.ExecuteClip(false);
    FClipped = true;
    ++FClipCount;
}

void TMetaGraphicsPDF::ExtSelectClipRgn(const TMetaRegion* region, int mode) {
    const TOutsidePath outside(FPDFCanvas);
    // A null region drops the clips of this level whatever the mode, and opens no new state.
    if (!region) {
        ResetClips();
        return;
    }
    if (mode == kRgnCopy) ResetClips();
    OpenState(TStateKind::skClip);
    ++FClipCount;
    ClipRects(region->Rects, mode == kRgnAnd);
    FClipped = true;
}

void TMetaGraphicsPDF::SelectClipPath(int mode) {
    if (FPDFCanvas.PathOpen()) EndPath();
    if (!FPDFCanvas.HasPendingPath()) return;
    // The path is still pending, so the clip can have a state of its own;
    // the path's own fill rule decides its inside.
    if (mode == kRgnCopy) ResetClips();
    OpenState(TStateKind::skClip);
    FPDFCanvas.WritePendingPath();
    FPDFCanvas.ExecuteClip(FReference.PolyFillMode() == kFillWinding);
    FClipped = true;
    ++FClipCount;
}

void TMetaGraphicsPDF::OffsetClipRegion(std::int32_t, std::int32_t) { RaiseNotImplementedException("OffsetClipRegion"); }

// --- Figures ---------------------------------------------------------------------------------

void TMetaGraphicsPDF::PDFBeginPath() {
    // An open sub-path in a bracket already has its current point, and another move would break
    // the figure in two. In the other cases the figure starts from the position MoveTo kept.
    if (FPDFCanvas.PathOpen() && FPDFCanvas.SubPathOpen()) return;
    FPDFCanvas.MoveTo(ConvertX(FMoveToCache.X), ConvertY(FMoveToCache.Y));
}

void TMetaGraphicsPDF::FinalizeShape() {
    const bool winding = FReference.PolyFillMode() == kFillWinding;
    // The stored pen and brush decide here, not the pen ResolvePen may have altered for the
    // selection, so a figure with a clear pen is still only filled. With both clear nothing is
    // painted, which can happen only in a bracket, because PaintsNothing ends such figures
    // earlier.
    const bool penClear = FPen.Clear(), brushClear = FBrush.Clear();
    if (brushClear && !penClear) FPDFCanvas.ExecuteStroke();
    else if (!brushClear && penClear) FPDFCanvas.ExecuteFill(winding);
    else if (!brushClear && !penClear) FPDFCanvas.ExecuteStrokeAndFill(winding);
}

void TMetaGraphicsPDF::ResolvePen(TMetaPen& pen) const {
    // A figure without an outline is outlined in its fill colour.
    if (pen.Clear()) pen.Color = FBrush.Color;
}

// Only remembers the position; nothing is written until a figure needs it. In a bracket the
// sub-path flag is cleared, so that the next figure begins with a move instead of joining the last
// one.
void TMetaGraphicsPDF::MoveTo(std::int32_t x, std::int32_t y) {
    FMoveToCache = {x, y};
    if (FPDFCanvas.PathOpen() && FPDFCanvas.SubPathOpen()) FPDFCanvas.SetSubPathOpen(false);
}

void TMetaGraphicsPDF::LineTo(std::int32_t x, std::int32_t y) {
    // Outside a bracket a clear pen draws nothing; inside one the line is
    // part of the path whatever the pen.
    if (FPen.Clear() && !FPDFCanvas.PathOpen()) return;
    SelectFigurePen(FPen);
    PDFBeginPath();
    FPDFCanvas.LineTo(ConvertX(x), ConvertY(y));
    if (!FPen.Clear()) FPDFCanvas.ExecuteStroke();
    FMoveToCache = {x, y};
}

bool TMetaGraphicsPDF::PaintsNothing(bool fills) const {
    // Outside a bracket a figure that neither strokes nor fills writes
    // nothing: a path without a painting operator would be a content fault.
    return !FPDFCanvas.PathOpen() && FPen.Clear() && (!fills || FBrush.Clear());
}

void TMetaGraphicsPDF::PolyLine(std::span<const TMetaPoint> points) {
    if (points.empty() || PaintsNothing(false)) return;
    SelectFigurePen(FPen);
    PDFBeginPath();
    FPDFCanvas.MoveTo(ConvertX(points[0].X), ConvertY(points[0].Y));
    for (std::size_t i = 1; i < points.size(); ++i) FPDFCanvas.LineTo(ConvertX(points[i].X), ConvertY(points[i].Y));
    if (!FPen.Clear()) FPDFCanvas.ExecuteStroke();
}

void TMetaGraphicsPDF::PolyLineTo(std::span<const TMetaPoint> points) {
    if (points.empty()) return;
    if (PaintsNothing(false)) {
        // The position moves on although nothing is drawn, so that a later line with a visible pen
        // starts at the right place.
        FMoveToCache = points.back();
        return;
    }
    SelectFigurePen(FPen);
    PDFBeginPath();
    for (const TMetaPoint& p : points) FPDFCanvas.LineTo(ConvertX(p.X), ConvertY(p.Y));
    if (!FPen.Clear()) FPDFCanvas.ExecuteStroke();
    FMoveToCache = points.back();
}

void TMetaGraphicsPDF::PolyBezier(std::span<const TMetaPoint> points) {
    if (points.empty()) return;
    if (PaintsNothing(false)) {
        // The index of the last complete curve's end: the first point is the start and each curve
        // takes three more. Of 8 points, 7 / 3 * 3 = 6 ends the second curve and the last point is
        // left over, as in the loop below.
        FMoveToCache = points[(points.size() - 1) / 3 * 3];
        return;
    }
    SelectFigurePen(FPen);
    SelectFigureBrush(FBrush);
    PDFBeginPath();
    FPDFCanvas.MoveTo(ConvertX(points[0].X), ConvertY(points[0].Y));
    TMetaPoint last = points[0];
    for (std::size_t i = 1; i + 2 < points.size(); i += 3) {
        const TMetaPoint &c1 = points[i], &c2 = points[i + 1], &p = points[i + 2];
        FPDFCanvas.BezierCurve(ConvertX(c1.X), ConvertY(c1.Y), ConvertX(c2.X), ConvertY(c2.Y), ConvertX(p.X),
                               ConvertY(p.Y));
        last = p;
    }
    if (!FPen.Clear()) FPDFCanvas.ExecuteStroke();
    FMoveToCache = last;
}

void TMetaGraphicsPDF::PolyBezierTo(std::span<const TMetaPoint> points) {
    if (points.size() < 3) return;
    if (PaintsNothing(false)) {
        // Here the curves start from the current position, so the points are groups of three: 7
        // points give 7 / 3 * 3 - 1 = 5. The size check above keeps this from going below zero.
        FMoveToCache = points[points.size() / 3 * 3 - 1];
        return;
    }
    SelectFigurePen(FPen);
    SelectFigureBrush(FBrush);
    PDFBeginPath();
    TMetaPoint last = FMoveToCache;
    for (std::size_t i = 0; i + 2 < points.size(); i += 3) {
        const TMetaPoint &c1 = points[i], &c2 = points[i + 1], &p = points[i + 2];
        FPDFCanvas.BezierCurve(ConvertX(c1.X), ConvertY(c1.Y), ConvertX(c2.X), ConvertY(c2.Y), ConvertX(p.X),
                               ConvertY(p.Y));
        last = p;
    }
    if (!FPen.Clear()) FPDFCanvas.ExecuteStroke();
    FMoveToCache = last;
}

void TMetaGraphicsPDF::Polygon(std::span<const TMetaPoint> points) {
    if (points.empty() || PaintsNothing(true)) return;
    // A copy is altered, since FinalizeShape and later figures still need to see that the stored
    // pen is clear.
    TMetaPen pen = FPen;
    ResolvePen(pen);
    SelectFigurePen(pen);
    SelectFigureBrush(FBrush);
    PDFBeginPath();
    FPDFCanvas.MoveTo(ConvertX(points[0].X), ConvertY(points[0].Y));
    for (std::size_t i = 1; i < points.size(); ++i) FPDFCanvas.LineTo(ConvertX(points[i].X), ConvertY(points[i].Y));
    FPDFCanvas.CloseShape();
    FinalizeShape();
}

void TMetaGraphicsPDF::PolyPolygon(std::span<const TMetaPoint> points, std::span<const std::int32_t> counts) {
    if (points.empty() || PaintsNothing(true)) return;
    SelectFigurePen(FPen);
    SelectFigureBrush(FBrush);
    PDFBeginPath();
    // All the polygons go into one path, so the fill mode can decide where they overlap and leave
    // holes.
    std::size_t at = 0;
    for (std::int32_t count : counts) {
        if (count <= 0) continue;
        // The counts come from the metafile and may claim more points than there are: with 10
        // points and counts of 4 and 8, the second polygon gets the 6 that are left. A count of
        // zero or less is skipped and takes no points.
        const std::size_t n = std::min<std::size_t>(std::size_t(count), points.size() - at);
        if (n == 0) break;
        FPDFCanvas.MoveTo(ConvertX(points[at].X), ConvertY(points[at].Y));
        for (std::size_t i = 1; i < n; ++i) FPDFCanvas.LineTo(ConvertX(points[at + i].X), ConvertY(points[at + i].Y));
        at += n;
    }
    FPDFCanvas.CloseShape();
    FinalizeShape();
}

void TMetaGraphicsPDF::DrawBox(const TMetaRect& box, bool round) {
    if (PaintsNothing(true)) return;
    TMetaPen pen = FPen;
    ResolvePen(pen);
    SelectFigurePen(pen);
    SelectFigureBrush(FBrush);
    PDFBeginPath();
    const TBox b = Ordered(box);
    if (round)
        FPDFCanvas.RoundRectangle(ConvertX(b.Left), ConvertY(b.Top), ConvertX(b.Width), ConvertY(b.Height));
    else
        FPDFCanvas.Rectangle(ConvertX(b.Left), ConvertY(b.Top), ConvertX(b.Width), ConvertY(b.Height));
    FinalizeShape();
}

void TMetaGraphicsPDF::Rectangle(const TMetaRect& box) { DrawBox(box, false); }

void TMetaGraphicsPDF::RoundRect(const TMetaRect& box, const TMetaSize&) { DrawBox(box, true); }

void TMetaGraphicsPDF::Ellipse(const TMetaRect& box) {
    if (PaintsNothing(true)) return;
    TMetaPen pen = FPen;
    ResolvePen(pen);
    SelectFigurePen(pen);
    SelectFigureBrush(FBrush);
    PDFBeginPath();
    const TBox b = Ordered(box);
    FPDFCanvas.Ellipse(ConvertX(b.Left), ConvertY(b.Top), ConvertX(b.Width), ConvertY(b.Height));
    FinalizeShape();
}

void TMetaGraphicsPDF::Chord(const TMetaRect& box, const TMetaPoint& start, const TMetaPoint& end) {
    if (PaintsNothing(true)) return;
    SelectFigurePen(FPen);
    SelectFigureBrush(FBrush);
    PDFBeginPath();
    FPDFCanvas.Chord(ConvertX(box.Left), ConvertY(box.Top), ConvertX(box.Right), ConvertY(box.Bottom),
                     ConvertX(start.X), ConvertY(start.Y), ConvertX(end.X), ConvertY(end.Y));
    FinalizeShape();
}

void TMetaGraphicsPDF::Pie(const TMetaRect& box, const TMetaPoint& start, const TMetaPoint& end) {
    if (PaintsNothing(true)) return;
    SelectFigurePen(FPen);
    SelectFigureBrush(FBrush);
    PDFBeginPath();
    FPDFCanvas.Pie(ConvertX(box.Left), ConvertY(box.Top), ConvertX(box.Right), ConvertY(box.Bottom),
                   ConvertX(start.X), ConvertY(start.Y), ConvertX(end.X), ConvertY(end.Y));
    FinalizeShape();
}

void TMetaGraphicsPDF::Arc(const TMetaRect& box, const TMetaPoint& start, const TMetaPoint& end) {
    // A clear pen strokes nothing (its dash line is the solid one).
    if (PaintsNothing(false)) return;
    SelectFigurePen(FPen);
    SelectFigureBrush(FBrush);
    PDFBeginPath();
    FPDFCanvas.Arc(ConvertX(box.Left), ConvertY(box.Top), ConvertX(box.Right), ConvertY(box.Bottom),
                   ConvertX(start.X), ConvertY(start.Y), ConvertX(end.X), ConvertY(end.Y), FReference.ArcDirection());
    FPDFCanvas.ExecuteStroke();
}

void TMetaGraphicsPDF::ArcTo(const TMetaRect& box, const TMetaPoint& start, const TMetaPoint& end) {
    TDoubleRect points;
    if (PaintsNothing(false)) {
        // The end point is calculated without drawing, because the current position must move to
        // the end of the arc even when the pen shows nothing.
        points = FPDFCanvas.CalcArc(ConvertX(box.Left), ConvertY(box.Top), ConvertX(box.Right), ConvertY(box.Bottom),
                                    ConvertX(start.X), ConvertY(start.Y), ConvertX(end.X), ConvertY(end.Y),
                                    FReference.ArcDirection());
    } else {
        SelectFigurePen(FPen);
        SelectFigureBrush(FBrush);
        PDFBeginPath();
        points = FPDFCanvas.ArcTo(ConvertX(box.Left), ConvertY(box.Top), ConvertX(box.Right), ConvertY(box.Bottom),
                                  ConvertX(start.X), ConvertY(start.Y), ConvertX(end.X), ConvertY(end.Y),
                                  FReference.ArcDirection());
        FPDFCanvas.ExecuteStroke();
    }
    // Back to whole logical units.
    FMoveToCache = {Clamp32(std::nearbyint(points.Right / ConvertX(1))), Clamp32(std::nearbyint(points.Bottom / ConvertY(1)))};
}

void TMetaGraphicsPDF::AngleArc(const TMetaPoint& centre, std::uint32_t radius, float startAngle, float sweepAngle) {
    if (PaintsNothing(false)) return;
    SelectFigurePen(FPen);
    SelectFigureBrush(FBrush);
    PDFBeginPath();
    // An infinite or NaN angle could not be turned into content numbers and counts as 0. The
    // radius is converted as a horizontal length for both axes.
    FPDFCanvas.AngleArc(ConvertX(centre.X), ConvertY(centre.Y), ConvertX(radius), std::isfinite(startAngle) ? startAngle : 0.0,
                        std::isfinite(sweepAngle) ? sweepAngle : 0.0);
    FPDFCanvas.ExecuteStroke();
}

void TMetaGraphicsPDF::FillRect(const TMetaRect& rect) {
    if (FBrush.Clear()) return;
    // The bracket is closed for the time of the fill, so the brush can be selected directly and
    // the box does not end up in the collected path.
    const TOutsidePath outside(FPDFCanvas);
    FPDFCanvas.SelectBrush(FBrush);
    PDFBeginPath();
    const TBox b = Ordered(rect);
    FPDFCanvas.Rectangle(ConvertX(b.Left), ConvertY(b.Top), ConvertX(b.Width), ConvertY(b.Height));
    FPDFCanvas.ExecuteFill(true);
}

void TMetaGraphicsPDF::PatBlt(const TMetaRect& rect, std::uint32_t rop) {
    // The raster operation that leaves the destination as it is needs no drawing; the others are
    // painted as a fill with the current brush.
    if (rop != kRopDstCopy) FillRect(rect);
}

void TMetaGraphicsPDF::SetPixelColor(const TMetaPoint& point, TColor color) {
    const TOutsidePath outside(FPDFCanvas);
    // A local brush leaves the selected one alone. The pixel is a box of one logical unit, so it
    // grows and shrinks with the view.
    TBrush brush;
    brush.Color = color;
    FPDFCanvas.SelectBrush(brush);
    FPDFCanvas.Rectangle(ConvertX(point.X), ConvertY(point.Y), ConvertX(1), ConvertY(1));
    FPDFCanvas.ExecuteFill(true);
}

// No flood fill is emulated; and a fill operator without a path of its own
// would be a fault of the content.
void TMetaGraphicsPDF::FloodFill(const TMetaPoint&, TColor, std::uint32_t) {}

void TMetaGraphicsPDF::GradientFill(const TMetaRect& rect, TColor startColor, TColor endColor, std::uint32_t mode) {
    const TBox b = Ordered(rect);
    if (b.Width < 1 || b.Height < 1) return;
    // The gradient runs along one axis only: a strip of one pixel across,
    // stretched into the box, paints it with the same colours as a bitmap of
    // the box's size, at any size.
    const bool vertical = mode == kGradientFillRectV;
    const double along = vertical ? b.Height : b.Width;
    // The box is at least one unit long here, so there is at least one step. A length of 300 gives
    // 300 steps, one of 5000 is held at 1024.
    const int steps = static_cast<int>(std::min<double>(along, kGradientSteps));
    platform::TBitmap strip(vertical ? 1 : steps, vertical ? steps : 1);
    platform::TGradientFill fill;
    fill.StartColor = startColor;
    fill.EndColor = endColor;
    fill.Direction = vertical ? platform::TGradientDirection::gdVertical : platform::TGradientDirection::gdHorizontal;
    platform::PaintGradient(strip, fill);
    // This save has no record in the state stack, so it must be closed again before anything calls
    // RestoreTo or ApplyView.
    FPDFCanvas.SaveGraphicsState();
    FPDFCanvas.StretchDraw(ConvertX(b.Left), ConvertY(b.Top), ConvertX(b.Left + b.Width), ConvertY(b.Top + b.Height),
                           strip);
    FPDFCanvas.RestoreGraphicsState();
}

void TMetaGraphicsPDF::Draw(std::int32_t x, std::int32_t y, platform::TBitmap& bitmap) {
    FPDFCanvas.SaveGraphicsState();
    FPDFCanvas.Draw(ConvertX(x), ConvertY(y), bitmap);
    FPDFCanvas.RestoreGraphicsState();
}

void TMetaGraphicsPDF::StretchDraw(const TMetaRect& rect, platform::TBitmap& bitmap) {
    // A backwards box places the bitmap in the box, unmirrored.
    const TBox b = Ordered(rect);
    FPDFCanvas.SaveGraphicsState();
    FPDFCanvas.StretchDraw(ConvertX(b.Left), ConvertY(b.Top), ConvertX(b.Left + b.Width), ConvertY(b.Top + b.Height),
                           bitmap);
    FPDFCanvas.RestoreGraphicsState();
}

// --- Path brackets -------------------------------------------------------------------------------

void TMetaGraphicsPDF::BeginPath() {
    // A new bracket replaces a path that was never painted.
    FPDFCanvas.DiscardPendingPath();
    FPDFCanvas.SetPathOpen(true);
    FPDFCanvas.SetSubPathOpen(false);
}

void TMetaGraphicsPDF::EndPath() {
    // Only the collecting ends: the path stays pending in the canvas for PaintPath or
    // SelectClipPath to take.
    FPDFCanvas.SetPathOpen(false);
    FPDFCanvas.SetSubPathOpen(false);
}

void TMetaGraphicsPDF::CloseFigure() {
    if (FPDFCanvas.PathOpen()) FPDFCanvas.CloseShape();
}

void TMetaGraphicsPDF::PaintPath(bool fill, bool stroke) {
    // Painting ends a bracket the metafile left open.
    if (FPDFCanvas.PathOpen()) EndPath();
    fill = fill && !FBrush.Clear();
    stroke = stroke && !FPen.Clear();
    if (!FPDFCanvas.HasPendingPath()) return;
    if (!fill && !stroke) {
        // The path is used up even if nothing shows; left pending, it would be painted or clipped
        // with by a later record.
        FPDFCanvas.DiscardPendingPath();
        return;
    }
    // The path is painted with the pen and brush of its painting, written before it.
    if (stroke) FPDFCanvas.SelectPen(FPen);
    if (fill) FPDFCanvas.SelectBrush(FBrush);
    FPDFCanvas.WritePendingPath();
    const bool winding = FReference.PolyFillMode() == kFillWinding;
    if (fill && stroke) FPDFCanvas.ExecuteStrokeAndFill(winding);
    else if (fill) FPDFCanvas.ExecuteFill(winding);
    else FPDFCanvas.ExecuteStroke();
}

void TMetaGraphicsPDF::FillPath() { PaintPath(true, false); }

void TMetaGraphicsPDF::StrokePath() { PaintPath(false, true); }

void TMetaGraphicsPDF::StrokeAndFillPath() { PaintPath(true, true); }

// --- Text ------------------------------------------------------------------------------------------

TMetaPoint TMetaGraphicsPDF::AdjustRotatedText(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                                               int angle) const {
    // Each mask cuts out one field of the flags. The values must be compared whole, as the Windows
    // constant for centre contains the bit of the one for right.
    const std::uint32_t horizontal = FTextAlignment & 6, vertical = FTextAlignment & 0x18;
    const std::int64_t X = x, Y = y, W = w, H = h;
    std::int64_t ox = 0, oy = 0;
    // Across quarter turns of 90 to 179 and 270 to 359 degrees the text runs
    // along y, so its width and height adjust the other axis.
    const bool upright = (angle >= 90 && angle <= 179) || (angle >= 270 && angle <= 359);
    // Each range of angles moves the origin in its own way. For x 100, y 200, width 40 and height
    // 10, an angle of 45 gives (100, 210) and 200 gives (140, 195). At 90 it is (100 + 10 + 5,
    // 200) = (115, 200), and right alignment then adds the width along y: (115, 240).
    if (angle >= 1 && angle <= 89) ox = X, oy = Y + H;
    else if (angle >= 90 && angle <= 179) ox = X + H + Half(H), oy = Y;
    else if (angle >= 180 && angle <= 269) ox = X + W, oy = Y - Half(H);
    else ox = X - Half(W), oy = Y;
    if (upright) {
        if (horizontal == kTaRight) oy += W;
        else if (horizontal == kTaCenter) oy += Half(W);
        if (vertical == kTaBottom) ox -= H;
    } else {
        if (horizontal == kTaRight) ox -= W;
        else if (horizontal == kTaCenter) ox -= Half(W);
        if (vertical == kTaBottom) oy += H;
    }
    return {Clamp32(ox), Clamp32(oy)};
}

// Draws the underline and strike-out as lines of the text's width. It overwrites the pen and the
// current position, so it relies on TextRect to put both back, and on the bracket being closed
// there so that the lines are painted at once.
void TMetaGraphicsPDF::StylizeText(const TMetaPoint& origin, std::int32_t width) {
    const bool underline = FFont.Style.Contains(fsUnderline), strikeOut = FFont.Style.Contains(fsStrikeOut);
    if (!underline && !strikeOut) return;
    const platform::TTextMetric& m = FReference.TextMetrics();
    FPen.Style = psSolid;
    FPen.Color = FTextColor;
    // A tenth of the font size, rounded up: size 12 gives 2, size 10 gives 1. The sign is dropped,
    // as font sizes may be negative, and the 64-bit step keeps the lowest 32-bit value from
    // overflowing.
    FPen.Width = Clamp32((std::abs(std::int64_t(FFont.Size)) + 9) / 10);
    const bool baseline = (FTextAlignment & 0x18) == kTaBaseline;
    auto line = [&](std::int64_t offset) {
        MoveTo(origin.X, Clamp32(origin.Y + offset));
        LineTo(Clamp32(std::int64_t(origin.X) + width), Clamp32(origin.Y + offset));
    };
    // The offsets count from the baseline or from the top of the text, whichever the origin stands
    // for. With height 16, external leading 1 and internal leading 3, the underline lies 17 below
    // the top or 1 below the baseline, and the strike-out 10 below the top or 10 above the
    // baseline.
    if (underline) line(baseline ? m.tmExternalLeading : std::int64_t(m.tmHeight) + m.tmExternalLeading);
    if (strikeOut) {
        const std::int64_t s = std::int64_t(m.tmHeight) + m.tmExternalLeading + m.tmInternalLeading;
        line(baseline ? -(s / 2) : s / 2);
    }
}

void TMetaGraphicsPDF::TextRect(const TMetaRect& rect, std::int32_t x, std::int32_t y, std::u16string_view text,
                                std::span<const std::int32_t> spacing) {
    // Pen, brush, glyph mode and the state come back whatever happens.
    struct TRestore {
        TMetaGraphicsPDF& Self;
        TMetaPen Pen;
        TMetaBrush Brush;
        TMetaPoint Position;
        ~TRestore() {
            Self.FPDFCanvas.SetGlyphInput(false);
            // An exception leaving a destructor ends the program, so a failing restore is
            // swallowed and the fields below are still put back.
            try {
                Self.FPDFCanvas.RestoreGraphicsState();
            } catch (...) {
                // Only an error already on its way can leave the canvas unable to write.
            }
            Self.FPen = Pen;
            Self.FBrush = Brush;
            Self.FMoveToCache = Position;
        }
    };
    // The save comes before the guard exists, so a save that throws is not followed by a restore
    // without a partner. The guard is declared before the bracket guard and is therefore destroyed
    // after it, when the path flags are already back.
    FPDFCanvas.SaveGraphicsState();
    TRestore restore{*this, FPen, FBrush, FMoveToCache};

    const std::uint32_t flags = FReference.TextFlags();
    const TOutsidePath outside(FPDFCanvas);
    if (flags & kEtoClipped) {
        const TBox b = Ordered(rect);
        FPDFCanvas.ClipRegion(ConvertX(b.Left), ConvertY(b.Top), ConvertX(b.Width), ConvertY(b.Height));
        FPDFCanvas.ExecuteClip(true);
    }
    // An empty box (writers give (0, 0, -1, -1) for none) paints no background.
    const bool box = rect.Right > rect.Left && rect.Bottom > rect.Top;
    if (((flags & kEtoOpaque) || FBackgroundMode == kBkOpaque) && FBackgroundColor >= 0 && box) {
        // With the pen clear, Rectangle only fills. It runs after the clip above, so a clipped
        // call limits its background too.
        FPen.Style = psClear;
        FBrush.Style = bsSolid;
        FBrush.Color = FBackgroundColor;
        Rectangle(rect);
    }
    // Tested only after the background, since a text record without characters may serve just to
    // fill its box.
    if (text.empty()) return;
    const bool glyphs = (flags & kEtoGlyphIndex) != 0;
    FPDFCanvas.SetGlyphInput(glyphs);

    TFont font = FFont;
    font.Color = FTextColor;
    FPDFCanvas.SelectFont(font);
    // The reference gets the same font as the canvas, so that the measured extent used for the
    // alignment matches the text drawn.
    FReference.SelectFont(FFont);
    const TMetaDeviceContext::TExtent extent = FReference.TextExtent(text, glyphs);
    const std::int32_t w = extent.cx, h = extent.cy;

    TMetaPoint origin{x, y};
    // The font angle is in tenths of a degree and the fraction is dropped: 905 becomes 90, and a
    // turn of less than one degree is drawn as level text.
    const int angle = FFontAngle / 10;
    // Only the vertical alignment tells the canvas where y is (baseline or top).
    const int vertical = static_cast<int>(FTextAlignment & 0x18);
    if (angle != 0) {
        origin = AdjustRotatedText(x, y, w, h, angle);
        FPDFCanvas.TextOut(ConvertX(origin.X), ConvertY(origin.Y), text, TPDFCanvas::TTextAngle{angle});
    } else {
        const std::uint32_t horizontal = FTextAlignment & 6;
        // The horizontal alignment is settled here by moving the start: at x 300 with a width of
        // 80, right alignment starts at 220 and centred text at 260. The sums are made in 64 bits
        // and held to the 32-bit range.
        if (horizontal == kTaRight) origin.X = Clamp32(std::int64_t(x) - w);
        else if (horizontal == kTaCenter) origin.X = Clamp32(std::int64_t(x) - Half(w));
        // The reference point is the box's bottom: its top is a height above.
        if (static_cast<std::uint32_t>(vertical) == kTaBottom) origin.Y = Clamp32(std::int64_t(y) - h);
        const std::vector<int> advances(spacing.begin(), spacing.end());
        FPDFCanvas.TextOut(ConvertX(origin.X), ConvertY(origin.Y), text, advances, vertical);
    }
    StylizeText(origin, w);
}

}  // namespace pdf
