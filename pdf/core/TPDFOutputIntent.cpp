/*
 * Writes the output intent dictionary and then adds the colour profile it points to through the
 * object table.
 */
#include "pdf/core/TPDFOutputIntent.h"

#include <memory>

#include "pdf/core/EPDFError.h"
#include "pdf/core/TPDFOutputProfile.h"
#include "pdf/core/TPDFXref.h"

namespace pdf {

void TPDFOutputIntent::Write(platform::TStream* outputStream, int objectNumber) {
    TPDFObject::Write(outputStream, objectNumber);
    if (!PDFXRef) throw EPDFError("output intent: no object table");
    WriteLine(std::to_string(objectNumber) + " 0 obj");
    WriteLine("<<");
    WriteLine("/Type /OutputIntent");
    WriteLine("/S /GTS_PDFA1");
    // A forward reference: intent 7 names object 8, so nothing else may take a number before the
    // profile is added below.
    WriteLine("/DestOutputProfile " + std::to_string(objectNumber + 1) + " 0 R");
    WriteLine("/OutputConditionIdentifier (sRGB IEC61966-2.1)");
    WriteLine(">>");
    WriteLine("endobj");
    PDFXRef->AddObject(std::make_unique<TPDFOutputProfile>());
}

}  // namespace pdf
