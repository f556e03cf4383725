#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "pdf/core/TPDFEncryptSettings.h"
#include "pdf/core/TPDFObject.h"

namespace platform {
class TMD5Hash;
}

namespace pdf {

// The encryption dictionary of the standard security handler (ISO 32000-1,
// 7.6.3, Algorithms 2 to 5). Added first, so it is object 1; its Write
// derives the document key that the object table then hands to every later
// object. The dictionary itself is never encrypted.
class TPDFEncrypt : public TPDFObject {
public:
    TPDFEncrypt();
    ~TPDFEncrypt() override;

    void SetEncryptSettings(const TPDFEncryptSettings& settings) { FEncryptSettings.Assign(settings); }
    const TPDFEncryptSettings& EncryptSettings() const { return FEncryptSettings; }
    // The 36-character file identifier that the trailer's /ID encodes.
    const std::string& FileID() const { return FFileID; }
    void SetFileID(const std::string& fileID) { FFileID = fileID; }

    // Computes O, the document key and U, then writes the dictionary.
    void Write(platform::TStream* outputStream, int objectNumber) override;

    // The configuration: AES always runs with a 128-bit key, whatever the
    // settings' key length says.
    TKeyLengthType EffectiveKeyLength() const;
    int GetKeyLength() const;              // 40 or 128
    int GetVersion() const;                // /V
    int GetRevision() const;               // /R
    std::uint32_t GetPermissions() const;  // /P as an unsigned 32-bit value
    static std::string GetKeyPadding();    // the 32-byte password padding of the PDF standard

    // The /O and /U values (32 bytes each), known after Write.
    const std::string& OwnerKey() const { return FOwnerKey; }
    const std::string& UserKey() const { return FUserKey; }

protected:
    // Run from Write: loads the padding and the configuration, then computes
    // O, the document key and U, in this order.
    void Init();
    void CreateOwnerKey(const std::string& ownerBytes, const std::string& userBytes);
    void CreateEncryptionKey(const std::string& userBytes);
    void CreateUserKey();

    TPDFEncryptSettings FEncryptSettings;
    std::string FOwnerKey;
    std::string FUserKey;
    std::string FFileID;
    std::string FKeyPadding;
    std::unique_ptr<platform::TMD5Hash> FMD5Hash;

private:
    // The password's first 32 code-page bytes, filled up with the padding.
    std::string PadPassword(const std::string& password) const;
    // The document key length in bytes: 5 or 16.
    std::size_t KeyBytes() const;
};

}  // namespace pdf
