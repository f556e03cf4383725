#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/TBitmap.h"

namespace platform {

// gdHorizontal: the colour runs from StartColor at the left column to EndColor at the right
// column; gdVertical: from the top row to the bottom row.
enum class TGradientDirection { gdHorizontal, gdVertical };

enum class TGradientFigure { gfRectangle, gfRoundRect, gfEllipse };

struct TGradientFill {
    TColor StartColor = kWhite;
    TColor EndColor = kBlack;
    TGradientDirection Direction = TGradientDirection::gdHorizontal;
    TGradientFigure Figure = TGradientFigure::gfRectangle;
    // gfRoundRect: width and height in pixels of the ellipse that rounds each corner (as for a
    // GDI RoundRect); 0 gives square corners.
    int CornerWidth = 0;
    int CornerHeight = 0;
};

// Paints a two-colour linear gradient over the whole bitmap, inside the figure inscribed in
// it; pixels outside the figure (the corners of an ellipse or rounded rectangle) are left as
// they were. The end colours are exact on the first and last column (or row). Paletted
// bitmaps take the nearest palette colours; use 24 bits for smooth gradients.
void PaintGradient(TBitmap& bitmap, const TGradientFill& fill);

}  // namespace platform
