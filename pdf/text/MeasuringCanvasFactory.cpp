// Devices measure text with the platform's font services: a measuring
// canvas at the screen's resolution, installed while the program starts.

#include <memory>

#include "pdf/core/TMeasuringCanvasFactory.h"
#include "platform/fonts/TMeasuringCanvas.h"

namespace pdf {

namespace {

std::shared_ptr<platform::TMeasuringCanvas> CreateFontServicesCanvas() {
    return std::make_shared<platform::TMeasuringCanvas>(platform::kScreenPixelsPerInch);
}

const struct TMeasuringCanvasInstaller {
    TMeasuringCanvasInstaller() { SetMeasuringCanvasFactory(&CreateFontServicesCanvas); }
} kInstaller;

}  // namespace

}  // namespace pdf
