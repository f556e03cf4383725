#include "pdf/core/TPDFInfo.h"

#include "pdf/core/TPDFUtilsBytes.h"
#include "pdf/core/TPDFUtilsEncrypt.h"
#include "pdf/core/TPDFUtilsWrite.h"
#include "platform/text/CodePage.h"
#include "platform/text/Unicode.h"

namespace pdf {

namespace {
constexpr const char* kProducer = "Gerador de PDF Tellaro";
}

std::string TPDFInfo::EncodeString(const std::string& text) const {
    const bool unicode = platform::HasCharAbove(text, 0xFF);
    if (!FEncryptionKey.empty()) {
        // The same bytes as in a file without encryption, so that readers
        // decode the decrypted string as they would the plain one.
        const std::string bytes = unicode ? "\xFE\xFF" + platform::Utf8ToUtf16BE(text) : platform::ToAnsi(text);
        if (bytes.empty()) return std::string();
        const std::string key = TPDFUtils::HashKey(FEncryptionKey, FReferenceNumber, FEncryptionType, FKeyLength, 0);
        return TPDFUtils::BytesToHex(TPDFUtils::Encrypt(key, bytes, FEncryptionType));
    }
    if (unicode) return "FEFF" + TPDFUtils::BytesToHex(platform::Utf8ToUtf16BE(text), true);
    return TPDFUtils::StrToHex(text);
}

void TPDFInfo::Write(platform::TStream* outputStream, int objectNumber) {
    TPDFObject::Write(outputStream, objectNumber);
    WriteLine(std::to_string(objectNumber) + " 0 obj");
    WriteLine("<< /Creator <" + EncodeString(FCreator) + ">");
    if (FAddDate) {
        const auto& d = FCreationDate;
        WriteLine("/CreationDate <" +
                  EncodeString(TPDFUtils::PDFDateText(d.Year, d.Month, d.Day, d.Hour, d.Minute, d.Second, FTimeZoneBias)) +
                  ">");
    }
    WriteLine("/Title <" + EncodeString(FTitle) + ">");
    WriteLine("/Author <" + EncodeString(FAuthor) + ">");
    WriteLine("/Producer <" + EncodeString(kProducer) + ">");
    WriteLine("/Keywords <" + EncodeString(FKeywords) + ">");
    WriteLine("/Subject <" + EncodeString(FSubject) + "> >>");
    WriteLine("endobj");
}

}  // namespace pdf
