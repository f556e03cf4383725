#pragma once

namespace platform {
class TMemoryStream;
class TMeasuringCanvas;
}  // namespace platform

namespace pdf {

class TPDFSettings;
class TPDFXref;
class TPrinter;

// What a renderer is handed for one draw command besides the command itself.
// Nothing here is owned; the settings are copied into the renderer's own.
struct TPDFRenderContext {
    platform::TMemoryStream* MemoryStream = nullptr;  // the page's content stream
    const TPDFSettings* PDFSettings = nullptr;        // required
    TPDFXref* PDFXRef = nullptr;
    double PageHeight = 0;                            // points, unrounded
    TPrinter* Printer = nullptr;
    platform::TMeasuringCanvas* GraphicsCanvas = nullptr;
};

}  // namespace pdf
