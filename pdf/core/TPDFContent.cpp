/*
 * Writes the frame of a page's content stream around data that is collected in memory. The length
 * is unknown when the header goes out, so a placeholder is left and patched once the data is in
 * the file.
 */
#include "pdf/core/TPDFContent.h"

#include "pdf/core/EPDFError.h"
#include "pdf/core/TPDFUtilsBytes.h"
#include "pdf/core/TPDFUtilsEncrypt.h"
#include "pdf/core/TPDFUtilsWrite.h"
#include "platform/Stream.h"

namespace pdf {

void TPDFContent::StartContentStream() {
    if (!FOutputStream) throw EPDFError("content stream " + std::to_string(FReferenceNumber) + ": no output stream");
    WriteLine(std::to_string(FReferenceNumber) + " 0 obj");
    WriteMem("<< /Length ");
    FLengthPosition = TPDFUtils::WriteLengthPlaceholder(*FOutputStream);
    WriteLine("/Filter /FlateDecode");
    WriteLine(">>");
    WriteLine("stream");
    FStartPosition = FOutputStream->Position();
}

void TPDFContent::EndContentStream() {
    if (!FMemoryStream) throw EPDFError("content stream " + std::to_string(FReferenceNumber) + ": no page buffer");
    // Compression comes first: encrypted bytes hardly shrink, and readers decrypt before they
    // inflate.
    TPDFUtils::CompressStream(*FMemoryStream, FCompressionLevel);
    TPDFUtils::EncryptStream(*FMemoryStream, FEncryptionKey, FEncryptionType, FKeyLength, 0, FReferenceNumber);
    FOutputStream->Write(FMemoryStream->Data());
    // Taken before the line break, so the length covers the data alone: from 1000 to 1250 gives
    // 250.
    FEndPosition = FOutputStream->Position();
    WriteLine("");
    WriteLine("endstream");
    WriteLine("endobj");
    TPDFUtils::PatchLength(*FOutputStream, FLengthPosition, FEndPosition - FStartPosition);
    FMemoryStream = nullptr;  // the device frees the buffer when the page ends
}

}  // namespace pdf
