/*
 * Declares the single-line renderer, which works out position and size for a command before
 * drawing and keeps them for the underline.
 */
#pragma once

#include "pdf/core/TPDFRendererClass.h"
#include "pdf/text/TPDFRendererCustomText.h"

namespace pdf {

// A single line of text, aligned in its box or rotated.
class TPDFRendererStandardText : public TPDFRendererCustomText {
    PDF_RENDERER_CLASS()
public:
    void RenderToPDF() override;

    double LeftOffset() const { return FLeftOffset; }
    double BottomOffset() const { return FBottomOffset; }
    double TextWidthPts() const { return FTextWidthPoints; }

protected:
    void CreateText();
    void AdjustTextPosition();
    void RotateCoordinateSpace(double originX, double originY);
    void AdjustRotatedTextPosition();
    void MeasureText();

    // Baseline height in points, from the page bottom for upright text and from the rotated origin
    // otherwise.
    double FBottomOffset = 0;
    double FLeftOffset = 0;
    double FTextWidthPoints = 0;
    double FTextHeightPoints = 0;
};

}  // namespace pdf
