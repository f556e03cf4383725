/*
 * Defines the outline command's class record, with TDrawCommand as its parent.
 */
#include "pdf/core/TOutlineDrawCommand.h"

namespace pdf {

PDF_DEFINE_DRAW_COMMAND_CLASS(TOutlineDrawCommand, TDrawCommand)

}  // namespace pdf
