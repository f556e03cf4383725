#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "pdf/core/TPDFEncryptSettings.h"
#include "pdf/core/TPDFObject.h"

namespace pdf {

// The encryption dictionary of the standard security handler. Added first,
// so it is object 1; its Write derives the document key that the object
// table then hands to every later object.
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

    int GetKeyLength() const;   // 40 or 128
    int GetVersion() const;     // /V
    int GetRevision() const;    // /R
    std::uint32_t GetPermissions() const;  // /P as an unsigned 32-bit value
    static std::string GetKeyPadding();    // the 32-byte password padding of the PDF standard

protected:
    TPDFEncryptSettings FEncryptSettings;
    std::string FOwnerKey;
    std::string FUserKey;
    std::string FFileID;
    std::string FKeyPadding;
};

}  // namespace pdf
