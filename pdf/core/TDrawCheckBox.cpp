/*
 * Puts TDrawText between this class and TDrawCommand in the chain.
 */
#include "pdf/core/TDrawCheckBox.h"

namespace pdf {

PDF_DEFINE_DRAW_COMMAND_CLASS(TDrawCheckBox, TDrawText)

}  // namespace pdf
