/*
 * Carries the encryption choices from the caller to TPDFEncrypt, which takes its own copy through
 * Assign and derives permissions and keys from it. The setters just store their value, except
 * SetEncryptionType, which may also raise the key length. Because SetKeyLength can lower it again
 * afterwards, TPDFEncrypt works out the effective length itself. A new option also needs a line in
 * Assign, or it is lost on the way.
 */
#pragma once

#include <string>

#include "pdf/core/PDFTypes.h"

namespace pdf {

// Options of the standard security handler; nested in TPDFSettings.
class TPDFEncryptSettings {
public:
    TPDFEncryptSettings() = default;

    // Field-to-field copy of every option.
    void Assign(const TPDFEncryptSettings& source);

    bool AllowCopy() const { return FAllowCopy; }
    void SetAllowCopy(bool v) { FAllowCopy = v; }
    bool AllowInteract() const { return FAllowInteract; }
    void SetAllowInteract(bool v) { FAllowInteract = v; }
    bool AllowModify() const { return FAllowModify; }
    void SetAllowModify(bool v) { FAllowModify = v; }
    bool AllowPrint() const { return FAllowPrint; }
    void SetAllowPrint(bool v) { FAllowPrint = v; }
    bool AllowExtract() const { return FAllowExtract; }
    void SetAllowExtract(bool v) { FAllowExtract = v; }
    bool AllowAssemble() const { return FAllowAssemble; }
    void SetAllowAssemble(bool v) { FAllowAssemble = v; }
    bool AllowQualityPrint() const { return FAllowQualityPrint; }
    void SetAllowQualityPrint(bool v) { FAllowQualityPrint = v; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool v) { FEnabled = v; }
    const std::string& OwnerPassword() const { return FOwnerPassword; }
    void SetOwnerPassword(const std::string& v) { FOwnerPassword = v; }
    const std::string& UserPassword() const { return FUserPassword; }
    void SetUserPassword(const std::string& v) { FUserPassword = v; }
    TKeyLengthType KeyLength() const { return FKeyLength; }
    // Stored as given; there is no clamp for the key length itself.
    void SetKeyLength(TKeyLengthType v) { FKeyLength = v; }
    TEncryptionType EncryptionType() const { return FEncryptionType; }
    // AES always runs with a 128-bit key.
    void SetEncryptionType(TEncryptionType v);

private:
    bool FAllowCopy = true;
    bool FAllowInteract = true;
    bool FAllowModify = true;
    bool FAllowPrint = true;
    bool FAllowExtract = true;
    bool FAllowAssemble = true;
    // Counts only together with FAllowPrint when the permission bits are built.
    bool FAllowQualityPrint = true;
    // TPDFEncrypt does not consult this flag: its dictionary comes out the same either way.
    bool FEnabled = false;
    // When empty, the user password is used to derive the owner key.
    std::string FOwnerPassword;
    std::string FUserPassword;
    // Decides the key size for RC4 alone.
    TKeyLengthType FKeyLength = kl40Bit;
    TEncryptionType FEncryptionType = etRC4;
};

}  // namespace pdf
