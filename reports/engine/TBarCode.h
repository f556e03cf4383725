#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pdf/core/DrawTypes.h"
#include "reports/engine/TLayoutComponent.h"

namespace pdf {
class TDrawCommand;
}

namespace reports {

// A bar code encoded by zint: the geometry of its bars (or modules) and its
// human-readable text, in symbol units (two per module) from the symbol's
// top-left corner, and its painting into a bitmap.
class TBarCode {
public:
    struct TRectangle {
        double X = 0, Y = 0, Width = 0, Height = 0;
    };
    struct TText {
        std::string Text;
        double X = 0;         // of the alignment point
        double Baseline = 0;  // y of the baseline
        double Size = 0;      // font height in symbol units
        int Align = 0;        // 0 centre, 1 left, 2 right
    };

    // Raises pdf::EReportError with zint's reason when the data cannot be
    // encoded in the symbology (an EAN-13 check digit that is wrong, letters in
    // an Interleaved 2 of 5 ...).
    TBarCode(TLayoutComponent::TSymbology symbology, const std::string& data, bool showText);

    TLayoutComponent::TSymbology Symbology() const { return FSymbology; }
    bool IsTwoDimensional() const;
    double Width() const { return FWidth; }
    double Height() const { return FHeight; }
    const std::vector<TRectangle>& Bars() const { return FBars; }
    const std::vector<TText>& Texts() const { return FTexts; }
    // What the symbol's text line reads ("7891000315507" for "789100031550").
    const std::string& HumanReadable() const { return FHumanReadable; }

    // The symbol as an enhanced metafile of `width` x `height` microns: the
    // background, the bars as filled rectangles without an outline, the
    // human-readable text centred where zint puts it. A linear code is
    // stretched to the box; a two-dimensional one is given a box of its own
    // proportions by DrawCommand.
    std::string MetaFile(std::int32_t width, std::int32_t height, pdf::TColor bars, pdf::TColor background) const;

    // The draw command of a bar-code component in its box (microns): a linear
    // code fills the box, a two-dimensional one keeps its modules square and
    // is centred. Its AsMetaFile is the symbol's metafile, which the PDF gets
    // as vectors.
    std::unique_ptr<pdf::TDrawCommand> DrawCommand(const TLayoutComponent& component, std::int32_t left,
                                                   std::int32_t top, std::int32_t width, std::int32_t height) const;

    // The metafile's reference resolution: its device pixels per inch.
    static constexpr int kPixelsPerInch = 600;

private:
    TLayoutComponent::TSymbology FSymbology;
    std::string FData;
    bool FShowText;
    double FWidth = 0, FHeight = 0;
    std::vector<TRectangle> FBars;
    std::vector<TText> FTexts;
    std::string FHumanReadable;
};

}  // namespace reports
