/*
 * Makes the command count as a TDrawText in class tests.
 */
#include "pdf/core/TDrawCalc.h"

namespace pdf {

PDF_DEFINE_DRAW_COMMAND_CLASS(TDrawCalc, TDrawText)

}  // namespace pdf
