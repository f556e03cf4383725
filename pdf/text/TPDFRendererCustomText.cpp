/*
 * Prepares a text command for drawing and frames whatever the derived renderer draws. RenderToPDF
 * must run first, since it fills the font and metrics that the other methods read; StartText then
 * saves the graphics state, paints the background, clips and selects the font, and EndText
 * restores the state and draws the border. Three units meet here: the command's box is in microns,
 * the measuring canvas answers in pixels, and drawing is done in points. Converting pixels relies
 * on the canvas keeping one resolution from RenderToPDF to EndText.
 */
#include "pdf/text/TPDFRendererCustomText.h"

#include <cmath>

#include "pdf/core/EPDFError.h"
#include "pdf/core/TBrush.h"
#include "pdf/core/TDrawText.h"
#include "pdf/core/TPDFUtilsUnits.h"
#include "pdf/core/TPen.h"
#include "pdf/graphics/TPDFUtilsDrawBorder.h"
#include "pdf/text/TPDFCanvas.h"
#include "pdf/text/TPDFRotatedText.h"
#include "pdf/text/fonts/TPDFUtilsFonts.h"
#include "platform/Stream.h"
#include "platform/fonts/FontConstants.h"
#include "platform/fonts/TMeasuringCanvas.h"

namespace pdf {

namespace {
// An inch is 25400 microns, so this takes a length in inches to the unit of the command's box.
constexpr double kMicronsPerInch = 1.0 / TPDFUtils::kInchesPerMicron;
}

// Another kind of command leaves FDrawText null, which RenderToPDF reports as an error instead of
// rendering.
void TPDFRendererCustomText::SetDrawCommand(TDrawCommand* command) {
    TPDFRenderer::SetDrawCommand(command);
    FDrawText = dynamic_cast<TDrawText*>(command);
}

void TPDFRendererCustomText::RenderToPDF() {
    if (!FDrawText) throw EPDFError(ClassType()->ClassName() + ": the draw command is not a TDrawText");
    if (!FGraphicsCanvas) throw EPDFError(ClassType()->ClassName() + ": no measuring canvas to measure text with");
    // Points into the command and copies nothing, so it must not be used once the command is gone.
    FFont = &FDrawText->Font;
    // These metrics are pixels at the canvas's present resolution; PixelsToPoints divides by the
    // resolution found at the time of its own call, so the two must agree.
    FTextMetric = TPDFUtils::PopulateTextMetric(*FFont, *FGraphicsCanvas);
    FFontName = TPDFUtils::ProcessFontName(*FFont, (FTextMetric.tmPitchAndFamily & platform::kPitchTrueType) != 0);
}

// The state is saved before the early return, so EndText has to follow even when this answers
// false.
bool TPDFRendererCustomText::StartText(bool hasText) {
    TPDFCanvas& canvas = *FPDFCanvas;
    canvas.SaveGraphicsState();
    // Painted ahead of ClipText, so the background is not cut by the text's clip.
    if (!FDrawText->Transparent) CreateTextBox();
    if (!hasText) return false;
    // An auto-size box follows the text's own extent and a memo is left unclipped; other text is
    // cut at the box, and the clip lasts until EndText restores the state.
    if (!FDrawText->AutoSize && !FDrawText->IsMemo) ClipText();
    canvas.SelectFont(FDrawText->Font);
    return true;
}

void TPDFRendererCustomText::CreateTextBox() {
    const TDrawText& t = *FDrawText;
    // Right and Bottom carry the width and height, not the far edges; CalcAutoBox answers in the
    // same form.
    TRect box{t.Left, t.Top, t.Width, t.Height};
    if (t.AutoSize) box = CalcAutoBox();
    // The background lands on whole points: 10000 microns are 28.35 points and become 28. ClipText
    // keeps the fractions.
    auto pts = [](std::int32_t microns) { return std::round(TPDFUtils::MicronsToPoints(microns)); };
    TBrush brush;
    brush.Color = t.Color;
    brush.Style = bsSolid;
    FPDFCanvas->SelectBrush(brush);
    FPDFCanvas->Rectangle(pts(box.Left), pts(box.Top), pts(box.Right), pts(box.Bottom));
    FPDFCanvas->ExecuteFill();
}

TRect TPDFRendererCustomText::CalcAutoBox() {
    const TDrawText& t = *FDrawText;
    const std::string text = t.GetText();
    if (t.Angle != 0) {
        // The bounds of the turned text are fitted to the command's box by alignment and border,
        // then rounded back to whole microns.
        const auto bounds = TPDFRotatedText::CalcRotatedTextBounds(*FGraphicsCanvas, text, t.Font, t.Angle);
        const auto box = TPDFRotatedText::AdjustAutoRect(t.Left, t.Top, t.Width, t.Height, bounds, t.Alignment, t.Border);
        // Back to the font the renderer measures with.
        FGraphicsCanvas->SelectFont(TPDFUtils::FontRequest(t.Font));
        return TRect{static_cast<std::int32_t>(std::lround(box.Left)), static_cast<std::int32_t>(std::lround(box.Top)),
                     static_cast<std::int32_t>(std::lround(box.Width)),
                     static_cast<std::int32_t>(std::lround(box.Height))};
    }
    FGraphicsCanvas->SelectFont(TPDFUtils::FontRequest(t.Font));
    // Pixels over pixels per inch gives inches: 300 pixels at 600 per inch are half an inch, or
    // 12700 microns.
    const double width = FGraphicsCanvas->TextWidth(std::string_view(text)) /
                         static_cast<double>(FGraphicsCanvas->PixelsPerInch()) * kMicronsPerInch;
    const auto textWidth = static_cast<std::int32_t>(std::lround(width));
    // Only the width is measured; top and height stay the command's. With Left 10000, Width 50000
    // and a text 12700 wide, right alignment starts the box at 47300 and centring at 28650. Other
    // alignments keep Left.
    std::int32_t x = t.Left;
    if (t.Alignment == taRightJustify)
        x = t.Left + t.Width - textWidth;
    else if (t.Alignment == taCenter)
        x = static_cast<std::int32_t>(std::lround(t.Width * 0.5) + t.Left - std::lround(textWidth * 0.5));
    TRect box{x, t.Top, textWidth, t.Height};
    if (BorderVisible()) {
        // The border weight is in points: 1 point is 25400 / 72, rounded to 353 microns. Each side
        // that is present widens or heightens the box by that much, while its left and top stay in
        // place.
        const auto w = static_cast<std::int32_t>(std::lround(BorderWeight() / 72.0 * kMicronsPerInch));
        const auto& p = t.Border.BorderPositions;
        if (p.Contains(bpLeft)) box.Right += w;
        if (p.Contains(bpRight)) box.Right += w;
        if (p.Contains(bpTop)) box.Bottom += w;
        if (p.Contains(bpBottom)) box.Bottom += w;
    }
    return box;
}

void TPDFRendererCustomText::ClipText() {
    const TDrawText& t = *FDrawText;
    FPDFCanvas->ClipRegion(TPDFUtils::MicronsToPoints(t.Left), TPDFUtils::MicronsToPoints(t.Top),
                           TPDFUtils::MicronsToPoints(t.Width), TPDFUtils::MicronsToPoints(t.Height));
    FPDFCanvas->ExecuteClip();
}

double TPDFRendererCustomText::CalcLineHeight() const {
    const double extra = FDrawText->IsMemo ? TPDFUtils::MicronsToPoints(FDrawText->Leading)
                                           : PixelsToPoints(FTextMetric.tmExternalLeading);
    return PixelsToPoints(FTextMetric.tmHeight) + extra;
}

void TPDFRendererCustomText::StylizeText(double left, double bottom, double height, double width) {
    const bool underline = FFont->Style.Contains(fsUnderline), strikeOut = FFont->Style.Contains(fsStrikeOut);
    if (!underline && !strikeOut) return;
    TPDFCanvas& canvas = *FPDFCanvas;
    TPen pen;
    pen.Color = FFont->Color;
    canvas.SelectPen(pen, 1);
    // The canvas flips y with the page height, which gives back these PDF values.
    const double ph = canvas.GetPageHeight();
    // Measured from the baseline: with bottom 700 and height 12, the underline lies at 698 and the
    // strike-out at 703.
    if (underline) {
        canvas.MoveTo(left, ph - (bottom - 2));
        canvas.LineTo(left + width, ph - (bottom - 2));
        canvas.ExecuteStroke();
    }
    if (strikeOut) {
        const double y = bottom + height / 4;
        canvas.MoveTo(left, ph - y);
        canvas.LineTo(left + width, ph - y);
        canvas.ExecuteStroke();
    }
}

// Restoring comes first because it ends the clip, which would otherwise cut a border lying on the
// box edge. CalcAutoBox is asked again so that the border encloses the same box as the background.
void TPDFRendererCustomText::EndText() {
    FPDFCanvas->RestoreGraphicsState();
    if (!BorderVisible()) return;
    const TDrawText& t = *FDrawText;
    TRect box{t.Left, t.Top, t.Width, t.Height};
    if (t.AutoSize) box = CalcAutoBox();
    TPDFUtils::DrawBorder(*FMemoryStream, t, box, *FPDFCanvas);
}

// The font is selected on every call, so the answer does not depend on what the shared canvas
// measured before.
double TPDFRendererCustomText::TextWidthPoints(std::string_view text) {
    FGraphicsCanvas->SelectFont(TPDFUtils::FontRequest(*FFont));
    return PixelsToPoints(FGraphicsCanvas->TextWidth(text));
}

double TPDFRendererCustomText::TextHeightPoints(std::string_view text) {
    FGraphicsCanvas->SelectFont(TPDFUtils::FontRequest(*FFont));
    return PixelsToPoints(FGraphicsCanvas->TextHeight(text));
}

double TPDFRendererCustomText::PixelsToPoints(double pixels) const {
    return TPDFUtils::PixelsToPoints(pixels, FGraphicsCanvas->PixelsPerInch());
}

double TPDFRendererCustomText::BorderWeight() const { return FDrawText->Border.Weight; }

bool TPDFRendererCustomText::BorderVisible() const { return FDrawText->Border.Visible; }

}  // namespace pdf
