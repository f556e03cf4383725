#pragma once

#include "pdf/core/TDrawCommand.h"
#include "pdf/core/TPicture.h"

namespace pdf {

// One line of rich text, painted by the engine as a metafile.
class TDrawRichTextLine : public TDrawCommand {
    PDF_DRAW_COMMAND_CLASS()
public:
    // What AsMetaFile returns (an EMF picture; empty when the command has none).
    TPicture MetaFile;
    // The command painted into a bitmap; empty when the engine paints it on demand.
    TPicture Bitmap;

    const TPicture* AsMetaFile() const override { return MetaFile.Empty() ? nullptr : &MetaFile; }
    const TPicture* PaintedBitmap() const override { return Bitmap.Empty() ? nullptr : &Bitmap; }
};

}  // namespace pdf
