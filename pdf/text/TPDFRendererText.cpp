/*
 * Chooses between the single-line and the wrapped renderer for a text command and then adds its
 * link or form-field action. The child renderers are created on demand, kept and reused for later
 * commands. While a child draws, the shared measuring canvas runs at a finer resolution, which a
 * guard puts back before the action is made.
 */
#include "pdf/text/TPDFRendererText.h"

#include "pdf/core/EPDFError.h"
#include "pdf/core/TDrawText.h"
#include "pdf/core/TPDFAction.h"
#include "pdf/core/TPDFXref.h"
#include "pdf/core/TPDFRendererManager.h"
#include "pdf/graphics/TPDFActionUtils.h"
#include "pdf/text/TPDFRendererStandardText.h"
#include "pdf/text/TPDFRendererWrappedText.h"
#include "pdf/text/fonts/TPDFUtilsFonts.h"
#include "platform/fonts/TMeasuringCanvas.h"

namespace pdf {

// Besides having a class object, this renderer is registered; the two renderers it delegates to
// are created through GetTextRendererInstance.
PDF_DEFINE_RENDERER_CLASS(TPDFRendererText, TDrawText)
PDF_REGISTER_RENDERER(TPDFRendererText)

namespace {

// The measuring canvas is the device's, shared by every renderer: it goes
// back to its own resolution once the text is drawn.
class TResolutionGuard {
public:
    explicit TResolutionGuard(platform::TMeasuringCanvas* canvas)
        : FCanvas(canvas), FPixelsPerInch(canvas ? canvas->PixelsPerInch() : 0) {}
    // Runs on an exception too, so a failed rendering does not leave the canvas at the measuring
    // resolution.
    ~TResolutionGuard() {
        if (FCanvas && FCanvas->PixelsPerInch() != FPixelsPerInch) FCanvas->SetPixelsPerInch(FPixelsPerInch);
    }
    TResolutionGuard(const TResolutionGuard&) = delete;
    TResolutionGuard& operator=(const TResolutionGuard&) = delete;

private:
    platform::TMeasuringCanvas* FCanvas;
    int FPixelsPerInch;
};

}  // namespace

TPDFRendererText::~TPDFRendererText() {
    while (!FRendererList.empty()) FRendererList.pop_back();
}

void TPDFRendererText::SetDrawCommand(TDrawCommand* command) {
    TPDFRenderer::SetDrawCommand(command);
    FDrawText = dynamic_cast<TDrawText*>(command);
}

// Compares class objects by address. The list owns the renderer, so the returned pointer lasts as
// long as this object, and a reused renderer must reset its state for each command.
TPDFRenderer* TPDFRendererText::GetTextRendererInstance(const TPDFRendererClass* rendererClass) {
    for (const auto& renderer : FRendererList)
        if (renderer->ClassType() == rendererClass) return renderer.get();
    FRendererList.push_back(rendererClass->Create());
    return FRendererList.back().get();
}

void TPDFRendererText::InitGraphicsCanvas() {
    FGraphicsCanvas->SelectFont(TPDFUtils::FontRequest(FDrawText->Font));
    FGraphicsCanvas->SetPixelsPerInch(kMeasuringPixelsPerInch);
    // Selecting again after the change leaves the font chosen at the new resolution, at which the
    // child reads its metrics.
    FGraphicsCanvas->SelectFont(TPDFUtils::FontRequest(FDrawText->Font));
}

void TPDFRendererText::CreateAction() {
    // Without an action nothing is added to the object table.
    if (std::unique_ptr<TPDFAction> action = TPDFActionUtils::CreateAction(*FDrawText, *this))
        FPDFXRef->AddObject(std::move(action));
}

void TPDFRendererText::RenderToPDF() {
    if (!FDrawText) throw EPDFError("TPDFRendererText: the draw command is not a TDrawText");
    if (!FGraphicsCanvas) throw EPDFError("TPDFRendererText: no measuring canvas to measure text with");
    // A form field's text is drawn by its appearance streams.
    if (!FDrawText->FormField) {
        // Must be created before InitGraphicsCanvas, since it remembers the resolution found here.
        TResolutionGuard guard(FGraphicsCanvas);
        TPDFRenderer* renderer = GetTextRendererInstance(FDrawText->IsMultiLine()
                                                             ? TPDFRendererWrappedText::StaticClass()
                                                             : TPDFRendererStandardText::StaticClass());
        InitGraphicsCanvas();
        renderer->Render(*FDrawCommand, RenderContext());
    }
    // A form field gets its action even without a hyperlink.
    if (FDrawText->FormField || !FDrawText->Hyperlink.empty()) CreateAction();
}

}  // namespace pdf
