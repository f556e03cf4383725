/*
 * Defines the root class record, whose null parent ends every walk up the chain.
 */
#include "pdf/core/TDrawCommand.h"

namespace pdf {

const TDrawCommandClass* TDrawCommand::StaticClass() {
    static const TDrawCommandClass info("TDrawCommand", nullptr,
                                        [] { return std::make_unique<TDrawCommand>(); });
    return &info;
}

}  // namespace pdf
