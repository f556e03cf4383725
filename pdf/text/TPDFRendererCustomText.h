#pragma once

#include <string>
#include <string_view>

#include "pdf/core/TPDFRenderer.h"
#include "pdf/core/TRect.h"
#include "platform/fonts/TTextMetric.h"

namespace pdf {

class TDrawText;
class TFont;

// What the standard and the wrapped text renderers share: background box,
// clip, font selection, line height, underline and strike-out, border.
// Every measurement is made on the measuring canvas as the dispatcher set it
// up (600 pixels per inch).
class TPDFRendererCustomText : public TPDFRenderer {
public:
    void SetDrawCommand(TDrawCommand* command) override;
    // The preparation step of both renderers: font, metrics, PDF font name.
    void RenderToPDF() override;

    TDrawText* DrawText() const { return FDrawText; }
    const std::string& FontName() const { return FFontName; }
    const platform::TTextMetric& TextMetric() const { return FTextMetric; }

protected:
    // q, background box, clip, font. False when there is no text to draw.
    bool StartText(bool hasText);
    void CreateTextBox();
    // The auto-size box in microns (x, y, width, height in Left, Top, Right, Bottom).
    TRect CalcAutoBox();
    void ClipText();
    double CalcLineHeight() const;
    // Underline and strike-out; left and bottom in PDF user space.
    void StylizeText(double left, double bottom, double height, double width);
    // Q, then the border outside the clip.
    void EndText();

    // Measurements of the command's font, in points.
    double TextWidthPoints(std::string_view text);
    double TextHeightPoints(std::string_view text);
    double PixelsToPoints(double pixels) const;
    double BorderWeight() const;
    bool BorderVisible() const;

    TDrawText* FDrawText = nullptr;
    const TFont* FFont = nullptr;
    std::string FFontName;
    platform::TTextMetric FTextMetric;
};

}  // namespace pdf
