/*
 * Writes the whole catalog in one call, so the flags and reference numbers must be set before the
 * object is added to the table.
 */
#include "pdf/core/TPDFCatalog.h"

namespace pdf {

void TPDFCatalog::Write(platform::TStream* outputStream, int objectNumber) {
    TPDFObject::Write(outputStream, objectNumber);
    WriteLine(std::to_string(objectNumber) + " 0 obj");
    WriteLine("<< /Type /Catalog");
    if (PDFA) {
        WriteLine("/Metadata " + std::to_string(MetadataRef) + " 0 R");
        WriteLine("/OutputIntents [" + std::to_string(OutputIntentRef) + " 0 R]");
        WriteLine("/MarkInfo << /Marked true >>");
    }
    // Written only with a form, since reference 0 names no usable object.
    if (FormPDF) WriteLine("/AcroForm " + std::to_string(AcroFormRef) + " 0 R");
    WriteLine("/Pages " + std::to_string(PageTreeRef) + " 0 R");
    WriteLine(">>");
    WriteLine("endobj");
}

}  // namespace pdf
