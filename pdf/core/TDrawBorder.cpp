/*
 * Class tests go from this command straight to TDrawCommand.
 */
#include "pdf/core/TDrawBorder.h"

namespace pdf {

PDF_DEFINE_DRAW_COMMAND_CLASS(TDrawBorder, TDrawCommand)

}  // namespace pdf
