#pragma once

#include "pdf/core/TDrawText.h"

namespace pdf {

// A variable drawn as text.
class TDrawVar : public TDrawText {
    PDF_DRAW_COMMAND_CLASS()
public:
};

}  // namespace pdf
