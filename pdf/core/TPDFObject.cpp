#include "pdf/core/TPDFObject.h"

#include "pdf/core/EPDFError.h"
#include "pdf/core/TPDFUtilsWrite.h"
#include "platform/Stream.h"

namespace pdf {

void TPDFObject::Write(platform::TStream* outputStream, int objectNumber) {
    FOutputStream = outputStream;
    FByteOffset = outputStream ? outputStream->Position() : 0;
    FReferenceNumber = objectNumber;
}

void TPDFObject::WriteLine(std::string_view text) {
    if (!FOutputStream) throw EPDFError("PDF object " + std::to_string(FReferenceNumber) + " has no output stream");
    TPDFUtils::WriteLine(*FOutputStream, text);
}

void TPDFObject::WriteMem(std::string_view text) {
    if (!FOutputStream) throw EPDFError("PDF object " + std::to_string(FReferenceNumber) + " has no output stream");
    TPDFUtils::WriteMem(*FOutputStream, text);
}

void TPDFObject::WriteMSLine(platform::TMemoryStream& stream, std::string_view text) {
    TPDFUtils::WriteLine(stream, text);
}

void TPDFObject::WriteMSMem(platform::TMemoryStream& stream, std::string_view text) {
    TPDFUtils::WriteMem(stream, text);
}

std::string TPDFObject::ExtToStr(double value) { return TPDFUtils::ExtToStr(value); }

void TPDFObject::WriteMSFlateStreamObject(platform::TMemoryStream& s, int objectNumber, std::string_view data) {
    WriteMSLine(s, std::to_string(objectNumber) + " 0 obj");
    WriteMSMem(s, "<</Length ");
    std::int64_t lengthPosition = TPDFUtils::WriteLengthPlaceholder(s);
    WriteMSLine(s, "/Filter /FlateDecode");
    WriteMSLine(s, ">>");
    WriteMSLine(s, "stream");
    std::int64_t start = s.Position();
    s.Write(data);
    std::int64_t end = s.Position();
    WriteMSLine(s, "");
    WriteMSLine(s, "endstream");
    WriteMSLine(s, "endobj");
    TPDFUtils::PatchLength(s, lengthPosition, end - start);
}

}  // namespace pdf
