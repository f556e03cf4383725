#pragma once

#include "pdf/core/TDrawMetaFileCommand.h"

namespace pdf {

// A band border, painted by the engine as a metafile.
class TDrawBorder : public TDrawMetaFileCommand {
    PDF_DRAW_COMMAND_CLASS()
};

}  // namespace pdf
