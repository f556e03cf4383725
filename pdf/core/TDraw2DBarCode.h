#pragma once

#include "pdf/core/TDrawMetaFileCommand.h"

namespace pdf {

// A two-dimensional bar code, painted by the engine as a metafile.
class TDraw2DBarCode : public TDrawMetaFileCommand {
    PDF_DRAW_COMMAND_CLASS()
};

}  // namespace pdf
