#pragma once

#include "pdf/core/TPDFObject.h"

namespace pdf {

// The document catalog, written at once when added (job end).
class TPDFCatalog : public TPDFObject {
public:
    void Write(platform::TStream* outputStream, int objectNumber) override;

    bool PDFA = false;
    bool FormPDF = false;
    int PageTreeRef = 0;
    int AcroFormRef = 0;
    int MetadataRef = 0;
    int OutputIntentRef = 0;
};

}  // namespace pdf
