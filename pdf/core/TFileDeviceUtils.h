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
    // one, else the installed painter's (which replays the command's
    // metafile); raises EPDFError when neither can give one.
    static std::unique_ptr<TPicture> DrawCommandToBitmap(const TDrawCommand& command, int scalePercent,
                                                         TColor background);
    static void SetPainter(TPainter painter);
    static bool HasPainter();
};

}  // namespace pdf
