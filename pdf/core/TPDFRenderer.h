#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "pdf/core/TPDFRenderContext.h"
#include "pdf/core/TPDFRendererClass.h"

// The stream, settings, object table, printer and measuring canvas classes
// are declared with TPDFRenderContext.
namespace pdf {

class TDrawCommand;
class TDrawCommandClass;
class TPDFCanvas;

// Base of every renderer: turns one draw command into page content through
// its own canvas. One instance serves every command of its class in a job,
// so a renderer keeps no state from one command to the next.
class TPDFRenderer {
public:
    TPDFRenderer();
    virtual ~TPDFRenderer();
    TPDFRenderer(const TPDFRenderer&) = delete;
    TPDFRenderer& operator=(const TPDFRenderer&) = delete;

    // Renderers keep a reference typed to their own command class.
    virtual void SetDrawCommand(TDrawCommand* command) { FDrawCommand = command; }
    // Stores the measuring canvas and hands it to the PDF canvas.
    virtual void SetGraphicsCanvas(platform::TMeasuringCanvas* canvas);
    virtual const TPDFRendererClass* ClassType() const = 0;
    // The draw-command class this renderer serves.
    const TDrawCommandClass* DrawCommandClass() const { return ClassType()->DrawCommandClass(); }
    // Renders the current command into the current content stream.
    virtual void RenderToPDF() = 0;

    // Renders one draw command, the one way every caller drives a renderer:
    // resets the canvas, hands over the command, then the context's stream,
    // settings, object table, page height, printer and measuring canvas in
    // that order, then RenderToPDF.
    void Render(TDrawCommand& command, const TPDFRenderContext& context);
    // What this renderer was handed for the current command, for a renderer
    // that passes its command on to another.
    TPDFRenderContext RenderContext() const;

    // The steps of Render, in its order (after SetDrawCommand).
    void SetMemoryStream(platform::TMemoryStream* stream);
    // Copies the settings into the renderer's own object (unless it is that object).
    void SetPDFSettings(const TPDFSettings& settings);
    void SetFPDFXRef(TPDFXref* xref);
    void SetPageHeight(double height);
    void SetPrinter(TPrinter* printer);

    TDrawCommand* DrawCommand() const { return FDrawCommand; }
    TPDFSettings& PDFSettings() { return *FPDFSettings; }
    const TPDFSettings& PDFSettings() const { return *FPDFSettings; }
    TPDFXref* PDFXRef() const { return FPDFXRef; }
    platform::TMemoryStream* MemoryStream() const { return FMemoryStream; }
    double PageHeight() const { return FPageHeight; }
    TPrinter* Printer() const { return FPrinter; }
    platform::TMeasuringCanvas* GraphicsCanvas() const { return FGraphicsCanvas; }
    TPDFCanvas& PDFCanvas() { return *FPDFCanvas; }

    // A line of page content, written by the canvas.
    void WriteLine(std::string_view text);
    static std::string ExtToStr(double value);

protected:
    TDrawCommand* FDrawCommand = nullptr;
    std::unique_ptr<TPDFSettings> FPDFSettings;
    TPDFXref* FPDFXRef = nullptr;
    platform::TMemoryStream* FMemoryStream = nullptr;
    double FPageHeight = 0;
    TPrinter* FPrinter = nullptr;
    platform::TMeasuringCanvas* FGraphicsCanvas = nullptr;
    std::unique_ptr<TPDFCanvas> FPDFCanvas;
};

}  // namespace pdf
