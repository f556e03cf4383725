#pragma once

#include "pdf/core/TPDFObject.h"

namespace pdf {

class TPDFXref;

// The interactive form dictionary, written at job end when a form field was written.
class TPDFForm : public TPDFObject {
public:
    void Write(platform::TStream* outputStream, int objectNumber) override;

    TPDFXref* PDFXRef = nullptr;
};

}  // namespace pdf
