// Encryption helpers of TPDFUtils. Until the standard security handler is
// built in, these pass everything through while the document key is empty
// and refuse a non-empty key rather than write a falsely "encrypted" file.
#include "pdf/core/EPDFError.h"
#include "pdf/core/TPDFUtils.h"

namespace pdf::TPDFUtils {

namespace {
[[noreturn]] void NotAvailable() { throw EPDFError("PDF encryption is not available in this build"); }
}  // namespace

std::string EncryptString(std::string_view text, std::string_view documentKey, TEncryptionType, TKeyLengthType, int,
                          int) {
    if (documentKey.empty() || text.empty()) return std::string(text);
    NotAvailable();
}

void EncryptStream(platform::TStream&, std::string_view documentKey, TEncryptionType, TKeyLengthType, int, int) {
    if (documentKey.empty()) return;
    NotAvailable();
}

std::string HashKey(std::string_view, int, TEncryptionType, TKeyLengthType, int) { NotAvailable(); }

std::string Encrypt(std::string_view, std::string_view, TEncryptionType) { NotAvailable(); }

std::string EncryptRC4(std::string_view, std::string_view) { NotAvailable(); }

std::string EncryptAES(std::string_view, std::string_view) { NotAvailable(); }

}  // namespace pdf::TPDFUtils
