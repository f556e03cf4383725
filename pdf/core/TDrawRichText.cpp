/*
 * The class chain skips TDrawMetaFileCommand, which has no class record.
 */
#include "pdf/core/TDrawRichText.h"

namespace pdf {

PDF_DEFINE_DRAW_COMMAND_CLASS(TDrawRichText, TDrawCommand)

}  // namespace pdf
