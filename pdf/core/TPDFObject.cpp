#include "pdf/core/TPDFObject.h"

#include "pdf/core/EPDFError.h"
#include "pdf/core/TPDFUtilsBytes.h"
#include "pdf/core/TPDFUtilsEncrypt.h"
#include "pdf/core/TPDFUtilsWrite.h"
#include "platform/Stream.h"
#include "platform/text/CodePage.h"
#include "platform/text/Unicode.h"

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

std::string TPDFObject::HexTextString(const std::string& text) const {
    const bool unicode = platform::HasCharAbove(text, 0xFF);
    if (FEncryptionKey.empty() && unicode) return "FEFF" + TPDFUtils::BytesToHex(platform::Utf8ToUtf16BE(text), true);
    return HexByteString(unicode ? "\xFE\xFF" + platform::Utf8ToUtf16BE(text) : platform::ToAnsi(text));
}

std::string TPDFObject::HexByteString(std::string_view bytes) const {
    if (bytes.empty()) return std::string();
    if (FEncryptionKey.empty()) return TPDFUtils::BytesToHex(bytes);
    const std::string key = TPDFUtils::HashKey(FEncryptionKey, FReferenceNumber, FEncryptionType, FKeyLength, 0);
    return TPDFUtils::BytesToHex(TPDFUtils::Encrypt(key, bytes, FEncryptionType));
}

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
