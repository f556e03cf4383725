#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/TBitmap.h"

namespace platform {

// A user-to-pixel transform: x' = XX * x + XY * y + X0, y' = YX * x + YY * y + Y0.
struct TPainterMatrix {
    double XX = 1, YX = 0, XY = 0, YY = 1, X0 = 0, Y0 = 0;

    // Finite, and not collapsing the plane to a line.
    bool Usable() const;
    TPainterMatrix Multiply(const TPainterMatrix& inner) const;  // this after inner
    void Apply(double& x, double& y) const;
    static TPainterMatrix Translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static TPainterMatrix Scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
};

enum class TPainterFillRule { frWinding, frEvenOdd };
enum class TPainterLineCap { lcButt, lcRound, lcSquare };
enum class TPainterLineJoin { ljMiter, ljRound, ljBevel };
// How a picture or fill combines with what is painted already.
enum class TPainterOperator { opOver, opMultiply, opLighten, opDifference };

struct TPainterStroke {
    TColor Color = kBlack;
    // User units under the matrix in force when stroking; a pen thinner than
    // a pixel every way is drawn one pixel wide.
    double Width = 1;
    std::vector<double> Dashes;  // user units, empty for a solid line
    // Width and dashes are pixels, whatever the matrix (a cosmetic pen).
    bool Cosmetic = false;
    TPainterLineCap Cap = TPainterLineCap::lcRound;
    TPainterLineJoin Join = TPainterLineJoin::ljRound;
    double MiterLimit = 10;
};

// One glyph of a text run at its baseline origin, user units.
struct TPainterGlyph {
    std::uint32_t Index = 0;
    double X = 0;
    double Y = 0;
};

// Paints vector graphics into a 24-bit image with cairo: paths built in user
// units under a matrix, fills, strokes, clips, bitmaps, gradients and glyphs
// of installed font files. Out-of-range input (coordinates that are not
// finite, transforms that collapse the plane, sizes beyond the image limits)
// paints nothing instead of failing; coordinates far outside the image are
// clamped so the rasteriser's fixed-point range is never exceeded.
class TCairoPainter {
public:
    // A path or clip kept for later, in pixel coordinates.
    class TSavedPath;
    using TPath = std::shared_ptr<const TSavedPath>;
    using TClip = std::shared_ptr<const std::vector<std::pair<TPath, bool>>>;  // path, excluded

    // Raises EImageError when the size is beyond TBitmap's limits.
    TCairoPainter(int width, int height, TColor background = kWhite);
    ~TCairoPainter();
    TCairoPainter(const TCairoPainter&) = delete;
    TCairoPainter& operator=(const TCairoPainter&) = delete;

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }

    // False (and the matrix stays) when the matrix is not usable.
    bool SetMatrix(const TPainterMatrix& matrix);
    const TPainterMatrix& Matrix() const { return FMatrix; }

    // --- Path (user units under the current matrix) -------------------------
    void NewPath();
    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3);
    void ClosePath();
    void Rectangle(double x, double y, double w, double h);
    bool HasPath() const;
    // The current path, taken out (the painter's path is empty afterwards).
    TPath TakePath();
    void AppendPath(const TPath& path);

    // --- Painting (the current path is used up unless preserve) -------------
    void Fill(TColor color, TPainterFillRule rule, bool preserve = false);
    // An 8 x 8 pixel hatch of the given style (0 horizontal ... 5 diagonal
    // cross) in color; with opaque, the gaps in background.
    void FillHatch(TColor color, int hatch, bool opaque, TColor background, TPainterFillRule rule,
                   bool preserve = false);
    void Stroke(const TPainterStroke& stroke, bool preserve = false);
    // Fills the path with a linear gradient from (x0, y0) to (x1, y1) in user units.
    void FillGradient(double x0, double y0, TColor start, double x1, double y1, TColor end,
                      bool preserve = false);
    // Fills the whole image (inside the clip).
    void Paint(TColor color, TPainterOperator op = TPainterOperator::opOver);

    // --- Clip -----------------------------------------------------------------
    // Intersects the clip with the path (used up), or with everything outside it.
    void ClipToPath(TPainterFillRule rule, bool exclude = false);
    void ResetClip();
    TClip Clip() const { return FClip; }
    void SetClip(TClip clip) { FClip = std::move(clip); }

    // --- Pictures and text ----------------------------------------------------
    // The bitmap stretched over the parallelogram of the user box (x, y, w, h);
    // the bitmap's transparent colour, when it is transparent, is left out.
    void DrawBitmap(const TBitmap& bitmap, double x, double y, double w, double h,
                    TPainterOperator op = TPainterOperator::opOver);
    // Glyphs of the face (file and index) at an em of emSize user units;
    // fontMatrix further shapes the em (rotation, width, slant; X0, Y0 unused).
    // Bold is simulated by stroking the outlines. False when the face cannot be loaded.
    bool ShowGlyphs(const std::string& fontFile, int faceIndex, double emSize, const TPainterMatrix& fontMatrix,
                    TColor color, std::span<const TPainterGlyph> glyphs, bool simulateBold = false);

    TBitmap ToBitmap() const;

private:
    struct TState;
    void Transform(double& x, double& y) const;
    // Sets the cairo clip for one painting call; false when nothing can show.
    void ApplyClip() const;
    void Finish(bool preserve);
    // Length of the current path in pixels (curves counted by their control polygons).
    double PathLength() const;

    int FWidth;
    int FHeight;
    TPainterMatrix FMatrix;
    TClip FClip;
    std::unique_ptr<TState> FState;
};

}  // namespace platform
