#pragma once

#include "pdf/core/TPDFObject.h"

namespace pdf {

// The procedure set array, written at once when added.
class TPDFProcSet : public TPDFObject {
public:
    void Write(platform::TStream* outputStream, int objectNumber) override;
};

}  // namespace pdf
