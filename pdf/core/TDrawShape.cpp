/*
 * Defines the shape's class record, which TDrawTableGridCell names as parent.
 */
#include "pdf/core/TDrawShape.h"

namespace pdf {

PDF_DEFINE_DRAW_COMMAND_CLASS(TDrawShape, TDrawCommand)

}  // namespace pdf
