/*
 * Replays the drawing calls of a metafile on a Cairo painter. The calls change FState (pen, brush,
 * font, mapping, clip, current position), and each drawing call turns that state into a matrix and
 * clip before it adds geometry and fills or strokes it. Between BeginPath and EndPath, lines and
 * shapes only extend the painter's path; EndPath moves that path to FPath, where one later fill,
 * stroke or clip call uses it up. Text, bitmaps and rectangle fills paint at once even then, so
 * they run inside Paint, which puts the open path aside.
 */
#include "pdf/graphics/TMetaGraphicsBitmap.h"

#include <algorithm>
#include <cmath>

#include "pdf/graphics/MetaConstants.h"
#include "platform/Exception.h"
#include "platform/fonts/TFontCatalog.h"
#include "platform/fonts/TFontFace.h"
#include "platform/text/Unicode.h"

namespace pdf {

using platform::TCairoPainter;
using platform::TPainterMatrix;

namespace {

constexpr double kPi = 3.14159265358979323846;
// Saved states beyond any real metafile's nesting are not kept.
constexpr std::size_t kMaxSavedStates = 4096;

// Negative colours become black, and other values lose their top byte, so 0x020000FF paints as
// 0x0000FF.
platform::TColor Rgb(TColor color) { return color < 0 ? platform::kBlack : static_cast<platform::TColor>(color) & 0xFFFFFF; }

platform::TPainterFillRule FillRule(bool winding) {
    return winding ? platform::TPainterFillRule::frWinding : platform::TPainterFillRule::frEvenOdd;
}

// Only the sign matters to ArcPath: a negative determinant means the mapping mirrors the picture,
// as a y-up mapping mode does.
double Det(const TPainterMatrix& m) { return m.XX * m.YY - m.XY * m.YX; }

// Edges in doubles, so that halving them for a centre keeps the fraction and right minus left
// cannot overflow 32 bits.
struct TBox {
    double L, T, R, B;
};

// Orders the edges so that width and height are not negative: left 10, top 5, right 2, bottom 9
// becomes 2, 5, 10, 9.
TBox Normalised(const TMetaRect& r) {
    return {double(std::min(r.Left, r.Right)), double(std::min(r.Top, r.Bottom)), double(std::max(r.Left, r.Right)),
            double(std::max(r.Top, r.Bottom))};
}

// Blend operators stand in for bitwise raster operations. They agree for channels that are all
// zeros or all ones, which is what masks use, and differ slightly between: 15 AND 240 is 0, while
// multiplying gives 15 * 240 / 255, about 14. Other codes paint the source over the picture.
platform::TPainterOperator OperatorOf(std::uint32_t rop) {
    switch (rop) {
        case 0x008800C6: return platform::TPainterOperator::opMultiply;    // SRCAND
        case 0x00EE0086: return platform::TPainterOperator::opLighten;     // SRCPAINT
        case 0x00660046: return platform::TPainterOperator::opDifference;  // SRCINVERT
        default: return platform::TPainterOperator::opOver;
    }
}

// Font styles of the platform's catalogue.
platform::TFontStyles StylesOf(const TMetaFont& font) {
    // Only bold and italic take part in choosing a face. Underline and strikeout are left out
    // because TextRect draws them itself as bands.
    platform::TFontStyles s = 0;
    if (font.Style.Contains(fsBold)) s |= platform::fsBold;
    if (font.Style.Contains(fsItalic)) s |= platform::fsItalic;
    return s;
}

}  // namespace

TMetaGraphicsBitmap::TMetaGraphicsBitmap(TCairoPainter& painter, const TEnhMetaHeader& header,
                                         const TMetaRect& target)
    : FPainter(painter), FHeader(header), FTarget(target) {
    FPixelsPerMmX = header.PixelsPerMillimetreX();
    FPixelsPerMmY = header.PixelsPerMillimetreY();
    // Text drawn before a font is selected uses these values. The height of -12 gives the same em
    // of 12 logical units that TextRect takes for a height of 0.
    FState.Font.Name = "Arial";
    FState.Font.Height = -12;
}

TMetaGraphicsBitmap::~TMetaGraphicsBitmap() = default;

void TMetaGraphicsBitmap::InitializeView(const TMetaRect&, float scaleX, float scaleY) {
    // The comparison is false for NaN as well as for zero and negative scales, and the second test
    // stops infinity. Such a scale becomes 1, because it would otherwise make the matrices
    // impossible to invert.
    FScaleX = scaleX > 0 && std::isfinite(scaleX) ? scaleX : 1.0;
    FScaleY = scaleY > 0 && std::isfinite(scaleY) ? scaleY : 1.0;
}

TPainterMatrix TMetaGraphicsBitmap::DeviceToPixels() const {
    // The frame's corner, in reference-device pixels, lands on the target's corner.
    const TBox frame = Normalised(FHeader.Frame);
    // The frame is in hundredths of a millimetre. A left edge of 2540 is 25.4 mm, which at 4
    // pixels per millimetre is 101.6 device pixels; with a scale of 2 the offset is the target's
    // left minus 203.2, so device x 101.6 lands on the target's left edge.
    const double originX = frame.L / 100.0 * FPixelsPerMmX, originY = frame.T / 100.0 * FPixelsPerMmY;
    return {FScaleX, 0, 0, FScaleY, FTarget.Left - originX * FScaleX, FTarget.Top - originY * FScaleY};
}

TPainterMatrix TMetaGraphicsBitmap::LogicalToPixels() const {
    const TState& s = FState;
    double sx = 1, sy = 1;
    // The fixed metric modes have y pointing up, hence the minus sign. At 4 pixels per millimetre
    // kMmLoMetric gives 0.1 * 4 = 0.4 pixels per unit, so 100 units are 10 mm or 40 pixels.
    auto metric = [&](double mmPerUnit) {
        sx = mmPerUnit * FPixelsPerMmX;
        sy = -mmPerUnit * FPixelsPerMmY;
    };
    switch (s.MapMode) {
        case kMmLoMetric: metric(0.1); break;
        case kMmHiMetric: metric(0.01); break;
        case kMmLoEnglish: metric(0.254); break;
        case kMmHiEnglish: metric(0.0254); break;
        case kMmTwips: metric(25.4 / 1440.0); break;
        case kMmIsotropic:
        case kMmAnisotropic:
            // The scale is viewport over window: a window of 1000 units shown in a viewport of 200
            // pixels gives 0.2 pixels per unit. The signs of the extents carry through, so
            // opposite signs flip the axis.
            sx = s.WindowExt.CX != 0 ? double(s.ViewportExt.CX) / s.WindowExt.CX : 0.0;
            sy = s.WindowExt.CY != 0 ? double(s.ViewportExt.CY) / s.WindowExt.CY : 0.0;
            if (s.MapMode == kMmIsotropic) {
                // Both axes take the smaller magnitude but keep their own direction: 2 and -0.5
                // become 0.5 and -0.5.
                const double m = std::min(std::fabs(sx), std::fabs(sy));
                sx = std::copysign(m, sx);
                sy = std::copysign(m, sy);
            }
            break;
        default: break;
    }
    // The offset puts the window origin on the viewport origin. With a window origin of 100, a
    // scale of 0.5 and a viewport origin of 10 it is 10 - 50 = -40, so logical 100 maps to 50 - 40
    // = 10. The origins count in every mapping mode.
    const TPainterMatrix page{sx, 0, 0, sy, s.ViewportOrg.X - s.WindowOrg.X * sx, s.ViewportOrg.Y - s.WindowOrg.Y * sy};
    // The rightmost matrix acts first: the world transform, then the page mapping, then the step
    // from reference device to bitmap. Another order would scale or turn the offsets wrongly.
    return DeviceToPixels().Multiply(page).Multiply(s.World);
}

// Brings the painter in line with FState. State calls such as RestoreDC change only FState, so
// drawing calls run this first. On false the matrix was refused and nothing may be drawn, though
// several callers still move the current position.
bool TMetaGraphicsBitmap::Prepare() {
    if (!FPainter.SetMatrix(LogicalToPixels())) return false;
    FPainter.SetClip(FState.Clip);
    return true;
}

// Lets an operation paint at once without losing an open path bracket. The callbacks start new
// paths, which would discard the figures collected so far, so these are taken out first and put
// back afterwards. A return inside a callback leaves only the callback, so the path is still
// restored.
void TMetaGraphicsBitmap::Paint(const std::function<void()>& draw) {
    if (!FInPath) {
        draw();
        return;
    }
    TCairoPainter::TPath bracket = FPainter.TakePath();
    draw();
    FPainter.NewPath();
    FPainter.AppendPath(bracket);
}

void TMetaGraphicsBitmap::FillWithBrush(const TMetaBrush& brush, bool winding, bool preserve) {
    // A clear brush leaves the path in place even when preserve is false, so FillPath and
    // FillAndStroke drop the path themselves afterwards.
    if (brush.Style == bsClear) return;
    if (brush.Style == bsSolid) {
        FPainter.Fill(Rgb(brush.Color), FillRule(winding), preserve);
    } else {
        // The hatch number is the distance from bsHorizontal, which is 0, so the order of the
        // hatch styles in the enumeration must match the painter's. The background colour is used
        // only in opaque mode.
        FPainter.FillHatch(Rgb(brush.Color), brush.Style - bsHorizontal, FState.BkMode == kBkOpaque,
                           Rgb(FState.BkColor), FillRule(winding), preserve);
    }
}

void TMetaGraphicsBitmap::StrokeWithPen(bool preserve) {
    const TMetaPen& pen = FState.Pen;
    if (pen.Clear()) return;
    platform::TPainterStroke stroke;
    stroke.Color = Rgb(pen.Color);
    stroke.Width = pen.Width;
    if (pen.Geometric()) {
        // Only geometric pens choose their caps and joins; other pens keep the defaults of
        // TPainterStroke.
        stroke.Cap = pen.EndCap() == TMetaPen::kPsEndCapFlat     ? platform::TPainterLineCap::lcButt
                     : pen.EndCap() == TMetaPen::kPsEndCapSquare ? platform::TPainterLineCap::lcSquare
                                                                 : platform::TPainterLineCap::lcRound;
        stroke.Join = pen.Join() == TMetaPen::kPsJoinMiter   ? platform::TPainterLineJoin::ljMiter
                      : pen.Join() == TMetaPen::kPsJoinBevel ? platform::TPainterLineJoin::ljBevel
                                                             : platform::TPainterLineJoin::ljRound;
    }
    // Thin pens draw one pixel of the reference device (at least one of the
    // bitmap's), their dashes in those pixels; wide pens are shaped by the
    // mapping, their dashes multiples of their width.
    const bool cosmetic = pen.Width <= 1 && !(pen.Geometric() && pen.Width == 1);
    // The smaller scale is used so that a thin line is not too heavy on either axis: scales of 3
    // and 2 give 2 pixels. A reduced picture at 0.25 still gets 1, so its lines do not fade away.
    const double devicePixel = std::max(1.0, std::min(FScaleX, FScaleY));
    if (cosmetic) {
        stroke.Cosmetic = true;
        stroke.Width = devicePixel;
    }
    const double unit = cosmetic ? devicePixel : pen.Width;
    // Scales a pattern by the pen's unit. A dash of 18 and gap of 6 become 36 and 12 pixels for a
    // thin pen at scale 2, or 90 and 30 logical units for a pen 5 wide. Butt caps are forced
    // because round or square ones add half a width at both ends, turning a dot pattern of 3 and 3
    // into 4 and 2.
    auto dashes = [&](std::initializer_list<double> lengths) {
        for (double d : lengths) stroke.Dashes.push_back(d * unit);
        stroke.Cap = platform::TPainterLineCap::lcButt;
    };
    // A user style without entries goes on to the switch and is dashed, or not, by its Style.
    if (!pen.StyleEntries.empty() && (pen.PenStyle & TMetaPen::kPsStyleMask) == TMetaPen::kPsUserStyle) {
        // User dashes are logical units of geometric pens, pixels of cosmetic ones.
        for (std::uint32_t e : pen.StyleEntries) stroke.Dashes.push_back(cosmetic ? e * devicePixel : double(e));
        stroke.Cap = platform::TPainterLineCap::lcButt;
    } else {
        switch (pen.Style) {
            case psDash: dashes({18, 6}); break;
            case psDot: dashes({3, 3}); break;
            case psDashDot: dashes({9, 6, 3, 6}); break;
            case psDashDotDot: dashes({9, 3, 3, 3, 3, 3}); break;
            default: break;
        }
    }
    FPainter.Stroke(stroke, preserve);
}

// Last step of the shape methods. In a path bracket it leaves the path to grow. Otherwise it fills
// first, so that the outline lies on top, and keeps the path after the fill only if a stroke
// follows. A clear pen counts as no stroke.
void TMetaGraphicsBitmap::FillAndStroke(bool fill, bool stroke, bool winding) {
    if (FInPath) return;
    const bool strokes = stroke && !FState.Pen.Clear();
    if (fill) FillWithBrush(FState.Brush, winding, strokes);
    if (strokes) StrokeWithPen(false);
    FPainter.NewPath();
}

// --- Modes -------------------------------------------------------------------

void TMetaGraphicsBitmap::SetArcDirection(int direction) {
    if (direction == kArcCounterClockwise || direction == kArcClockwise) FState.ArcDirection = direction;
}

void TMetaGraphicsBitmap::SetMapMode(int mode) {
    if (mode < kMmText || mode > kMmAnisotropic) return;
    FState.MapMode = mode;
    // The fixed modes keep their own extents.
    if (mode != kMmIsotropic && mode != kMmAnisotropic) {
        // LogicalToPixels does not read the extents in the fixed modes, but a later switch to
        // kMmIsotropic or kMmAnisotropic does, and it then starts from one pixel per unit and not
        // from old extents. The origins are kept.
        FState.WindowExt = {1, 1};
        FState.ViewportExt = {1, 1};
    }
}

void TMetaGraphicsBitmap::SetPolyFillMode(int mode) {
    if (mode == kFillAlternate || mode == kFillWinding) FState.PolyFillMode = mode;
}

void TMetaGraphicsBitmap::SetWindowExt(const TMetaSize& extent) {
    // Extents count only in the two scalable modes, so the mapping mode has to be set before them.
    // A zero on either axis is refused as a whole because it would flatten the picture or divide
    // by zero. SetViewportExt keeps the same rule.
    if (FState.MapMode != kMmIsotropic && FState.MapMode != kMmAnisotropic) return;
    if (extent.CX == 0 || extent.CY == 0) return;
    FState.WindowExt = extent;
}

void TMetaGraphicsBitmap::SetViewportExt(const TMetaSize& extent) {
    if (FState.MapMode != kMmIsotropic && FState.MapMode != kMmAnisotropic) return;
    if (extent.CX == 0 || extent.CY == 0) return;
    FState.ViewportExt = extent;
}

void TMetaGraphicsBitmap::ScaleWindowExt(std::int32_t xNum, std::int32_t xDenom, std::int32_t yNum,
                                         std::int32_t yDenom) {
    if (FState.MapMode != kMmIsotropic && FState.MapMode != kMmAnisotropic) return;
    if (xDenom == 0 || yDenom == 0) return;
    // The product is formed in 64 bits and divided last, so 1000 * 3 / 2 gives 1500 without
    // overflow. If either result is zero, as 1 * 1 / 2 is, or does not fit 32 bits, both axes stay
    // as they were.
    const std::int64_t cx = std::int64_t(FState.WindowExt.CX) * xNum / xDenom;
    const std::int64_t cy = std::int64_t(FState.WindowExt.CY) * yNum / yDenom;
    if (cx == 0 || cy == 0 || cx != std::int32_t(cx) || cy != std::int32_t(cy)) return;
    FState.WindowExt = {std::int32_t(cx), std::int32_t(cy)};
}

void TMetaGraphicsBitmap::SetWorldTransform(const TMetaXForm& x) {
    // The members go in as x' = M11 * x + M21 * y + Dx and y' = M12 * x + M22 * y + Dy. An
    // unusable matrix leaves the previous transform in force.
    const TPainterMatrix m{x.M11, x.M12, x.M21, x.M22, x.Dx, x.Dy};
    if (m.Usable()) FState.World = m;
}

void TMetaGraphicsBitmap::ModifyWorldTransform(const TMetaXForm& x, int mode) {
    const TPainterMatrix m{x.M11, x.M12, x.M21, x.M22, x.Dx, x.Dy};
    TPainterMatrix world = FState.World;
    // The order decides whether an offset is scaled. With a world that doubles and a new transform
    // that moves by 10, the left product maps x to 2 * (x + 10) = 2x + 20, the right product to 2x
    // + 10.
    switch (mode) {
        case kMwtIdentity: world = TPainterMatrix(); break;
        case kMwtLeftMultiply: world = FState.World.Multiply(m); break;  // the new transform acts first
        case kMwtRightMultiply: world = m.Multiply(FState.World); break;
        case kMwtSet: world = m; break;
        default: return;
    }
    if (world.Usable()) FState.World = world;
}

// --- Saved states and clipping -----------------------------------------------------

void TMetaGraphicsBitmap::SaveDC() {
    // The copy holds everything in FState, clips and current position included. FPath and FInPath
    // lie outside it, so saving and restoring do not touch a path bracket.
    if (FSaved.size() < kMaxSavedStates) FSaved.push_back(FState);
}

// Negative numbers count back from the newest save, positive ones name a level from 1. With three
// saves, -1 restores the third and keeps two, while 1 restores the first and keeps none. Zero and
// levels that do not exist are ignored.
void TMetaGraphicsBitmap::RestoreDC(int savedDC) {
    std::size_t keep;
    if (savedDC < 0) {
        // Widened before the sign change, since the smallest 32-bit integer has no positive
        // counterpart in 32 bits.
        const std::size_t back = static_cast<std::size_t>(-static_cast<std::int64_t>(savedDC));
        if (back > FSaved.size()) return;
        keep = FSaved.size() - back;
    } else if (savedDC > 0) {
        if (static_cast<std::size_t>(savedDC) > FSaved.size()) return;
        keep = static_cast<std::size_t>(savedDC) - 1;
    } else {
        return;
    }
    // Copied before the resize, which destroys this entry along with the newer ones.
    FState = FSaved[keep];
    FSaved.resize(keep);
}

// Combines the painter's current path with a clip and stores the result in FState.Clip. The caller
// must have set the matrix and built the path first.
void TMetaGraphicsBitmap::CombineClip(int mode, bool winding) {
    switch (mode) {
        case kRgnCopy:
            // A copy starts from MetaClip and not from an open clip, so the limit fixed by
            // SetMetaRgn still holds.
            FPainter.SetClip(FState.MetaClip);
            FPainter.ClipToPath(FillRule(winding));
            break;
        case kRgnAnd:
            FPainter.SetClip(FState.Clip);
            FPainter.ClipToPath(FillRule(winding));
            break;
        case kRgnDiff:
            FPainter.SetClip(FState.Clip);
            // The extra argument asks for the outside of the path, which cuts the region out of
            // the present clip.
            FPainter.ClipToPath(FillRule(winding), true);
            break;
        default:
            // A union or exclusive-or cannot narrow what shows; the clip stays.
            FPainter.SetClip(FState.Clip);
            FPainter.NewPath();
            break;
    }
    FState.Clip = FPainter.Clip();
}

void TMetaGraphicsBitmap::IntersectClipRect(const TMetaRect& rect) {
    Paint([&] {
        if (!FPainter.SetMatrix(LogicalToPixels())) return;
        const TBox b = Normalised(rect);
        FPainter.NewPath();
        // The rectangle is in logical units and passes through the full mapping, so under a
        // rotated world transform the clip is rotated too.
        FPainter.Rectangle(b.L, b.T, b.R - b.L, b.B - b.T);
        CombineClip(kRgnAnd, true);
    });
}

void TMetaGraphicsBitmap::ExtSelectClipRgn(const TMetaRegion* region, int mode) {
    // Without a region the clip goes back to MetaClip whatever the mode is.
    if (!region) {
        FState.Clip = FState.MetaClip;
        return;
    }
    Paint([&] {
        // Region rectangles are in device units, so the mapping mode and world transform must not
        // act on them.
        if (!FPainter.SetMatrix(DeviceToPixels())) return;
        FPainter.NewPath();
        for (const TMetaRect& r : region->Rects) {
            const TBox b = Normalised(r);
            FPainter.Rectangle(b.L, b.T, b.R - b.L, b.B - b.T);
        }
        // Winding fill makes overlapping rectangles a union; the even-odd rule would leave holes
        // where two of them overlap.
        CombineClip(mode, true);
    });
}

void TMetaGraphicsBitmap::OffsetClipRegion(std::int32_t, std::int32_t) {
    // Clips are kept as paths in pixels, which are not moved; the offset is
    // not emulated (no metafile writer in use emits it).
}

// The present clip becomes the outer limit to which a later kRgnCopy or a missing region returns.
void TMetaGraphicsBitmap::SetMetaRgn() { FState.MetaClip = FState.Clip; }

void TMetaGraphicsBitmap::SelectClipPath(int mode) {
    // FPath is also null while a bracket is open, because BeginPath clears it, so the call then
    // does nothing.
    if (!FPath) return;
    FPainter.SetMatrix(LogicalToPixels());
    FPainter.NewPath();
    FPainter.AppendPath(FPath);
    FPath = nullptr;
    CombineClip(mode, FState.PolyFillMode == kFillWinding);
}

// --- Path brackets -----------------------------------------------------------------

void TMetaGraphicsBitmap::BeginPath() {
    FPainter.NewPath();
    FPath = nullptr;
    FInPath = true;
    // The figure starts at the current position, so that a LineTo straight after BeginPath has a
    // point to start from.
    if (FPainter.SetMatrix(LogicalToPixels())) FPainter.MoveTo(FState.CurrentX, FState.CurrentY);
}

void TMetaGraphicsBitmap::EndPath() {
    // A stray call leaves an earlier finished path available for painting.
    if (!FInPath) return;
    FPath = FPainter.TakePath();
    FInPath = false;
}

void TMetaGraphicsBitmap::CloseFigure() {
    if (FInPath) FPainter.ClosePath();
}

void TMetaGraphicsBitmap::FillPath() {
    if (!FPath || FInPath || !Prepare()) return;
    FPainter.NewPath();
    FPainter.AppendPath(FPath);
    // A finished path is painted once. FillPath followed by StrokePath would therefore draw no
    // outline; StrokeAndFillPath does both from one path. If Prepare fails, the path is kept.
    FPath = nullptr;
    FillWithBrush(FState.Brush, FState.PolyFillMode == kFillWinding, false);
    FPainter.NewPath();
}

void TMetaGraphicsBitmap::StrokePath() {
    if (!FPath || FInPath || !Prepare()) return;
    FPainter.NewPath();
    FPainter.AppendPath(FPath);
    FPath = nullptr;
    StrokeWithPen(false);
    FPainter.NewPath();
}

void TMetaGraphicsBitmap::StrokeAndFillPath() {
    if (!FPath || FInPath || !Prepare()) return;
    FPainter.NewPath();
    FPainter.AppendPath(FPath);
    FPath = nullptr;
    FillAndStroke(true, true, FState.PolyFillMode == kFillWinding);
}

// --- Lines and shapes ----------------------------------------------------------------

void TMetaGraphicsBitmap::MoveTo(std::int32_t x, std::int32_t y) {
    FState.CurrentX = x;
    FState.CurrentY = y;
    // Outside a bracket only the position is remembered; the drawing calls that need it put it
    // into their own path.
    if (FInPath && FPainter.SetMatrix(LogicalToPixels())) FPainter.MoveTo(x, y);
}

void TMetaGraphicsBitmap::LineTo(std::int32_t x, std::int32_t y) {
    if (Prepare()) {
        // In a bracket the path already ends at the right point. Another MoveTo would split the
        // figure, so corners would not be joined and CloseFigure would close only the last piece.
        if (!FInPath) {
            FPainter.NewPath();
            FPainter.MoveTo(FState.CurrentX, FState.CurrentY);
        }
        FPainter.LineTo(x, y);
        FillAndStroke(false, true, false);
    }
    FState.CurrentX = x;
    FState.CurrentY = y;
}

void TMetaGraphicsBitmap::Points(std::span<const TMetaPoint> points, bool close) {
    if (points.empty()) return;
    FPainter.MoveTo(points[0].X, points[0].Y);
    for (std::size_t i = 1; i < points.size(); ++i) FPainter.LineTo(points[i].X, points[i].Y);
    if (close) FPainter.ClosePath();
}

void TMetaGraphicsBitmap::PolyLine(std::span<const TMetaPoint> points) {
    // The current position is neither used nor changed here, unlike in PolyLineTo, which starts
    // from it and ends on the last point.
    if (!Prepare()) return;
    if (!FInPath) FPainter.NewPath();
    Points(points, false);
    FillAndStroke(false, true, false);
}

void TMetaGraphicsBitmap::PolyLineTo(std::span<const TMetaPoint> points) {
    if (points.empty()) return;
    if (Prepare()) {
        if (!FInPath) {
            FPainter.NewPath();
            FPainter.MoveTo(FState.CurrentX, FState.CurrentY);
        }
        for (const TMetaPoint& p : points) FPainter.LineTo(p.X, p.Y);
        FillAndStroke(false, true, false);
    }
    FState.CurrentX = points.back().X;
    FState.CurrentY = points.back().Y;
}

void TMetaGraphicsBitmap::PolyBezier(std::span<const TMetaPoint> points) {
    if (points.empty() || !Prepare()) return;
    if (!FInPath) FPainter.NewPath();
    FPainter.MoveTo(points[0].X, points[0].Y);
    // After the start point each curve takes three points, and an incomplete group is ignored: of
    // 9 points, 7 are used for two curves.
    for (std::size_t i = 1; i + 2 < points.size(); i += 3)
        FPainter.CurveTo(points[i].X, points[i].Y, points[i + 1].X, points[i + 1].Y, points[i + 2].X, points[i + 2].Y);
    FillAndStroke(false, true, false);
}

void TMetaGraphicsBitmap::PolyBezierTo(std::span<const TMetaPoint> points) {
    if (points.size() < 3) return;
    // The current position is the start, so whole groups of three count: of 8 points 6 are used,
    // and the position moves to the sixth.
    const std::size_t used = points.size() / 3 * 3;
    if (Prepare()) {
        if (!FInPath) {
            FPainter.NewPath();
            FPainter.MoveTo(FState.CurrentX, FState.CurrentY);
        }
        for (std::size_t i = 0; i + 2 < used; i += 3)
            FPainter.CurveTo(points[i].X, points[i].Y, points[i + 1].X, points[i + 1].Y, points[i + 2].X,
                             points[i + 2].Y);
        FillAndStroke(false, true, false);
    }
    FState.CurrentX = points[used - 1].X;
    FState.CurrentY = points[used - 1].Y;
}

void TMetaGraphicsBitmap::Polygon(std::span<const TMetaPoint> points) {
    if (!Prepare()) return;
    if (!FInPath) FPainter.NewPath();
    Points(points, true);
    FillAndStroke(true, true, FState.PolyFillMode == kFillWinding);
}

void TMetaGraphicsBitmap::PolyPolygon(std::span<const TMetaPoint> points, std::span<const std::int32_t> counts) {
    if (!Prepare()) return;
    if (!FInPath) FPainter.NewPath();
    // All figures go into one path and are filled together, so the fill rule can make one a hole
    // in another. A count that is not positive or runs past the points ends the loop, but the
    // figures before it are still painted: counts of 3 and 4 with 6 points draw just the first.
    std::size_t from = 0;
    for (std::int32_t c : counts) {
        if (c <= 0 || from + static_cast<std::size_t>(c) > points.size()) break;
        Points(points.subspan(from, static_cast<std::size_t>(c)), true);
        from += static_cast<std::size_t>(c);
    }
    FillAndStroke(true, true, FState.PolyFillMode == kFillWinding);
}

void TMetaGraphicsBitmap::Rectangle(const TMetaRect& box) {
    if (!Prepare()) return;
    if (!FInPath) FPainter.NewPath();
    const TBox b = Normalised(box);
    FPainter.Rectangle(b.L, b.T, b.R - b.L, b.B - b.T);
    FillAndStroke(true, true, true);
}

// Adds an elliptical arc as Bezier curves. Angles are in radians, and growing ones run
// counter-clockwise on a y-down page, which is why the sine is subtracted. Without moveFirst a
// straight line joins the path's last point to the arc; RoundRect gets its sides and Pie its first
// radius that way.
void TMetaGraphicsBitmap::EllipseSegment(double cx, double cy, double rx, double ry, double t1, double t2,
                                         bool moveFirst) {
    auto point = [&](double t, double& x, double& y) {
        x = cx + rx * std::cos(t);
        y = cy - ry * std::sin(t);
    };
    double x, y;
    point(t1, x, y);
    if (moveFirst) FPainter.MoveTo(x, y);
    else FPainter.LineTo(x, y);
    // One curve covers at most a quarter turn, so a full ellipse takes four. The small subtraction
    // stops rounding from splitting an exact quarter in two, and the lower limit still gives one
    // curve for an empty sweep.
    const int pieces = std::clamp(static_cast<int>(std::ceil(std::fabs(t2 - t1) / (kPi / 2) - 1e-9)), 1, 16);
    const double step = (t2 - t1) / pieces;
    // Handle length for a circular arc of this step, about 0.5523 of the radius for a quarter
    // turn. It is negative for a falling sweep, which turns the handles to the right side.
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    for (int i = 0; i < pieces; ++i) {
        const double a = t1 + step * i, b = a + step;
        double ax, ay, bx, by;
        point(a, ax, ay);
        point(b, bx, by);
        // Tangents of the parametric ellipse: d/dt (rx cos t, -ry sin t).
        const double c1x = ax - k * rx * std::sin(a), c1y = ay - k * ry * std::cos(a);
        const double c2x = bx + k * rx * std::sin(b), c2y = by + k * ry * std::cos(b);
        FPainter.CurveTo(c1x, c1y, c2x, c2y, bx, by);
    }
}

// Callers must run Prepare first, since the sweep direction depends on the painter's matrix as
// well as on ArcDirection.
void TMetaGraphicsBitmap::ArcPath(const TMetaRect& box, const TMetaPoint& start, const TMetaPoint& end,
                                  bool moveFirst, double* endX, double* endY) {
    const TBox b = Normalised(box);
    const double cx = (b.L + b.R) / 2, cy = (b.T + b.B) / 2, rx = (b.R - b.L) / 2, ry = (b.B - b.T) / 2;
    // Angles of the radials in the ellipse's own parameter (counter-clockwise on a y-down page).
    const double t1 = std::atan2(-(start.Y - cy) * rx, (start.X - cx) * ry);
    // Multiplying by the opposite radius gives the ellipse's parameter without dividing by a
    // radius that may be zero. With radii 20 and 10, a point 10 right and 10 above the centre
    // gives atan2(200, 100), about 63 degrees, and not the 45 seen on the page.
    double t2 = std::atan2(-(end.Y - cy) * rx, (end.X - cx) * ry);
    // Counter-clockwise is as seen in the picture: a mirrored mapping turns the parameter round.
    const bool increasing = (FState.ArcDirection == kArcCounterClockwise) != (Det(FPainter.Matrix()) < 0);
    // Whole turns are added or taken away until the end lies strictly beyond the start. Equal
    // radials therefore draw the full ellipse, and from 90 to -90 degrees a rising sweep ends at
    // 270.
    if (increasing) {
        while (t2 <= t1) t2 += 2 * kPi;
    } else {
        while (t2 >= t1) t2 -= 2 * kPi;
    }
    EllipseSegment(cx, cy, rx, ry, t1, t2, moveFirst);
    if (endX) *endX = cx + rx * std::cos(t2);
    if (endY) *endY = cy - ry * std::sin(t2);
}

void TMetaGraphicsBitmap::Ellipse(const TMetaRect& box) {
    if (!Prepare()) return;
    if (!FInPath) FPainter.NewPath();
    const TBox b = Normalised(box);
    EllipseSegment((b.L + b.R) / 2, (b.T + b.B) / 2, (b.R - b.L) / 2, (b.B - b.T) / 2, 0, 2 * kPi, true);
    FPainter.ClosePath();
    FillAndStroke(true, true, true);
}

void TMetaGraphicsBitmap::RoundRect(const TMetaRect& box, const TMetaSize& corner) {
    if (!Prepare()) return;
    if (!FInPath) FPainter.NewPath();
    const TBox b = Normalised(box);
    // The corner size is the full width and height of the corner ellipse, so it is halved, then
    // limited to half the box: a corner of 40 on a box 30 wide gives min(20, 15) = 15. Oversized
    // corners turn the box into an ellipse.
    const double rx = std::min(std::fabs(corner.CX / 2.0), (b.R - b.L) / 2);
    const double ry = std::min(std::fabs(corner.CY / 2.0), (b.B - b.T) / 2);
    EllipseSegment(b.R - rx, b.T + ry, rx, ry, 0, kPi / 2, true);
    EllipseSegment(b.L + rx, b.T + ry, rx, ry, kPi / 2, kPi, false);
    EllipseSegment(b.L + rx, b.B - ry, rx, ry, kPi, 3 * kPi / 2, false);
    EllipseSegment(b.R - rx, b.B - ry, rx, ry, 3 * kPi / 2, 2 * kPi, false);
    FPainter.ClosePath();
    FillAndStroke(true, true, true);
}

void TMetaGraphicsBitmap::Arc(const TMetaRect& box, const TMetaPoint& start, const TMetaPoint& end) {
    if (!Prepare()) return;
    if (!FInPath) FPainter.NewPath();
    ArcPath(box, start, end, true);
    FillAndStroke(false, true, false);
}

void TMetaGraphicsBitmap::ArcTo(const TMetaRect& box, const TMetaPoint& start, const TMetaPoint& end) {
    if (!Prepare()) return;
    if (!FInPath) {
        FPainter.NewPath();
        FPainter.MoveTo(FState.CurrentX, FState.CurrentY);
    }
    double x = 0, y = 0;
    // A line runs from the current position to the start of the arc, and the position then moves
    // to the end of the arc.
    ArcPath(box, start, end, false, &x, &y);
    FillAndStroke(false, true, false);
    FState.CurrentX = x;
    FState.CurrentY = y;
}

void TMetaGraphicsBitmap::Chord(const TMetaRect& box, const TMetaPoint& start, const TMetaPoint& end) {
    if (!Prepare()) return;
    if (!FInPath) FPainter.NewPath();
    ArcPath(box, start, end, true);
    FPainter.ClosePath();
    FillAndStroke(true, true, true);
}

void TMetaGraphicsBitmap::Pie(const TMetaRect& box, const TMetaPoint& start, const TMetaPoint& end) {
    if (!Prepare()) return;
    if (!FInPath) FPainter.NewPath();
    const TBox b = Normalised(box);
    // Starting at the centre makes the arc's joining line one radius, and closing the figure draws
    // the other.
    FPainter.MoveTo((b.L + b.R) / 2, (b.T + b.B) / 2);
    ArcPath(box, start, end, false);
    FPainter.ClosePath();
    FillAndStroke(true, true, true);
}

void TMetaGraphicsBitmap::AngleArc(const TMetaPoint& centre, std::uint32_t radius, float startAngle,
                                   float sweepAngle) {
    const double t1 = startAngle * kPi / 180.0;
    // Angles are degrees, and a positive sweep runs counter-clockwise in logical coordinates
    // whatever ArcDirection says. The sweep is limited to one turn, so 450 counts as 360.
    const double t2 = t1 + std::clamp<double>(sweepAngle, -360.0, 360.0) * kPi / 180.0;
    const double r = radius;
    if (Prepare()) {
        if (!FInPath) {
            FPainter.NewPath();
            FPainter.MoveTo(FState.CurrentX, FState.CurrentY);
        }
        EllipseSegment(centre.X, centre.Y, r, r, t1, t2, false);
        FillAndStroke(false, true, false);
    }
    FState.CurrentX = centre.X + r * std::cos(t2);
    FState.CurrentY = centre.Y - r * std::sin(t2);
}

// --- Fills and pictures ---------------------------------------------------------------

void TMetaGraphicsBitmap::FillRect(const TMetaRect& rect) {
    Paint([&] {
        if (!Prepare()) return;
        const TBox b = Normalised(rect);
        FPainter.NewPath();
        FPainter.Rectangle(b.L, b.T, b.R - b.L, b.B - b.T);
        FillWithBrush(FState.Brush, true, false);
    });
}

void TMetaGraphicsBitmap::PatBlt(const TMetaRect& rect, std::uint32_t rop) {
    Paint([&] {
        if (!Prepare()) return;
        const TBox b = Normalised(rect);
        FPainter.NewPath();
        FPainter.Rectangle(b.L, b.T, b.R - b.L, b.B - b.T);
        switch (rop) {
            // The destination stays as it is, so only the path is dropped.
            case kRopDstCopy: FPainter.NewPath(); break;
            case kRopBlackness: FPainter.Fill(platform::kBlack, platform::TPainterFillRule::frWinding); break;
            case kRopWhiteness: FPainter.Fill(platform::kWhite, platform::TPainterFillRule::frWinding); break;
            case 0x00550009:  // DSTINVERT
                FPainter.Fill(platform::kWhite, platform::TPainterFillRule::frWinding);
                break;
            default: FillWithBrush(FState.Brush, true, false); break;
        }
        FPainter.NewPath();
    });
}

void TMetaGraphicsBitmap::SetPixelColor(const TMetaPoint& point, TColor color) {
    Paint([&] {
        if (!Prepare()) return;
        FPainter.NewPath();
        // The pixel is a square of one logical unit, so it grows and shrinks with the mapping.
        FPainter.Rectangle(point.X, point.Y, 1, 1);
        FPainter.Fill(Rgb(color), platform::TPainterFillRule::frWinding);
    });
}

void TMetaGraphicsBitmap::GradientFill(const TMetaRect& rect, TColor startColor, TColor endColor,
                                       std::uint32_t mode) {
    Paint([&] {
        if (!Prepare()) return;
        const TBox b = Normalised(rect);
        FPainter.NewPath();
        FPainter.Rectangle(b.L, b.T, b.R - b.L, b.B - b.T);
        // From the rectangle's first corner to its second along the mode's direction.
        const double x0 = rect.Left, y0 = rect.Top;
        // The gradient follows the corners as given, not the ordered ones: with left 100 and right
        // 0 the start colour is at 100. Modes other than kGradientFillRectH run from top to
        // bottom.
        const double x1 = mode == kGradientFillRectH ? rect.Right : rect.Left;
        const double y1 = mode == kGradientFillRectH ? rect.Top : rect.Bottom;
        FPainter.FillGradient(x0, y0, Rgb(startColor), x1, y1, Rgb(endColor));
    });
}

void TMetaGraphicsBitmap::Draw(std::int32_t x, std::int32_t y, platform::TBitmap& bitmap) {
    Paint([&] {
        // One bitmap pixel covers one logical unit. The operator comes from CopyMode, so that has
        // to be set before the call.
        if (Prepare()) FPainter.DrawBitmap(bitmap, x, y, bitmap.Width(), bitmap.Height(), OperatorOf(FState.CopyMode));
    });
}

void TMetaGraphicsBitmap::StretchDraw(const TMetaRect& rect, platform::TBitmap& bitmap) {
    Paint([&] {
        if (Prepare())
            FPainter.DrawBitmap(bitmap, rect.Left, rect.Top, double(rect.Right) - rect.Left,
                                double(rect.Bottom) - rect.Top, OperatorOf(FState.CopyMode));
    });
}

// --- Text -------------------------------------------------------------------------------

void TMetaGraphicsBitmap::TextRect(const TMetaRect& rect, std::int32_t x, std::int32_t y, std::u16string_view text,
                                   std::span<const std::int32_t> spacing) {
    Paint([&] {
        const TPainterMatrix m = LogicalToPixels();
        if (!FPainter.SetMatrix(m)) return;
        FPainter.SetClip(FState.Clip);
        const TBox box = Normalised(rect);
        const bool hasBox = box.R > box.L && box.B > box.T;
        // Painted before the test for empty text and the font lookup, because the box is due even
        // when no glyph can be drawn.
        if ((FTextFlags & kEtoOpaque) && hasBox) {
            FPainter.NewPath();
            FPainter.Rectangle(box.L, box.T, box.R - box.L, box.B - box.T);
            FPainter.Fill(Rgb(FState.BkColor), platform::TPainterFillRule::frWinding);
        }
        if (text.empty()) return;
        const TMetaFont& font = FState.Font;
        const platform::TFontCatalog::TResolved* resolved = nullptr;
        try {
            resolved = &platform::TFontCatalog::Resolve(font.Name.empty() ? "Arial" : font.Name, StylesOf(font),
                                                        font.CharSet);
        } catch (const platform::Exception&) {
            return;
        }
        const platform::TFontFace* face = resolved->Face;
        if (!face) return;
        const auto& t = face->Tables();
        const double upem = t.UnitsPerEm ? t.UnitsPerEm : 1000;
        const double cell = double(t.WinAscent) + t.WinDescent;
        // The em in logical units: a negative height is the em, a positive one the cell.
        double em = font.Height < 0 ? -double(font.Height)
                    : font.Height > 0 ? font.Height * upem / (cell > 0 ? cell : upem)
                                      : 12.0;
        // A positive height is shared between ascent and descent. With a height of 24, 2048 units
        // per em, an ascent of 1854 and a descent of 434, the em is 24 * 2048 / 2288, about 21.48,
        // and the two parts come to 19.45 + 4.55 = 24.
        const double ascent = t.WinAscent * em / upem, descent = t.WinDescent * em / upem;
        double widthScale = 1;
        // The width asks for an average character width. If the face's average is 10 logical units
        // at this em and the font wants 5, the glyphs are drawn at half width.
        if (font.Width > 0 && t.XAvgCharWidth > 0) widthScale = font.Width / (t.XAvgCharWidth * em / upem);
        widthScale = std::clamp(widthScale, 0.01, 100.0);

        // Glyphs and advances in logical units, one per character (or glyph index).
        const bool glyphInput = (FTextFlags & kEtoGlyphIndex) != 0;
        std::vector<std::uint32_t> glyphs;
        std::vector<double> advances;
        for (std::size_t i = 0; i < text.size();) {
            const std::size_t first = i;
            std::uint32_t glyph;
            if (glyphInput) {
                glyph = text[i++];
            } else {
                glyph = face->GlyphOf(platform::NextUtf16Char(text, i));
            }
            double advance = 0;
            // Spacing has one entry per UTF-16 unit, so a surrogate pair adds its two entries for
            // one glyph. These values are final and are not widened. A list of another length is
            // ignored in favour of the face's own advances.
            if (spacing.size() == text.size()) {
                for (std::size_t k = first; k < i; ++k) advance += spacing[k];
            } else {
                advance = face->Advance(glyph) * em / upem * widthScale;
            }
            glyphs.push_back(glyph);
            advances.push_back(advance);
        }
        double width = 0;
        for (double a : advances) width += a;

        // Positions on the picture: the baseline runs along the mapped x axis,
        // turned by the escapement; the text stays upright whatever the mapping's y sense.
        double ux = m.XX, uy = m.YX;
        // Pixels per logical unit along each axis. A zero would make the divisions below fail, so
        // such text is not drawn.
        const double unitX = std::hypot(m.XX, m.YX), unitY = std::hypot(m.XY, m.YY);
        if (unitX <= 0 || unitY <= 0) return;
        ux /= unitX;
        uy /= unitX;
        const double angle = FState.FontAngle / 10.0 * kPi / 180.0;
        // The minus signs suit a y-down bitmap: an angle of 900 is 90 degrees and turns a
        // horizontal baseline into (0, -1), straight up, with the bottom of the text to the right.
        const double dx = ux * std::cos(angle) + uy * std::sin(angle);
        const double dy = -ux * std::sin(angle) + uy * std::cos(angle);
        const double nx = -dy, ny = dx;  // towards the bottom of the text
        const std::uint32_t align = FState.TextAlign;
        double ox = x, oy = y;
        if (align & kTaUpdateCp) {
            ox = FState.CurrentX;
            oy = FState.CurrentY;
        }
        // Converts the reference point to pixels in place; from here on all positions are pixels.
        m.Apply(ox, oy);
        const double widthPx = width * unitX, emPx = em * unitY;
        const double ascentPx = ascent * unitY, descentPx = descent * unitY;
        double along = 0, down = 0;
        // Each alignment is a field of two bits and must be compared whole, because centre (6)
        // contains the bit for right (2) and baseline (24) the bit for bottom (8). For top
        // alignment the baseline lies one ascent below the point; for baseline alignment there is
        // no shift.
        if ((align & 6) == kTaRight) along = -widthPx;
        else if ((align & 6) == kTaCenter) along = -widthPx / 2;
        if ((align & 0x18) == kTaTop) down = ascentPx;
        else if ((align & 0x18) == kTaBottom) down = -descentPx;
        const double bx = ox + dx * along + nx * down, by = oy + dy * along + ny * down;  // baseline start

        if (!FPainter.SetMatrix(TPainterMatrix())) return;
        FPainter.SetClip(FState.Clip);
        // The box is in logical units, so the mapping is set again just for it. FState.Clip is not
        // changed, so the narrower clip lasts only until the next SetClip.
        if ((FTextFlags & kEtoClipped) && hasBox) {
            FPainter.SetMatrix(m);
            FPainter.NewPath();
            FPainter.Rectangle(box.L, box.T, box.R - box.L, box.B - box.T);
            FPainter.ClipToPath(platform::TPainterFillRule::frWinding);
            FPainter.SetMatrix(TPainterMatrix());
        }
        // Fills a strip along the text between two distances from the baseline, negative above and
        // positive below. Background, underline and strikeout share it, so they turn with the
        // text.
        auto band = [&](double from, double to, platform::TColor color) {
            FPainter.NewPath();
            FPainter.MoveTo(bx + nx * from, by + ny * from);
            FPainter.LineTo(bx + nx * from + dx * widthPx, by + ny * from + dy * widthPx);
            FPainter.LineTo(bx + nx * to + dx * widthPx, by + ny * to + dy * widthPx);
            FPainter.LineTo(bx + nx * to, by + ny * to);
            FPainter.ClosePath();
            FPainter.Fill(color, platform::TPainterFillRule::frWinding);
        };
        // Skipped when the opaque box was asked for. A negative background colour also paints
        // nothing here; Rgb alone would have made it black.
        if (FState.BkMode == kBkOpaque && !(FTextFlags & kEtoOpaque) && FState.BkColor >= 0)
            band(-ascentPx, descentPx, Rgb(FState.BkColor));

        std::vector<platform::TPainterGlyph> placed;
        placed.reserve(glyphs.size());
        double pen = 0;
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            placed.push_back({glyphs[i], bx + dx * pen, by + dy * pen});
            // Advances are logical units, so they are scaled along the baseline to match the pixel
            // positions.
            pen += advances[i] * unitX;
        }
        // The em square: x along the baseline (widened by the font's width), y down the text.
        TPainterMatrix emMatrix{dx * widthScale * unitX / unitY, dy * widthScale * unitX / unitY, nx, ny, 0, 0};
        // Slants an upright face by a fifth: a point 10 pixels above the baseline moves 2 pixels
        // along it, and points below move back.
        if (resolved->Info.ItalicSimulated) {
            emMatrix.XY -= 0.2 * emMatrix.XX;
            emMatrix.YY -= 0.2 * emMatrix.YX;
        }
        const platform::TColor color = Rgb(FState.TextColor);
        FPainter.ShowGlyphs(resolved->Info.FileName, resolved->Info.FaceIndex, emPx, emMatrix, color, placed,
                            resolved->Info.BoldSimulated);
        if (font.Style.Contains(fsUnderline)) {
            // Font tables measure upwards and bands downwards, hence the sign change: -150 at 1000
            // units per em and a 20 pixel em is 3 pixels below the baseline. A zero entry takes a
            // tenth of the em, and the line is at least one pixel thick.
            const double position = t.UnderlinePosition ? -t.UnderlinePosition * emPx / upem : emPx * 0.1;
            const double thickness = std::max(t.UnderlineThickness ? t.UnderlineThickness * emPx / upem : emPx / 15, 1.0);
            band(position - thickness / 2, position + thickness / 2, color);
        }
        if (font.Style.Contains(fsStrikeOut)) {
            // A positive table value lies above the baseline and so becomes a negative band
            // distance. Without one the line sits 0.3 em above the baseline.
            const double position = t.StrikeoutPosition ? -t.StrikeoutPosition * emPx / upem : -emPx * 0.3;
            const double thickness = std::max(t.StrikeoutSize ? t.StrikeoutSize * emPx / upem : emPx / 15, 1.0);
            band(position - thickness / 2, position + thickness / 2, color);
        }
        if (align & kTaUpdateCp) {
            // The width is still in logical units, like the position, so the next text continues
            // where this one ended.
            FState.CurrentX += width;
        }
    });
}

}  // namespace pdf
