#pragma once

#include "pdf/core/TDrawText.h"

namespace pdf {

// A check box drawn as a text glyph.
class TDrawCheckBox : public TDrawText {
    PDF_DRAW_COMMAND_CLASS()
public:
};

}  // namespace pdf
