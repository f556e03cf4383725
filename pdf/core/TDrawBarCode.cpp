/*
 * Its class record names TDrawCommand as parent, not the metafile base.
 */
#include "pdf/core/TDrawBarCode.h"

namespace pdf {

PDF_DEFINE_DRAW_COMMAND_CLASS(TDrawBarCode, TDrawCommand)

}  // namespace pdf
