/*
 * Writes a fixed dictionary; the base Write must run first, since WriteLine throws without a
 * stream.
 */
#include "pdf/core/TPDFGState.h"

namespace pdf {

void TPDFGState::Write(platform::TStream* outputStream, int objectNumber) {
    TPDFObject::Write(outputStream, objectNumber);
    WriteLine(std::to_string(objectNumber) + " 0 obj");
    WriteLine("<< /Type /ExtGState");
    WriteLine("/SA true");
    WriteLine(">>");
    WriteLine("endobj");
}

}  // namespace pdf
