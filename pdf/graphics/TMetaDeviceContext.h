#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "pdf/graphics/MetaTypes.h"
#include "pdf/graphics/TMetaFont.h"
#include "platform/fonts/TTextMetric.h"

namespace platform {
class TMeasuringCanvas;
}

namespace pdf {

// The reference device context of a metafile replay: the modes, extents,
// origins and world transform a Windows device context keeps, with the rules
// by which it accepts or refuses them, and text measured with the font
// services at the screen's resolution (one logical unit is one pixel of the
// screen). A setter that returns false has left the state as it was, as the
// device context's function would fail.
class TMetaDeviceContext {
public:
    // Logical extents of a text: the sum of the advances and the font's height.
    struct TExtent {
        int cx = 0;
        int cy = 0;
    };
    // The state SaveDC saves and RestoreDC brings back.
    struct TState {
        int ArcDirection = 1;
        int PolyFillMode = 1;
        int MapMode = 1;
        int StretchBltMode = 1;
        int GraphicsMode = 1;
        std::uint32_t MapperFlags = 0;
        std::uint32_t TextFlags = 0;
        std::uint32_t CopyMode = 0x00CC0020;
        TMetaPoint BrushOrg;
        TMetaPoint WindowOrg;
        TMetaPoint ViewportOrg;
        TMetaSize WindowExt{1, 1};
        TMetaSize ViewportExt{1, 1};
        TMetaXForm WorldTransform;
        bool MetaRegion = false;
    };

    static constexpr int kGmCompatible = 1;
    static constexpr int kGmAdvanced = 2;
    static constexpr std::uint32_t kAspectFiltering = 1;

    TMetaDeviceContext();
    ~TMetaDeviceContext();
    TMetaDeviceContext(const TMetaDeviceContext&) = delete;
    TMetaDeviceContext& operator=(const TMetaDeviceContext&) = delete;

    const TState& State() const { return FState; }
    // Puts back a state taken from State() (the saved levels stay).
    void SetState(const TState& state) { FState = state; }

    // 1 counter-clockwise, 2 clockwise.
    int ArcDirection() const { return FState.ArcDirection; }
    bool SetArcDirection(int direction);
    // 1 alternate (even-odd), 2 winding.
    int PolyFillMode() const { return FState.PolyFillMode; }
    bool SetPolyFillMode(int mode);
    // Map modes 1 to 8. A fixed mode sets both extents to its own (in pixels
    // of a 96 dpi device, y upwards for the metric and English modes); the
    // isotropic mode starts from the low-metric extents; the anisotropic mode
    // keeps the extents in force.
    int MapMode() const { return FState.MapMode; }
    bool SetMapMode(int mode);
    // 1 to 4.
    int StretchBltMode() const { return FState.StretchBltMode; }
    bool SetStretchBltMode(int mode);
    std::uint32_t MapperFlags() const { return FState.MapperFlags; }
    void SetMapperFlags(std::uint32_t flags) { FState.MapperFlags = flags; }
    // The aspect-ratio filter: square pixels (1, 1) when aspect filtering is
    // on, else (0, 0).
    TMetaSize AspectRatioFilter() const;
    std::uint32_t TextFlags() const { return FState.TextFlags; }
    void SetTextFlags(std::uint32_t flags) { FState.TextFlags = flags; }
    std::uint32_t CopyMode() const { return FState.CopyMode; }
    const TMetaPoint& BrushOrg() const { return FState.BrushOrg; }
    void SetBrushOrg(const TMetaPoint& origin) { FState.BrushOrg = origin; }
    bool MetaRegion() const { return FState.MetaRegion; }
    void SetMetaRgn() { FState.MetaRegion = true; }

    // --- Mapping ------------------------------------------------------------
    const TMetaPoint& WindowOrg() const { return FState.WindowOrg; }
    void SetWindowOrg(const TMetaPoint& origin) { FState.WindowOrg = origin; }
    const TMetaPoint& ViewportOrg() const { return FState.ViewportOrg; }
    void SetViewportOrg(const TMetaPoint& origin) { FState.ViewportOrg = origin; }
    // The extents as read back: the fixed ones of a fixed map mode.
    const TMetaSize& WindowExt() const { return FState.WindowExt; }
    const TMetaSize& ViewportExt() const { return FState.ViewportExt; }
    // Only in the isotropic and anisotropic modes (true and ignored in the
    // others); a zero extent is refused. The isotropic mode then shrinks one
    // viewport extent so that both axes scale alike, keeping the signs.
    bool SetWindowExt(const TMetaSize& extent);
    bool SetViewportExt(const TMetaSize& extent);
    // The window extent times num / denom; a zero denominator, or an extent
    // that would become 0 or leave 32 bits, is refused.
    bool ScaleWindowExt(std::int32_t xNum, std::int32_t xDenom, std::int32_t yNum, std::int32_t yDenom);

    // --- World transform ------------------------------------------------------
    int GraphicsMode() const { return FState.GraphicsMode; }
    // Back to the compatible mode only from an identity transform.
    bool SetGraphicsMode(int mode);
    const TMetaXForm& WorldTransform() const { return FState.WorldTransform; }
    // Advanced mode only; a transform that cannot be inverted, or has a value
    // that is not finite, is refused.
    bool SetWorldTransform(const TMetaXForm& transform);
    // Modes 1 identity, 2 left multiply (transform × current), 3 right
    // multiply (current × transform), 4 set; refused as SetWorldTransform.
    bool ModifyWorldTransform(const TMetaXForm& transform, int mode);
    static TMetaXForm Multiply(const TMetaXForm& a, const TMetaXForm& b);
    static bool Invertible(const TMetaXForm& transform);

    // --- Saved states ---------------------------------------------------------
    // The new depth.
    int SaveDC();
    // savedDC < 0: that many levels back; savedDC > 0: back to that level.
    // Refused (false) for 0 and levels that were not saved.
    bool RestoreDC(int savedDC);
    int SaveDepth() const { return static_cast<int>(FSaved.size()); }
    // The number of levels RestoreDC(savedDC) would go back, 0 when refused.
    int LevelsBack(int savedDC) const;

    // --- Text -------------------------------------------------------------------
    // The font at its logical height (its point size when the height is 0).
    void SelectFont(const TMetaFont& font);
    const platform::TTextMetric& TextMetrics() const;
    // Characters, or glyph indices of the font when glyphIndices is set.
    TExtent TextExtent(std::u16string_view text, bool glyphIndices) const;

private:
    void FixIsotropic();
    platform::TMeasuringCanvas& Canvas() const;

    TState FState;
    std::vector<TState> FSaved;
    mutable std::unique_ptr<platform::TMeasuringCanvas> FCanvas;
    TMetaFont FSelectedFont;
    bool FFontSelected = false;
};

}  // namespace pdf
