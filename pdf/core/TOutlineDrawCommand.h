#pragma once

#include "pdf/core/TDrawCommand.h"

namespace pdf {

// An outline entry of the report; the PDF carries nothing for it.
class TOutlineDrawCommand : public TDrawCommand {
    PDF_DRAW_COMMAND_CLASS()
public:
};

}  // namespace pdf
