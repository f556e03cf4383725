/*
 * Defines the line's class record, a direct child of TDrawCommand.
 */
#include "pdf/core/TDrawLine.h"

namespace pdf {

PDF_DEFINE_DRAW_COMMAND_CLASS(TDrawLine, TDrawCommand)

}  // namespace pdf
