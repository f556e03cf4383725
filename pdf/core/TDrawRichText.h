#pragma once

#include "pdf/core/TDrawMetaFileCommand.h"

namespace pdf {

// Rich text, painted by the engine as a metafile.
class TDrawRichText : public TDrawMetaFileCommand {
    PDF_DRAW_COMMAND_CLASS()
public:
    bool ExportRTFAsBitmap = false;
};

}  // namespace pdf
