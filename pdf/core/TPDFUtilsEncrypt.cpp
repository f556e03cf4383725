// The per-object key and the two ciphers of the standard security handler
// (ISO 32000-1, 7.6.2, Algorithm 1).
#include "pdf/core/TPDFUtilsEncrypt.h"

#include <algorithm>
#include <cstdint>

#include "platform/Crypto.h"
#include "platform/Random.h"
#include "platform/Stream.h"
#include "platform/text/CodePage.h"

namespace pdf::TPDFUtils {

int GetKeyLength(TKeyLengthType keyLength) { return keyLength == kl128Bit ? 128 : 40; }

std::string EncryptString(std::string_view text, std::string_view documentKey, TEncryptionType encryptionType,
                          TKeyLengthType keyLength, int generation, int objectNumber) {
    if (documentKey.empty() || text.empty()) return std::string(text);
    const std::string key = HashKey(documentKey, objectNumber, encryptionType, keyLength, generation);
    return Encrypt(key, platform::ToAnsi(text), encryptionType);
}

void EncryptStream(platform::TStream& stream, std::string_view documentKey, TEncryptionType encryptionType,
                   TKeyLengthType keyLength, int generation, int objectNumber) {
    if (documentKey.empty()) return;
    const std::string key = HashKey(documentKey, objectNumber, encryptionType, keyLength, generation);
    std::string data(static_cast<std::size_t>(stream.Size()), '\0');
    stream.Seek(0);
    std::size_t done = 0;
    while (done < data.size()) {
        std::size_t n = stream.Read(data.data() + done, data.size() - done);
        if (n == 0) break;
        done += n;
    }
    data.resize(done);
    // Neither cipher shortens the data, so writing from 0 replaces every byte.
    std::string encrypted = Encrypt(key, data, encryptionType);
    stream.Seek(0);
    stream.Write(encrypted);
}

// The key is min(n + 5, 16) bytes for an n-byte document key, so the key's
// own size decides, whatever the key length says.
std::string HashKey(std::string_view documentKey, int objectNumber, TEncryptionType encryptionType,
                    TKeyLengthType /*keyLength*/, int generation) {
    std::string input(documentKey);
    const auto number = static_cast<std::uint32_t>(objectNumber);
    const auto gen = static_cast<std::uint32_t>(generation);
    input += static_cast<char>(number & 0xFF);
    input += static_cast<char>((number >> 8) & 0xFF);
    input += static_cast<char>((number >> 16) & 0xFF);
    input += static_cast<char>(gen & 0xFF);
    input += static_cast<char>((gen >> 8) & 0xFF);
    if (encryptionType == etAES) input += "sAlT";
    std::string digest = platform::MD5(input);
    digest.resize(std::min<std::size_t>(documentKey.size() + 5, platform::kMD5DigestSize));
    return digest;
}

std::string Encrypt(std::string_view key, std::string_view data, TEncryptionType encryptionType) {
    return encryptionType == etAES ? EncryptAES(key, data) : EncryptRC4(key, data);
}

std::string EncryptRC4(std::string_view key, std::string_view data) { return platform::ARCFOUR(key, data); }

std::string EncryptAES(std::string_view key, std::string_view data) {
    // PKCS#7 padding: 1 to 16 bytes of value k, a whole block when already aligned.
    const std::size_t pad = platform::kAESBlockSize - data.size() % platform::kAESBlockSize;
    std::string padded(data);
    padded.append(pad, static_cast<char>(pad));
    const std::string iv = platform::RandomBytes(platform::kAESBlockSize);
    return iv + platform::AES128CBCEncrypt(key, iv, padded);
}

}  // namespace pdf::TPDFUtils
