#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

// The primitives of the PDF standard security handler, on Nettle: MD5
// (RFC 1321), RC4 and AES-128 (FIPS 197) in CBC mode. Byte strings in and
// out. Random bytes for vectors come from platform/Random.h.
namespace platform {

constexpr std::size_t kMD5DigestSize = 16;
constexpr std::size_t kAESBlockSize = 16;
constexpr std::size_t kAES128KeySize = 16;

// Incremental MD5. Digest ends the message and starts a new one.
class TMD5Hash {
public:
    TMD5Hash();
    ~TMD5Hash();
    TMD5Hash(const TMD5Hash&) = delete;
    TMD5Hash& operator=(const TMD5Hash&) = delete;

    void Reset();
    void Update(std::string_view data);
    // The 16-byte digest of everything passed since the last reset.
    std::string Digest();

private:
    struct TState;
    std::unique_ptr<TState> FState;
};

// One-shot MD5 of the bytes.
std::string MD5(std::string_view data);

// RC4 (ARCFOUR): the data XOR the key stream; same length as the data.
// The key is 1 to 256 bytes; anything else raises platform::Exception.
std::string ARCFOUR(std::string_view key, std::string_view data);

// AES-128 in CBC mode without padding: a 16-byte key and vector and data
// whose length is a multiple of 16; anything else raises platform::Exception.
std::string AES128CBCEncrypt(std::string_view key, std::string_view iv, std::string_view data);
std::string AES128CBCDecrypt(std::string_view key, std::string_view iv, std::string_view data);

}  // namespace platform
