/*
 * Makes grid cells pass class tests for TDrawShape too.
 */
#include "pdf/core/TDrawTableGridCell.h"

namespace pdf {

PDF_DEFINE_DRAW_COMMAND_CLASS(TDrawTableGridCell, TDrawShape)

}  // namespace pdf
