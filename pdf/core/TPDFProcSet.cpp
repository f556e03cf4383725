/*
 * Writes a constant array of procedure set names as an object that pages can refer to by number.
 */
#include "pdf/core/TPDFProcSet.h"

namespace pdf {

void TPDFProcSet::Write(platform::TStream* outputStream, int objectNumber) {
    TPDFObject::Write(outputStream, objectNumber);
    WriteLine(std::to_string(objectNumber) + " 0 obj");
    WriteLine("[/PDF /Text /ImageB /ImageC /ImageI]");
    WriteLine("endobj");
}

}  // namespace pdf
