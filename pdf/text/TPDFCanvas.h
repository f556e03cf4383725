#pragma once

#include <vector>

namespace platform {
class TMemoryStream;
class TMeasuringCanvas;
}  // namespace platform

namespace pdf {

class TPDFSettings;
class TPDFXref;
class TPrinter;

// The writer of page content: one per renderer. Callers give geometry in
// points from the page's top-left corner; the canvas flips y with the page
// height on top of its page-height stack.
class TPDFCanvas {
public:
    TPDFCanvas();
    virtual ~TPDFCanvas();
    TPDFCanvas(const TPDFCanvas&) = delete;
    TPDFCanvas& operator=(const TPDFCanvas&) = delete;

    platform::TMemoryStream* ContentStream() const { return FContentStream; }
    void SetContentStream(platform::TMemoryStream* stream) { FContentStream = stream; }
    TPDFSettings* PDFSettings() const { return FPDFSettings; }
    void SetPDFSettings(TPDFSettings* settings) { FPDFSettings = settings; }
    TPDFXref* PDFXRef() const { return FPDFXRef; }
    void SetPDFXRef(TPDFXref* xref) { FPDFXRef = xref; }
    TPrinter* Printer() const { return FPrinter; }
    void SetPrinter(TPrinter* printer) { FPrinter = printer; }
    platform::TMeasuringCanvas* GraphicsCanvas() const { return FGraphicsCanvas; }
    void SetGraphicsCanvas(platform::TMeasuringCanvas* canvas) { FGraphicsCanvas = canvas; }

    // The top of the page-height stack.
    double GetPageHeight() const;
    // Pushes the height.
    void SetPageHeight(double height) { PushPageHeight(height); }
    void PushPageHeight(double height);
    // Raises EReportError "Stack Fault: Cannot pop value from empty stack." when empty.
    double PopPageHeight();

    // Resets the canvas before each draw command: one stack entry in use.
    virtual void Clear();

protected:
    platform::TMemoryStream* FContentStream = nullptr;
    std::vector<double> FPageHeightStack;
    int FPageHeightPos = 0;
    bool FTransformModified = false;
    TPDFXref* FPDFXRef = nullptr;
    TPDFSettings* FPDFSettings = nullptr;
    TPrinter* FPrinter = nullptr;
    platform::TMeasuringCanvas* FGraphicsCanvas = nullptr;
};

}  // namespace pdf
