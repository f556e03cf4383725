#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pdf/core/TFont.h"
#include "reports/engine/TRichText.h"

namespace reports {

class TTextMeasurer;

// Rich text broken into lines for a box width: each line a row of pieces of
// one format, placed in points from the box's top-left corner. Lines break
// between words, across runs; pieces of one line share a baseline.
class TRichTextLayout {
public:
    struct TPiece {
        std::string Text;
        pdf::TFont Font;
        double X = 0;      // points from the box's left edge
        double Width = 0;  // points
    };
    struct TLine {
        std::vector<TPiece> Pieces;
        double Top = 0;       // points from the box's top
        double Height = 0;    // the tallest font's height
        double Baseline = 0;  // from the line's top
    };

    // `font` is the component's font, which runs change.
    TRichTextLayout(const TRichText& text, const pdf::TFont& font, double widthPoints, TTextMeasurer& measurer);

    const std::vector<TLine>& Lines() const { return FLines; }
    double HeightPoints() const;

    // The lines as an enhanced metafile of a box of `width` x `height`
    // microns: its background unless transparent, then every piece of the
    // lines that fit the box with its font, colour and the advances the
    // renderers measure, the layout's top-left corner at (left, top) points
    // inside the box. Lines that do not fit are left out.
    std::string MetaFile(std::int32_t width, std::int32_t height, double left, double top, bool transparent,
                         pdf::TColor background, TTextMeasurer& measurer) const;

    // The font a run is printed in.
    static pdf::TFont RunFont(const TRichText::TRun& run, const pdf::TFont& base);

private:
    std::vector<TLine> FLines;
};

}  // namespace reports
