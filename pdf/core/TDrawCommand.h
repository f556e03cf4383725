#pragma once

#include <cstdint>
#include <memory>

#include "pdf/core/TBorder.h"
#include "pdf/core/TDrawCommandClass.h"

namespace pdf {

class TPicture;

// Base of every draw command: one thing to paint on a page, positioned in
// microns from the page's top-left corner, y downwards.
class TDrawCommand {
public:
    TDrawCommand() = default;
    virtual ~TDrawCommand() = default;
    TDrawCommand(const TDrawCommand&) = default;
    TDrawCommand& operator=(const TDrawCommand&) = default;

    static const TDrawCommandClass* StaticClass();
    virtual const TDrawCommandClass* ClassType() const { return StaticClass(); }
    const std::string& ClassName() const { return ClassType()->ClassName(); }
    bool InheritsFrom(const TDrawCommandClass* ancestor) const { return ClassType()->InheritsFrom(ancestor); }

    // A vector drawing of the command (an EMF picture), or nullptr when the
    // command cannot draw itself as a metafile.
    virtual const TPicture* AsMetaFile() const { return nullptr; }
    // The command already painted into a bitmap by the engine, or nullptr.
    virtual const TPicture* PaintedBitmap() const { return nullptr; }

    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    TBorder Border;
};

}  // namespace pdf
