/*
 * Replays a draw command's metafile onto a bitmap and hands it back as a BMP picture; Paint does
 * the work once InstallMetaFilePainter has registered it with the PDF writer's utilities.
 */
#include "reports/engine/MetaFilePainter.h"

#include <algorithm>
#include <memory>

#include "pdf/core/EPDFError.h"
#include "pdf/core/TDrawCommand.h"
#include "pdf/core/TFileDeviceUtils.h"
#include "pdf/core/TPDFUtilsUnits.h"
#include "pdf/core/TPicture.h"
#include "pdf/graphics/MetaFileToBitmap.h"
#include "platform/graphics/BmpCodec.h"

namespace reports {

namespace {

// The box at the screen's resolution times scalePercent / 100.
std::unique_ptr<pdf::TPicture> Paint(const pdf::TDrawCommand& command, int scalePercent, pdf::TColor background) {
    const pdf::TPicture* metafile = command.AsMetaFile();
    if (!metafile) throw pdf::EPDFError(command.ClassName() + ": no metafile to paint into a bitmap");
    // Multiplies before dividing, in long long so large boxes do not overflow: 200 pixels at 150
    // percent give 300. Both limits of 1 keep the bitmap from having an empty side, as when 5
    // pixels at 10 percent round down to 0.
    const auto scaled = [&](std::int32_t microns) {
        return std::max(1, static_cast<int>(static_cast<long long>(pdf::TPDFUtils::MicronsToPixels(microns)) *
                                            std::max(1, scalePercent) / 100));
    };
    const platform::TBitmap bitmap =
        pdf::MetaFileToBitmap(metafile->Data(), scaled(command.Width), scaled(command.Height), background);
    auto picture = std::make_unique<pdf::TPicture>(platform::EncodeBMP(bitmap));
    picture->SetSourceName(metafile->SourceName());
    return picture;
}

}  // namespace

void InstallMetaFilePainter() { pdf::TFileDeviceUtils::SetPainter(&Paint); }

}  // namespace reports
