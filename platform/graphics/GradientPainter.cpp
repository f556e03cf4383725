/*
 * Paints a two-colour gradient by computing one colour per column or row up front, then visiting
 * each pixel and skipping those outside the figure. Blend makes the colour table and Inside
 * decides the shape. Rows of 24-bit bitmaps are written directly in blue, green, red order, while
 * paletted ones go through SetPixel, which searches the palette for each pixel.
 */
#include "platform/graphics/GradientPainter.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {

int Blend(int start, int end, int step, int steps) {
    // A bitmap one pixel wide or high along the gradient has no steps; it takes the start colour
    // and avoids a division by zero.
    if (steps <= 0) return start;
    // Adding steps / 2 rounds to nearest: from 0 to 255 at step 1 of 4 gives (0 + 255 + 2) / 4 =
    // 64.
    return (start * (steps - step) + end * step + steps / 2) / steps;
}

// Whether the centre of pixel (x, y) lies inside the figure inscribed in a width × height box.
bool Inside(const TGradientFill& fill, int x, int y, int width, int height) {
    const double px = x + 0.5, py = y + 0.5;
    auto inEllipse = [](double dx, double dy, double rx, double ry) {
        return (dx * dx) / (rx * rx) + (dy * dy) / (ry * ry) <= 1.0;
    };
    switch (fill.Figure) {
        case TGradientFigure::gfRectangle: return true;
        case TGradientFigure::gfEllipse:
            return inEllipse(px - width / 2.0, py - height / 2.0, width / 2.0, height / 2.0);
        case TGradientFigure::gfRoundRect: {
            const double rx = std::min(fill.CornerWidth, width) / 2.0;
            const double ry = std::min(fill.CornerHeight, height) / 2.0;
            // A zero corner size means square corners, and would divide by zero in inEllipse.
            if (rx <= 0 || ry <= 0) return true;
            // (cx, cy) is the point nearest the pixel on the box of corner centres. If either
            // coordinate is unchanged, the pixel is beside no corner and lies inside. With width
            // and height 10 and corner sizes 4, pixel (0, 0) has centre 0.5 and cx = cy = 2,
            // giving 1.125, outside; pixel (1, 0) gives 0.625, inside.
            const double cx = px < rx ? rx : (px > width - rx ? width - rx : px);
            const double cy = py < ry ? ry : (py > height - ry ? height - ry : py);
            if (cx == px || cy == py) return true;
            return inEllipse(px - cx, py - cy, rx, ry);
        }
    }
    return true;
}

}  // namespace

void PaintGradient(TBitmap& bitmap, const TGradientFill& fill) {
    const int width = bitmap.Width(), height = bitmap.Height();
    if (bitmap.Empty()) return;
    const bool horizontal = fill.Direction == TGradientDirection::gdHorizontal;
    // The last index rather than the size, so that step 0 and step `steps` land exactly on the two
    // end colours.
    const int steps = (horizontal ? width : height) - 1;
    std::vector<TColor> colors(static_cast<std::size_t>(steps + 1));
    for (int i = 0; i <= steps; ++i) {
        colors[i] = MakeColor(Blend(ColorRed(fill.StartColor), ColorRed(fill.EndColor), i, steps),
                              Blend(ColorGreen(fill.StartColor), ColorGreen(fill.EndColor), i, steps),
                              Blend(ColorBlue(fill.StartColor), ColorBlue(fill.EndColor), i, steps));
    }
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = bitmap.ScanLine(y);
        for (int x = 0; x < width; ++x) {
            if (!Inside(fill, x, y, width, height)) continue;
            const TColor color = colors[static_cast<std::size_t>(horizontal ? x : y)];
            if (bitmap.IsPaletted()) {
                bitmap.SetPixel(x, y, color);
            } else {
                row[3 * x] = static_cast<std::uint8_t>(ColorBlue(color));
                row[3 * x + 1] = static_cast<std::uint8_t>(ColorGreen(color));
                row[3 * x + 2] = static_cast<std::uint8_t>(ColorRed(color));
            }
        }
    }
}

}  // namespace platform
