#pragma once

#include "pdf/core/TPDFObject.h"

namespace pdf {

// The sRGB ICC profile stream of the output intent, uncompressed.
class TPDFOutputProfile : public TPDFObject {
public:
    void Write(platform::TStream* outputStream, int objectNumber) override;
};

}  // namespace pdf
