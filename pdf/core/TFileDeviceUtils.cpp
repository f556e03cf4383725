/*
 * Finds a bitmap for a draw command by trying three sources in order: the one it already holds,
 * the installed painter, then its metafile replayed at the asked scale. A command that offers none
 * of them ends in EPDFError. The painter is one process-wide function pointer, held in an atomic.
 */
#include "pdf/core/TFileDeviceUtils.h"

#include <atomic>
#include <cstdint>

#include "pdf/core/EPDFError.h"
#include "pdf/core/TDrawCommand.h"
#include "pdf/core/TPDFUtilsUnits.h"
#include "pdf/core/TPicture.h"
#include "pdf/graphics/MetaFileToBitmap.h"
#include "platform/graphics/BmpCodec.h"
#include "platform/graphics/TBitmap.h"

namespace pdf {

namespace {
std::atomic<TFileDeviceUtils::TPainter> gPainter{nullptr};
}

std::unique_ptr<TPicture> TFileDeviceUtils::DrawCommandToBitmap(const TDrawCommand& command, int scalePercent,
                                                                TColor background) {
    if (const TPicture* bitmap = command.PaintedBitmap()) return std::make_unique<TPicture>(*bitmap);
    // Loaded once, so a painter removed meanwhile cannot turn null between test and call. Its
    // result is final, with no fallback to the metafile.
    if (TPainter painter = gPainter.load()) return painter(command, scalePercent, background);
    if (const TPicture* metafile = command.AsMetaFile()) {
        // The command's own drawing, replayed at the scale into its box.
        const std::int64_t width = std::int64_t(TPDFUtils::MicronsToPixels(command.Width)) * scalePercent / 100;
        // Multiplied before dividing, and the fraction is dropped: 101 pixels at 150 percent give
        // 151.
        const std::int64_t height = std::int64_t(TPDFUtils::MicronsToPixels(command.Height)) * scalePercent / 100;
        // Checked while still 64 bits wide, before the casts to int below.
        platform::TBitmap::CheckSize(width, height, (command.ClassName() + " bitmap").c_str());
        const platform::TBitmap bitmap =
            MetaFileToBitmap(metafile->Data(), static_cast<int>(width), static_cast<int>(height), background);
        auto picture = std::make_unique<TPicture>(platform::EncodeBMP(bitmap));
        picture->SetSourceName(metafile->SourceName());
        return picture;
    }
    throw EPDFError(command.ClassName() + ": no bitmap for the draw command and no painter to make one");
}

void TFileDeviceUtils::SetPainter(TPainter painter) { gPainter.store(painter); }

bool TFileDeviceUtils::HasPainter() { return gPainter.load() != nullptr; }

}  // namespace pdf
