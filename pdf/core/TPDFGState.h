#pragma once

#include "pdf/core/TPDFObject.h"

namespace pdf {

// The graphics state that pages name /GS1 (stroke adjustment on).
class TPDFGState : public TPDFObject {
public:
    void Write(platform::TStream* outputStream, int objectNumber) override;
};

}  // namespace pdf
