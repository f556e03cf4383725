#pragma once

#include <vector>

#include "pdf/graphics/MetaTypes.h"

namespace pdf {

// A clip region as a metafile's region data gives it: its bounding box and
// its rectangles in order, in device units of the metafile.
class TMetaRegion {
public:
    TMetaRect Bounds;
    std::vector<TMetaRect> Rects;

    friend bool operator==(const TMetaRegion&, const TMetaRegion&) = default;
};

}  // namespace pdf
