/*
 * Defines the class record that creates image commands, directly under TDrawCommand.
 */
#include "pdf/core/TDrawImage.h"

namespace pdf {

PDF_DEFINE_DRAW_COMMAND_CLASS(TDrawImage, TDrawCommand)

}  // namespace pdf
