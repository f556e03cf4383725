#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/core/TFont.h"

namespace platform {
class TMeasuringCanvas;
}

namespace reports {

// Measures and breaks text the way the PDF writer's text renderers measure
// it: with the font services' measuring canvas at the renderers' resolution,
// so that a line the engine lets through fits its box in the PDF.
class TTextMeasurer {
public:
    TTextMeasurer();
    ~TTextMeasurer();
    TTextMeasurer(const TTextMeasurer&) = delete;
    TTextMeasurer& operator=(const TTextMeasurer&) = delete;

    // Width of one line in points.
    double WidthPoints(const pdf::TFont& font, std::string_view text);
    // Height of a line of wrapped text in points: the font's height, plus
    // the memo's leading (microns) or, for other text, the font's external leading.
    double LineHeightPoints(const pdf::TFont& font, bool isMemo, std::int32_t leadingMicrons);
    double AscentPoints(const pdf::TFont& font);
    double HeightPoints(const pdf::TFont& font);

    // Lines of at most widthPoints each: paragraphs end at line breaks, lines
    // break between words, and a word wider than a line is broken between
    // characters. An empty text gives no lines.
    std::vector<std::string> Wrap(const pdf::TFont& font, std::string_view text, double widthPoints);
    // The line as it fits: cut at a character boundary with "…" when it is wider.
    std::string Fit(const pdf::TFont& font, std::string_view text, double widthPoints);
    // The advance of each UTF-16 unit of the text in pixels at PixelsPerInch
    // (a surrogate pair's on its first unit, 0 on its second).
    std::vector<std::int32_t> Advances(const pdf::TFont& font, std::u16string_view text);

    // The resolution the renderers measure text at.
    static int PixelsPerInch();

    static double MicronsToPoints(double microns);
    static std::int32_t PointsToMicrons(double points);  // rounded up

private:
    void Select(const pdf::TFont& font);
    double Points(int pixels) const;

    std::unique_ptr<platform::TMeasuringCanvas> FCanvas;
    pdf::TFont FFont;
    bool FSelected = false;
};

}  // namespace reports
