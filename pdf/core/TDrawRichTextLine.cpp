/*
 * A sibling of TDrawRichText in class tests, not its descendant.
 */
#include "pdf/core/TDrawRichTextLine.h"

namespace pdf {

PDF_DEFINE_DRAW_COMMAND_CLASS(TDrawRichTextLine, TDrawCommand)

}  // namespace pdf
