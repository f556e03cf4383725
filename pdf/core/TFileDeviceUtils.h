#pragma once

#include <memory>

#include "pdf/core/DrawTypes.h"

namespace pdf {

class TDrawCommand;
class TPicture;

// The engine's service that paints a draw command into a bitmap.
class TFileDeviceUtils {
public:
    using TPainter = std::unique_ptr<TPicture> (*)(const TDrawCommand& command, int scalePercent, TColor background);

    // The command's bitmap: the one the engine already painted when it has
    // one, else the installed painter's, else the command's metafile replayed
    // into its box (its size in screen pixels times scalePercent / 100) over
    // the background; raises EPDFError when none can give one.
    static std::unique_ptr<TPicture> DrawCommandToBitmap(const TDrawCommand& command, int scalePercent,
                                                         TColor background);
    static void SetPainter(TPainter painter);
    static bool HasPainter();
};

}  // namespace pdf
