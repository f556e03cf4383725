// The gradient fill of shapes and table cells. It paints through an image
// XObject, so it lives with the image output; until then a gradient shape
// keeps its ordinary brush, as a box too small for a gradient does.
#include "pdf/core/TDrawShape.h"
#include "pdf/graphics/TPDFRendererShape.h"

namespace pdf {

bool TPDFRendererShape::FillGradient() {
    RequireShape();
    return false;
}

}  // namespace pdf
