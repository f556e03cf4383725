// Fuzz target of the metafile reader: any bytes are replayed into the bitmap
// receiver and into the PDF receiver. Errors of the program's own (a
// metafile that cannot be read at all, a record the PDF replay refuses) are
// expected; anything else, a crash, a leak or undefined behaviour is a
// finding, and so is PDF content with a number that is not finite, or a
// replay that closes a graphics state it did not open.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "pdf/core/TPDFSettings.h"
#include "pdf/core/TPDFXref.h"
#include "pdf/graphics/TEnhMetaHeader.h"
#include "pdf/graphics/TMetaFileReader.h"
#include "pdf/graphics/TMetaGraphicsBitmap.h"
#include "pdf/graphics/TMetaGraphicsPDF.h"
#include "pdf/text/TPDFCanvas.h"
#include "platform/Exception.h"
#include "platform/Stream.h"
#include "platform/fonts/TMeasuringCanvas.h"
#include "platform/graphics/TCairoPainter.h"

namespace {

void ReplayToPDF(std::string_view bytes) {
    pdf::TPDFSettings settings;
    settings.SetEmbedFontOptions({});
    pdf::TPDFXref xref;
    platform::TMeasuringCanvas measure(96);
    platform::TMemoryStream stream;
    pdf::TPDFCanvas canvas;
    canvas.SetContentStream(&stream);
    canvas.SetPDFSettings(&settings);
    canvas.SetPDFXRef(&xref);
    canvas.SetGraphicsCanvas(&measure);
    canvas.Clear();
    canvas.SetPageHeight(36);
    canvas.SaveGraphicsState();
    try {
        pdf::TMetaGraphicsPDF graphics(canvas);
        pdf::TMetaFileReader reader;
        reader.SetMetafile(bytes);
        reader.Execute(graphics, pdf::TMetaRect{0, 0, 64, 48});
    } catch (const platform::Exception&) {
    }
    // A number that is not finite is written by no formatter of the program
    // as these tokens; text operands are bracketed and cannot be one.
    const std::string& content = stream.Data();
    for (std::size_t at = 0; at < content.size();) {
        const std::size_t end = content.find_first_of(" \r\n", at);
        const std::string_view token = std::string_view(content).substr(at, end == std::string::npos ? end : end - at);
        if (token == "nan" || token == "-nan" || token == "inf" || token == "-inf") std::abort();
        if (end == std::string::npos) break;
        at = end + 1;
    }
    if (canvas.GraphicsStateIndex() < 1 || canvas.PathOpen() || canvas.GlyphInput()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    pdf::TMetaFileReader reader;
    reader.SetMetafile(bytes);
    try {
        const pdf::TEnhMetaHeader header = pdf::TEnhMetaHeader::Read(bytes);
        platform::TCairoPainter painter(64, 48);
        const pdf::TMetaRect target{0, 0, 64, 48};
        pdf::TMetaGraphicsBitmap graphics(painter, header, target);
        reader.Execute(graphics, target);
        painter.ToBitmap();
    } catch (const platform::Exception&) {
    }
    ReplayToPDF(bytes);
    return 0;
}
