#pragma once

#include "pdf/core/TDrawMetaFileCommand.h"

namespace pdf {

// One line of rich text, painted by the engine as a metafile.
class TDrawRichTextLine : public TDrawMetaFileCommand {
    PDF_DRAW_COMMAND_CLASS()
};

}  // namespace pdf
