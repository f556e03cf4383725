/*
 * Drives a renderer through one draw command: Render loads the command and its context into the
 * renderer and its canvas, then calls the subclass's RenderToPDF. The setters keep a copy of each
 * value here and pass it to the canvas, so both work on the same stream, settings and table.
 */
#include "pdf/core/TPDFRenderer.h"

#include "pdf/core/EPDFError.h"
#include "pdf/core/TPDFSettings.h"
#include "pdf/core/TPDFUtilsWrite.h"
#include "pdf/text/TPDFCanvas.h"
#include "platform/Stream.h"

namespace pdf {

TPDFRenderer::TPDFRenderer() : FPDFSettings(std::make_unique<TPDFSettings>()), FPDFCanvas(std::make_unique<TPDFCanvas>()) {}

// Defined here because the settings and canvas types are incomplete in the header, and unique_ptr
// needs them complete to delete them.
TPDFRenderer::~TPDFRenderer() = default;

void TPDFRenderer::SetGraphicsCanvas(platform::TMeasuringCanvas* canvas) {
    FGraphicsCanvas = canvas;
    FPDFCanvas->SetGraphicsCanvas(canvas);
}

void TPDFRenderer::SetMemoryStream(platform::TMemoryStream* stream) {
    FMemoryStream = stream;
    FPDFCanvas->SetContentStream(stream);
}

void TPDFRenderer::SetPDFSettings(const TPDFSettings& settings) {
    // The canvas is given the renderer's own copy, so it does not depend on how long the caller's
    // settings live.
    if (&settings != FPDFSettings.get()) FPDFSettings->Assign(settings);
    FPDFCanvas->SetPDFSettings(FPDFSettings.get());
}

void TPDFRenderer::SetFPDFXRef(TPDFXref* xref) {
    FPDFXRef = xref;
    FPDFCanvas->SetPDFXRef(xref);
}

void TPDFRenderer::SetPageHeight(double height) {
    if (height != FPageHeight) FPageHeight = height;
    FPDFCanvas->SetPageHeight(FPageHeight);
}

void TPDFRenderer::SetPrinter(TPrinter* printer) {
    FPrinter = printer;
    FPDFCanvas->SetPrinter(printer);
}

void TPDFRenderer::Render(TDrawCommand& command, const TPDFRenderContext& context) {
    // Checked before anything changes, so a throw leaves the previous command's state as it was.
    if (!context.PDFSettings) throw EPDFError(ClassType()->ClassName() + ": no settings to render with");
    FPDFCanvas->Clear();
    // An override of this virtual setter still sees the previous command's stream and settings.
    SetDrawCommand(&command);
    SetMemoryStream(context.MemoryStream);
    SetPDFSettings(*context.PDFSettings);
    SetFPDFXRef(context.PDFXRef);
    SetPageHeight(context.PageHeight);
    SetPrinter(context.Printer);
    // Comes last, so an override finds the rest of the context in place.
    SetGraphicsCanvas(context.GraphicsCanvas);
    RenderToPDF();
}

TPDFRenderContext TPDFRenderer::RenderContext() const {
    // The settings pointer refers to this renderer's own object and is valid only while the
    // renderer lives.
    return {FMemoryStream, FPDFSettings.get(), FPDFXRef, FPageHeight, FPrinter, FGraphicsCanvas};
}

void TPDFRenderer::WriteLine(std::string_view text) {
    if (!FMemoryStream) throw EPDFError(ClassType()->ClassName() + ": no content stream to write to");
    FPDFCanvas->WriteLine(text);
}

std::string TPDFRenderer::ExtToStr(double value) { return TPDFUtils::ExtToStr(value); }

}  // namespace pdf
