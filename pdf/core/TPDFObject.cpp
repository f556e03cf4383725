/*
 * Gives PDF objects their shared output and string encoding. Write binds an object to its stream
 * and number; the line writers need that stream, and the encrypting string methods need the number
 * and the document key. Text strings pass through HexTextString, which picks the byte form, and
 * usually end in HexByteString, which encrypts if there is a key. The static memory-stream helpers
 * use none of this state.
 */
#include "pdf/core/TPDFObject.h"

#include <algorithm>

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
    // Without a stream the offset is 0 and nothing fails yet; the first WriteLine or WriteMem
    // throws instead.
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

namespace {

// A character that a string without a byte-order mark holds as its Latin-1
// byte: readers decode such a string as PDFDocEncoding, which gives other
// characters to the other bytes (0xA0 is the euro sign there).
bool SameInPDFDocEncoding(char32_t c) {
    // 0xAD is left out as well because PDFDocEncoding leaves it undefined.
    return c == U'\t' || c == U'\n' || c == U'\r' || (c >= 0x20 && c <= 0x7E) || (c >= 0xA1 && c <= 0xFF && c != 0xAD);
}

}  // namespace

std::string TPDFObject::HexTextString(const std::string& text) const {
    const std::u32string chars = platform::Utf8ToUtf32(text);
    // One unsuitable character switches the whole string: e acute alone gives e9, the euro sign
    // alone gives FEFF20AC. Empty text counts as Latin-1 and gives no digits.
    const bool unicode = !std::all_of(chars.begin(), chars.end(), SameInPDFDocEncoding);
    if (FEncryptionKey.empty() && unicode) return "FEFF" + TPDFUtils::BytesToHex(platform::Utf8ToUtf16BE(text), true);
    // The mark is added as two raw bytes, not as digits, because it has to be encrypted along with
    // the text.
    if (unicode) return HexByteString("\xFE\xFF" + platform::Utf8ToUtf16BE(text));
    // The same bytes whatever the code page.
    std::string latin1;
    latin1.reserve(chars.size());
    // The cast loses nothing, as the check above has ruled out characters beyond 0xFF.
    for (char32_t c : chars) latin1 += static_cast<char>(c);
    return HexByteString(latin1);
}

std::string TPDFObject::HexByteString(std::string_view bytes) const {
    if (bytes.empty()) return std::string();
    if (FEncryptionKey.empty()) return TPDFUtils::BytesToHex(bytes);
    // The object number goes into the key, so equal text in two objects gets different keys, and
    // digits made before Write would not decrypt.
    const std::string key = TPDFUtils::HashKey(FEncryptionKey, FReferenceNumber, FEncryptionType, FKeyLength, 0);
    return TPDFUtils::BytesToHex(TPDFUtils::Encrypt(key, bytes, FEncryptionType));
}

void TPDFObject::WriteMSFlateStreamObject(platform::TMemoryStream& s, int objectNumber, std::string_view data) {
    WriteMSLine(s, std::to_string(objectNumber) + " 0 obj");
    WriteMSMem(s, "<</Length ");
    // The length field precedes the data, so its place is remembered and filled in at the end.
    std::int64_t lengthPosition = TPDFUtils::WriteLengthPlaceholder(s);
    WriteMSLine(s, "/Filter /FlateDecode");
    WriteMSLine(s, ">>");
    WriteMSLine(s, "stream");
    std::int64_t start = s.Position();
    s.Write(data);
    // Taken before the closing line break, so 500 bytes of data give a length of 500, not 502.
    std::int64_t end = s.Position();
    WriteMSLine(s, "");
    WriteMSLine(s, "endstream");
    WriteMSLine(s, "endobj");
    TPDFUtils::PatchLength(s, lengthPosition, end - start);
}

}  // namespace pdf
