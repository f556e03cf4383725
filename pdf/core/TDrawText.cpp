/*
 * Defines the class record that the other text commands name as parent.
 */
#include "pdf/core/TDrawText.h"

namespace pdf {

PDF_DEFINE_DRAW_COMMAND_CLASS(TDrawText, TDrawCommand)

}  // namespace pdf
