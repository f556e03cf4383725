#pragma once

#include <string_view>

#include "pdf/core/DrawTypes.h"
#include "pdf/core/TBorder.h"
#include "pdf/core/TFont.h"

namespace platform {
class TMeasuringCanvas;
}

namespace pdf {

// Placement of a rotated single line of text in its box. All values are
// microns; the box is measured from its top-left corner, y downwards. The
// text is measured on the measuring canvas in the given font: its width and
// its cell height.
//
// Alignment follows the text: left-justified text starts at the end of the box
// its reading direction comes from (the bottom for 90 degrees), and the text's
// top faces the box side it would face unrotated. An auto-sized text gets a
// box around the rotated text, placed by the alignment like an unrotated
// auto-sized box.
class TPDFRotatedText {
public:
    struct TPoint {
        double X = 0;
        double Y = 0;
    };
    struct TSize {
        double Width = 0;
        double Height = 0;
    };
    struct TBox {
        double Left = 0, Top = 0, Width = 0, Height = 0;
    };

    // Where the top-left corner of the rotated text lies, from the box's top-left.
    static TPoint CalcRotatedOrigin(platform::TMeasuringCanvas& canvas, std::string_view text, const TBorder& border,
                                    TAlignment alignment, bool autoSize, int angle, double height, double width,
                                    const TFont& font);
    // The bounding box of the rotated text.
    static TSize CalcRotatedTextBounds(platform::TMeasuringCanvas& canvas, std::string_view text, const TFont& font,
                                       int angle);
    // The origin moved for an auto-sized box that is deltaWidth wider than the
    // text's bounds (and deltaHeight higher), placed by the alignment.
    static TPoint AdjustRotatedText(TPoint origin, double deltaWidth, double deltaHeight, TAlignment alignment);
    // The box around the rotated, auto-sized text inside the command's box,
    // widened by a visible border's weight (microns) on each bordered side.
    static TBox AdjustAutoRect(double left, double top, double width, double height, TSize bounds,
                               TAlignment alignment, const TBorder& border);

    // Text width and cell height in microns.
    static TSize TextSize(platform::TMeasuringCanvas& canvas, std::string_view text, const TFont& font);
    // 0 for left, 1 for right, 0.5 for centred.
    static double AlignmentFraction(TAlignment alignment);
};

}  // namespace pdf
