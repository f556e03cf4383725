#include "pdf/core/TPDFEncrypt.h"

#include "pdf/core/EPDFError.h"

namespace pdf {

TPDFEncrypt::TPDFEncrypt() = default;
TPDFEncrypt::~TPDFEncrypt() = default;

void TPDFEncrypt::Write(platform::TStream* outputStream, int objectNumber) {
    TPDFObject::Write(outputStream, objectNumber);
    // Refuse rather than write a file that claims protection it does not have.
    throw EPDFError("PDF encryption is not available in this build");
}

int TPDFEncrypt::GetKeyLength() const { return FEncryptSettings.KeyLength() == kl128Bit ? 128 : 40; }

int TPDFEncrypt::GetVersion() const {
    if (FEncryptSettings.EncryptionType() == etAES) return 4;
    return FEncryptSettings.KeyLength() == kl128Bit ? 2 : 1;
}

int TPDFEncrypt::GetRevision() const {
    if (FEncryptSettings.EncryptionType() == etAES) return 4;
    return FEncryptSettings.KeyLength() == kl128Bit ? 3 : 2;
}

std::uint32_t TPDFEncrypt::GetPermissions() const {
    std::uint32_t p = 0xFFFFF1C0u;
    const auto& s = FEncryptSettings;
    if (s.AllowPrint()) p += 4;
    if (s.AllowModify()) p += 8;
    if (s.AllowCopy()) p += 16;
    if (s.AllowInteract()) p += 32;
    if (s.AllowExtract()) p += 512;
    if (s.AllowAssemble()) p += 1024;
    if (s.AllowQualityPrint()) p += 2048;
    return p;
}

std::string TPDFEncrypt::GetKeyPadding() {
    static const unsigned char kPadding[32] = {0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E,
                                               0x56, 0xFF, 0xFA, 0x01, 0x08, 0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68,
                                               0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};
    return std::string(reinterpret_cast<const char*>(kPadding), 32);
}

}  // namespace pdf
