#pragma once

#include "pdf/core/TDrawText.h"

namespace pdf {

// A calculated value drawn as text.
class TDrawCalc : public TDrawText {
    PDF_DRAW_COMMAND_CLASS()
public:
};

}  // namespace pdf
