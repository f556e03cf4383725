#pragma once

#include "pdf/core/TDrawMetaFileCommand.h"

namespace pdf {

// A bar code, painted by the engine as a metafile.
class TDrawBarCode : public TDrawMetaFileCommand {
    PDF_DRAW_COMMAND_CLASS()
};

}  // namespace pdf
