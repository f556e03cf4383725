/*
 * Writes the document's descriptive values as hexadecimal strings, encrypted when a key is set.
 */
#include "pdf/core/TPDFInfo.h"

#include "pdf/core/TPDFUtilsWrite.h"

namespace pdf {

namespace {
constexpr const char* kProducer = "Gerador de PDF Tellaro";
}

std::string TPDFInfo::EncodeString(const std::string& text) const { return HexTextString(text); }

void TPDFInfo::Write(platform::TStream* outputStream, int objectNumber) {
    // Must precede every EncodeString call: with a key, the digits depend on the object number
    // stored here.
    TPDFObject::Write(outputStream, objectNumber);
    WriteLine(std::to_string(objectNumber) + " 0 obj");
    WriteLine("<< /Creator <" + EncodeString(FCreator) + ">");
    if (FAddDate) {
        const auto& d = FCreationDate;
        WriteLine("/CreationDate <" +
                  EncodeString(TPDFUtils::PDFDateText(d.Year, d.Month, d.Day, d.Hour, d.Minute, d.Second, FTimeZoneBias)) +
                  ">");
    }
    // An unset value still gets its entry, as an empty string between the brackets.
    WriteLine("/Title <" + EncodeString(FTitle) + ">");
    WriteLine("/Author <" + EncodeString(FAuthor) + ">");
    WriteLine("/Producer <" + EncodeString(kProducer) + ">");
    WriteLine("/Keywords <" + EncodeString(FKeywords) + ">");
    // The last entry also closes the dictionary, so new entries belong above it.
    WriteLine("/Subject <" + EncodeString(FSubject) + "> >>");
    WriteLine("endobj");
}

}  // namespace pdf
