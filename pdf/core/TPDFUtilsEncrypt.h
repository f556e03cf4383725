#pragma once

#include <string>
#include <string_view>

#include "pdf/core/PDFTypes.h"

namespace platform {
class TStream;
}

// The encryption calls of TPDFUtils: the standard security handler's
// per-object key and ciphers for strings and streams.
namespace pdf::TPDFUtils {

// 128 for kl128Bit, else 40.
int GetKeyLength(TKeyLengthType keyLength);

// Encryption of strings and streams (standard security handler). Each does
// nothing while the document key is empty. The generation is always 0.
// Returns the text unchanged when the key or the text is empty; otherwise
// the text's code-page bytes encrypted for that object.
std::string EncryptString(std::string_view text, std::string_view documentKey, TEncryptionType encryptionType,
                          TKeyLengthType keyLength, int generation, int objectNumber);
// Encrypts all bytes of the stream from position 0 in place (AES makes it longer).
void EncryptStream(platform::TStream& stream, std::string_view documentKey, TEncryptionType encryptionType,
                   TKeyLengthType keyLength, int generation, int objectNumber);
// The per-object key.
std::string HashKey(std::string_view documentKey, int objectNumber, TEncryptionType encryptionType,
                    TKeyLengthType keyLength, int generation);
std::string Encrypt(std::string_view key, std::string_view data, TEncryptionType encryptionType);
std::string EncryptRC4(std::string_view key, std::string_view data);
// Random 16-byte vector followed by the AES-128-CBC ciphertext of the padded data.
std::string EncryptAES(std::string_view key, std::string_view data);

}  // namespace pdf::TPDFUtils
