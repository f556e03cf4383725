/*
 * Runs the stored factory and gives the caller ownership of a new renderer.
 */
#include "pdf/core/TPDFRendererClass.h"

#include "pdf/core/TPDFRenderer.h"

namespace pdf {

std::unique_ptr<TPDFRenderer> TPDFRendererClass::Create() const { return FFactory(); }

}  // namespace pdf
