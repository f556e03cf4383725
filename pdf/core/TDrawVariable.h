#pragma once

#include "pdf/core/TDrawText.h"

namespace pdf {

// A system variable drawn as text.
class TDrawVariable : public TDrawText {
    PDF_DRAW_COMMAND_CLASS()
public:
};

}  // namespace pdf
