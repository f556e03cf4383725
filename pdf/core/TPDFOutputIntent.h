#pragma once

#include "pdf/core/TPDFObject.h"

namespace pdf {

class TPDFXref;

// The PDF/A output intent; adding it adds the sRGB profile right after it.
class TPDFOutputIntent : public TPDFObject {
public:
    void Write(platform::TStream* outputStream, int objectNumber) override;

    TPDFXref* PDFXRef = nullptr;
};

}  // namespace pdf
