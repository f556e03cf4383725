#pragma once

#include <string>
#include <vector>

#include "pdf/core/TPDFRendererManager.h"
#include "pdf/core/TPDFSettings.h"
#include "pdf/core/TPDFXref.h"
#include "pdf/core/TPrinter.h"
#include "platform/Stream.h"

namespace platform {
class TMeasuringCanvas;
}

namespace pdf {
class TDrawCommand;
}

namespace testing_support {

// A4 in points, as the device computes it from 210000 x 297000 microns.
constexpr double kA4WidthPoints = 595.0;
constexpr double kA4HeightPoints = 297000 * 0.0000393701 * 72;

// One page's content drawn through the registered renderers, each command
// prepared exactly as the PDF device prepares it (canvas reset, command,
// stream, settings, object table, page height, printer, measuring canvas).
class TPageHarness {
public:
    explicit TPageHarness(double pageHeight = kA4HeightPoints);

    // Renders the command and returns the content it added. Raises what the
    // renderer raises; throws std::runtime_error when no renderer serves it.
    std::string Render(pdf::TDrawCommand& command);
    const std::string& Content() const { return FStream.Data(); }
    pdf::TPDFSettings& Settings() { return FSettings; }
    pdf::TPDFXref& Xref() { return FXref; }
    // The measuring canvas handed to renderers (none unless set).
    void SetGraphicsCanvas(platform::TMeasuringCanvas* canvas) { FGraphicsCanvas = canvas; }

    // A one-page PDF around the content: the page carries the /GS1 graphics
    // state that renderers select, like every page of the writer.
    void WritePdf(const std::string& fileName, double pageWidth = kA4WidthPoints) const;

private:
    double FPageHeight;
    pdf::TPDFRendererManager FManager;
    pdf::TPDFSettings FSettings;
    pdf::TPDFXref FXref;
    pdf::TPrinter FPrinter;
    platform::TMemoryStream FStream;
    platform::TMeasuringCanvas* FGraphicsCanvas = nullptr;
};

// The content split at CR LF (a missing final CR LF is an error of the content).
std::vector<std::string> ContentLines(const std::string& content);

// An RGB image of a rasterised page.
struct TRaster {
    int Width = 0;
    int Height = 0;
    double PixelsPerPoint = 1.0;
    std::vector<unsigned char> Rgb;
    // The pixel at a point measured from the page's top-left corner, y down.
    void At(double xPoints, double yPoints, int& r, int& g, int& b) const;
};
// Runs pdftoppm on the first page at the resolution; raises when it fails or
// reports an error in the content.
TRaster Rasterise(const std::string& pdfFile, int dpi, const std::string& workDir);
// The same with MuPDF (mutool draw), which draws the annotations' appearance
// streams as the file has them; raises when it fails or complains.
TRaster RasteriseWithMuPDF(const std::string& pdfFile, int dpi, const std::string& workDir);

}  // namespace testing_support
