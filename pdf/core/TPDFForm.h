#pragma once

#include "pdf/core/TPDFObject.h"

namespace pdf {

class TPDFXref;

// The interactive form dictionary, written at job end when a form field was written.
class TPDFForm : public TPDFObject {
public:
    // Its resources hold every standard Type 1 font and every font a field's
    // default appearance names. Under PDF/A, which forbids it,
    // /NeedAppearances is left out: the fields' own appearances stand.
    void Write(platform::TStream* outputStream, int objectNumber) override;

    TPDFXref* PDFXRef = nullptr;
    bool PDFA = false;
};

}  // namespace pdf
