#include "pdf/core/TFileDeviceUtils.h"

#include <atomic>

#include "pdf/core/EPDFError.h"
#include "pdf/core/TDrawCommand.h"
#include "pdf/core/TPicture.h"

namespace pdf {

namespace {
std::atomic<TFileDeviceUtils::TPainter> gPainter{nullptr};
}

std::unique_ptr<TPicture> TFileDeviceUtils::DrawCommandToBitmap(const TDrawCommand& command, int scalePercent,
                                                                TColor background) {
    if (const TPicture* bitmap = command.PaintedBitmap()) return std::make_unique<TPicture>(*bitmap);
    if (TPainter painter = gPainter.load()) return painter(command, scalePercent, background);
    throw EPDFError(command.ClassName() + ": no bitmap for the draw command and no painter to make one");
}

void TFileDeviceUtils::SetPainter(TPainter painter) { gPainter.store(painter); }

bool TFileDeviceUtils::HasPainter() { return gPainter.load() != nullptr; }

}  // namespace pdf
