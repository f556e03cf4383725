/*
 * Registers TDrawCommand as parent, passing over the C++ base TDrawMetaFileCommand.
 */
#include "pdf/core/TDraw2DBarCode.h"

namespace pdf {

PDF_DEFINE_DRAW_COMMAND_CLASS(TDraw2DBarCode, TDrawCommand)

}  // namespace pdf
