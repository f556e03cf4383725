/*
 * Separate from TDrawVar in class tests; both descend from TDrawText.
 */
#include "pdf/core/TDrawVariable.h"

namespace pdf {

PDF_DEFINE_DRAW_COMMAND_CLASS(TDrawVariable, TDrawText)

}  // namespace pdf
