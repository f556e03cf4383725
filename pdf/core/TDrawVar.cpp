/*
 * Has TDrawText as class parent, so text tests accept it.
 */
#include "pdf/core/TDrawVar.h"

namespace pdf {

PDF_DEFINE_DRAW_COMMAND_CLASS(TDrawVar, TDrawText)

}  // namespace pdf
