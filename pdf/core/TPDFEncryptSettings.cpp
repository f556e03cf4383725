/*
 * Copies the options as a whole and keeps the key length in line with a newly chosen cipher.
 */
#include "pdf/core/TPDFEncryptSettings.h"

namespace pdf {

void TPDFEncryptSettings::Assign(const TPDFEncryptSettings& source) {
    if (&source == this) return;
    FAllowCopy = source.FAllowCopy;
    FAllowInteract = source.FAllowInteract;
    FAllowModify = source.FAllowModify;
    FAllowPrint = source.FAllowPrint;
    FAllowExtract = source.FAllowExtract;
    FAllowAssemble = source.FAllowAssemble;
    FAllowQualityPrint = source.FAllowQualityPrint;
    FEnabled = source.FEnabled;
    FOwnerPassword = source.FOwnerPassword;
    FUserPassword = source.FUserPassword;
    FKeyLength = source.FKeyLength;
    FEncryptionType = source.FEncryptionType;
}

void TPDFEncryptSettings::SetEncryptionType(TEncryptionType v) {
    FEncryptionType = v;
    // Choosing AES on default settings raises 40 to 128 bits. Going back to RC4 leaves 128, as the
    // earlier length is not remembered.
    if (v == etAES && FKeyLength == kl40Bit) FKeyLength = kl128Bit;
}

}  // namespace pdf
