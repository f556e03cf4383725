#pragma once

#include "pdf/core/TDrawCommand.h"
#include "pdf/core/TPicture.h"

namespace pdf {

// Base of the draw commands the engine paints itself (rich text, bar codes,
// band borders): a vector drawing of the command, a bitmap of it, or both.
// The generic renderer reads them through AsMetaFile and PaintedBitmap. Not
// a draw-command class of its own: the renderer lookup goes from each
// command's class straight to TDrawCommand.
class TDrawMetaFileCommand : public TDrawCommand {
public:
    // What AsMetaFile returns (an EMF picture; empty when the command has none).
    TPicture MetaFile;
    // The command painted into a bitmap; empty when the engine paints it on demand.
    TPicture Bitmap;

    const TPicture* AsMetaFile() const override { return MetaFile.Empty() ? nullptr : &MetaFile; }
    const TPicture* PaintedBitmap() const override { return Bitmap.Empty() ? nullptr : &Bitmap; }
};

}  // namespace pdf
