/*
 * Keeps the device context state that a metafile replay changes, with a stack of saved copies, and
 * measures text through a canvas made on demand. Setters check their arguments first and return
 * false with the state unchanged when they refuse. The extents and the world transform are kept
 * usable as divisors and for inversion, so their setters turn down zeros and singular matrices.
 * The canvas and its font cache lie outside the saved state, so RestoreDC does not bring back an
 * earlier font there.
 */
#include "pdf/graphics/TMetaDeviceContext.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <span>

#include "pdf/graphics/MetaConstants.h"
#include "platform/Screen.h"
#include "platform/fonts/TMeasuringCanvas.h"

namespace pdf {

namespace {

// Extents of the fixed map modes on a device of 96 pixels per inch: window
// units per inch against pixels per inch, y upwards.
struct TFixedExtents {
    int Mode;
    std::int32_t UnitsPerInch;
};
// Each mode maps this many logical units onto 96 pixels; with 1440 units to the inch, 15 units
// make one pixel.
constexpr TFixedExtents kFixedModes[] = {
    {kMmLoMetric, 254}, {kMmHiMetric, 2540}, {kMmLoEnglish, 100}, {kMmHiEnglish, 1000}, {kMmTwips, 1440},
};

bool Finite(const TMetaXForm& t) {
    return std::isfinite(t.M11) && std::isfinite(t.M12) && std::isfinite(t.M21) && std::isfinite(t.M22) &&
           std::isfinite(t.Dx) && std::isfinite(t.Dy);
}

// Must pass before a double is cast to a 32-bit integer, since casting a value out of range is
// undefined. NaN fails both comparisons and is refused too.
bool FitsInt32(double v) {
    return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

}  // namespace

TMetaDeviceContext::TMetaDeviceContext() = default;

TMetaDeviceContext::~TMetaDeviceContext() = default;

bool TMetaDeviceContext::SetArcDirection(int direction) {
    if (direction != kArcCounterClockwise && direction != kArcClockwise) return false;
    FState.ArcDirection = direction;
    return true;
}

bool TMetaDeviceContext::SetPolyFillMode(int mode) {
    if (mode != kFillAlternate && mode != kFillWinding) return false;
    FState.PolyFillMode = mode;
    return true;
}

bool TMetaDeviceContext::SetMapMode(int mode) {
    if (mode < kMmText || mode > kMmAnisotropic) return false;
    FState.MapMode = mode;
    if (mode == kMmText) {
        FState.WindowExt = {1, 1};
        FState.ViewportExt = {1, 1};
    } else if (mode == kMmIsotropic) {
        FState.WindowExt = {254, 254};
        // The negative height makes y grow upwards.
        FState.ViewportExt = {platform::kScreenPixelsPerInch, -platform::kScreenPixelsPerInch};
    } else {
        // The anisotropic mode matches no entry in the table, so it keeps the extents in force
        // before the switch.
        for (const TFixedExtents& fixed : kFixedModes)
            if (fixed.Mode == mode) {
                FState.WindowExt = {fixed.UnitsPerInch, fixed.UnitsPerInch};
                FState.ViewportExt = {platform::kScreenPixelsPerInch, -platform::kScreenPixelsPerInch};
            }
    }
    return true;
}

bool TMetaDeviceContext::SetStretchBltMode(int mode) {
    if (mode < kStretchBlackOnWhite || mode > kStretchHalftone) return false;
    FState.StretchBltMode = mode;
    return true;
}

TMetaSize TMetaDeviceContext::AspectRatioFilter() const {
    return (FState.MapperFlags & kAspectFiltering) ? TMetaSize{1, 1} : TMetaSize{0, 0};
}

bool TMetaDeviceContext::SetWindowExt(const TMetaSize& extent) {
    // In the text and fixed modes the extents belong to the mode, so the call is accepted as a
    // success but changes nothing.
    if (FState.MapMode != kMmIsotropic && FState.MapMode != kMmAnisotropic) return true;
    // A zero extent would later be a divisor in FixIsotropic.
    if (extent.CX == 0 || extent.CY == 0) return false;
    FState.WindowExt = extent;
    if (FState.MapMode == kMmIsotropic) FixIsotropic();
    return true;
}

bool TMetaDeviceContext::SetViewportExt(const TMetaSize& extent) {
    if (FState.MapMode != kMmIsotropic && FState.MapMode != kMmAnisotropic) return true;
    if (extent.CX == 0 || extent.CY == 0) return false;
    FState.ViewportExt = extent;
    // The stored viewport is the fitted one, not the one asked for. A window extent set afterwards
    // is fitted from that shrunken value, so in isotropic mode the order of the two calls changes
    // the result.
    if (FState.MapMode == kMmIsotropic) FixIsotropic();
    return true;
}

void TMetaDeviceContext::FixIsotropic() {
    // Square device pixels: the axis that would scale more is shrunk to the other's scale.
    TMetaSize& v = FState.ViewportExt;
    const TMetaSize& w = FState.WindowExt;
    // With a 100 x 100 window and a 200 x -100 viewport the scales are 2 and 1, so the width
    // shrinks to 100 and the viewport becomes 100 x -100. Signs are ignored for the comparison but
    // kept in the extents.
    const double xScale = std::fabs(double(v.CX) / w.CX), yScale = std::fabs(double(v.CY) / w.CY);
    if (xScale > yScale) {
        const double cx = std::floor(v.CX * (yScale / xScale) + 0.5);
        // An extent that rounds to 0 becomes 1 or -1 by its old sign, so the axis keeps its
        // direction and never divides by zero.
        v.CX = cx == 0 ? (v.CX >= 0 ? 1 : -1) : static_cast<std::int32_t>(cx);
    } else if (yScale > xScale) {
        const double cy = std::floor(v.CY * (xScale / yScale) + 0.5);
        v.CY = cy == 0 ? (v.CY >= 0 ? 1 : -1) : static_cast<std::int32_t>(cy);
    }
}

bool TMetaDeviceContext::ScaleWindowExt(std::int32_t xNum, std::int32_t xDenom, std::int32_t yNum,
                                        std::int32_t yDenom) {
    if (FState.MapMode != kMmIsotropic && FState.MapMode != kMmAnisotropic) return true;
    if (xDenom == 0 || yDenom == 0) return false;
    // The product is formed as a double because two 32-bit factors can overflow an integer. The
    // fraction is cut off: 100 * 3 / 7 gives 42.
    const double cx = std::trunc(double(FState.WindowExt.CX) * xNum / xDenom);
    const double cy = std::trunc(double(FState.WindowExt.CY) * yNum / yDenom);
    // Both axes are judged before either is stored, so a failure on one cannot leave the window
    // half scaled.
    if (cx == 0 || cy == 0 || !FitsInt32(cx) || !FitsInt32(cy)) return false;
    FState.WindowExt = {static_cast<std::int32_t>(cx), static_cast<std::int32_t>(cy)};
    if (FState.MapMode == kMmIsotropic) FixIsotropic();
    return true;
}

bool TMetaDeviceContext::SetGraphicsMode(int mode) {
    if (mode != kGmCompatible && mode != kGmAdvanced) return false;
    // Compatible mode has no setter for the world transform, so a transform must be put back to
    // identity before leaving advanced mode.
    if (mode == kGmCompatible && !(FState.WorldTransform == TMetaXForm{})) return false;
    FState.GraphicsMode = mode;
    return true;
}

// The order matters: with a doubling and b adding 10, x = 3 becomes 16 and Dx is 10; the other way
// round it becomes 26 and Dx is 20. The sums are done in double and rounded to float only once.
TMetaXForm TMetaDeviceContext::Multiply(const TMetaXForm& a, const TMetaXForm& b) {
    // Row vectors: a point goes through a first, then b.
    const double a11 = a.M11, a12 = a.M12, a21 = a.M21, a22 = a.M22, ax = a.Dx, ay = a.Dy;
    const double b11 = b.M11, b12 = b.M12, b21 = b.M21, b22 = b.M22, bx = b.Dx, by = b.Dy;
    TMetaXForm r;
    r.M11 = static_cast<float>(a11 * b11 + a12 * b21);
    r.M12 = static_cast<float>(a11 * b12 + a12 * b22);
    r.M21 = static_cast<float>(a21 * b11 + a22 * b21);
    r.M22 = static_cast<float>(a21 * b12 + a22 * b22);
    r.Dx = static_cast<float>(ax * b11 + ay * b21 + bx);
    r.Dy = static_cast<float>(ax * b12 + ay * b22 + by);
    return r;
}

// A zero determinant means the transform flattens the plane, as 1, 2, 2, 4 does with 1 * 4 - 2 * 2
// = 0, and no point could be mapped back.
bool TMetaDeviceContext::Invertible(const TMetaXForm& t) {
    const double det = double(t.M11) * t.M22 - double(t.M12) * t.M21;
    return Finite(t) && std::isfinite(det) && det != 0.0;
}

bool TMetaDeviceContext::SetWorldTransform(const TMetaXForm& transform) {
    if (FState.GraphicsMode != kGmAdvanced || !Invertible(transform)) return false;
    FState.WorldTransform = transform;
    return true;
}

bool TMetaDeviceContext::ModifyWorldTransform(const TMetaXForm& transform, int mode) {
    if (FState.GraphicsMode != kGmAdvanced) return false;
    // Starts as the identity, which is why the identity mode needs no work and ignores the
    // transform it is given.
    TMetaXForm result;
    switch (mode) {
        case kMwtIdentity: break;
        case kMwtLeftMultiply: result = Multiply(transform, FState.WorldTransform); break;
        case kMwtRightMultiply: result = Multiply(FState.WorldTransform, transform); break;
        case kMwtSet: result = transform; break;
        default: return false;
    }
    // Tests the product, not the argument: two valid transforms can still overflow float or
    // collapse to zero when multiplied. The old transform then stays.
    if (!Invertible(result)) return false;
    FState.WorldTransform = result;
    return true;
}

int TMetaDeviceContext::SaveDC() {
    FSaved.push_back(FState);
    return SaveDepth();
}

// Turns a save number into a count of levels to drop, with 0 for one that does not exist. At depth
// 3, -1 and 3 both give 1, 1 gives 3, and 0, 4 and -4 are refused. The 64-bit copy lets the
// smallest integer be negated.
int TMetaDeviceContext::LevelsBack(int savedDC) const {
    const std::int64_t depth = SaveDepth(), level = savedDC;
    if (level < 0) return -level <= depth ? static_cast<int>(-level) : 0;
    if (level > 0 && level <= depth) return static_cast<int>(depth - level + 1);
    return 0;
}

bool TMetaDeviceContext::RestoreDC(int savedDC) {
    const int levels = LevelsBack(savedDC);
    if (levels == 0) return false;
    // Copied out before the resize destroys it. Every level saved after this one goes as well, so
    // restoring level 1 of 3 empties the stack.
    FState = FSaved[FSaved.size() - static_cast<std::size_t>(levels)];
    FSaved.resize(FSaved.size() - static_cast<std::size_t>(levels));
    return true;
}

platform::TMeasuringCanvas& TMetaDeviceContext::Canvas() const {
    // Made at the first text call, so a replay without text never builds a canvas.
    if (!FCanvas) FCanvas = std::make_unique<platform::TMeasuringCanvas>(platform::kScreenPixelsPerInch);
    return *FCanvas;
}

void TMetaDeviceContext::SelectFont(const TMetaFont& font) {
    // Text records mostly repeat the font of the one before.
    if (FFontSelected && font == FSelectedFont) return;
    platform::TFontRequest request;
    request.Name = font.Name;
    request.Size = font.Size > 0 ? font.Size : 1;
    request.Height = font.Height;
    request.Style = font.Style.ToBits();
    request.CharSet = font.CharSet;
    Canvas().SelectFont(request);
    // Remembered only after the canvas has taken the font, so an exception there does not make the
    // next call skip the selection.
    FSelectedFont = font;
    FFontSelected = true;
}

// Like TextExtent, this answers for the font the canvas holds at the moment, so SelectFont has to
// come first.
const platform::TTextMetric& TMetaDeviceContext::TextMetrics() const { return Canvas().GetTextMetrics(); }

TMetaDeviceContext::TExtent TMetaDeviceContext::TextExtent(std::u16string_view text, bool glyphIndices) const {
    platform::TMeasuringCanvas::TExtent extent;
    if (glyphIndices) {
        // Here each 16-bit unit is a glyph number, not a character, and is copied into the integer
        // type the canvas expects.
        std::vector<std::uint16_t> glyphs(text.begin(), text.end());
        extent = Canvas().GlyphsExtent(glyphs);
    } else {
        extent = Canvas().TextExtent(text);
    }
    return {extent.cx, extent.cy};
}

}  // namespace pdf
