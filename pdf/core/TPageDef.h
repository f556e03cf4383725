#pragma once

#include <cstdint>

namespace pdf {

// Paper size of a page in microns, orientation already applied.
class TPageDef {
public:
    std::int32_t mmWidth = 210000;
    std::int32_t mmHeight = 297000;
};

}  // namespace pdf
