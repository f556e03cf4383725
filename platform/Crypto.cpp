/*
 * Wraps Nettle's MD5, RC4 and AES-128 CBC for byte strings. MD5 keeps its context in a hidden
 * state object, so messages can be fed in pieces; the ciphers build a fresh context on each call
 * and carry nothing over. Arguments are checked before a key reaches Nettle, and each result is
 * written into a new string of its final size.
 */
#include "platform/Crypto.h"

#include <nettle/aes.h>
#include <nettle/arcfour.h>
#include <nettle/cbc.h>
#include <nettle/md5.h>

#include <cstdint>

#include "platform/Exception.h"

namespace platform {

namespace {

const std::uint8_t* Bytes(std::string_view s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }
std::uint8_t* Bytes(std::string& s) { return reinterpret_cast<std::uint8_t*>(s.data()); }

// Key material never goes into a message: only sizes do.
void CheckAESArguments(std::string_view key, std::string_view iv, std::string_view data) {
    if (key.size() != kAES128KeySize)
        throw Exception("AES-128: the key has " + std::to_string(key.size()) + " bytes, not 16");
    if (iv.size() != kAESBlockSize)
        throw Exception("AES-128 CBC: the initialisation vector has " + std::to_string(iv.size()) + " bytes, not 16");
    // Empty data passes, since 0 is a multiple of 16; 20 bytes leave a remainder of 4 and raise.
    if (data.size() % kAESBlockSize != 0)
        throw Exception("AES-128 CBC: " + std::to_string(data.size()) + " bytes are not a whole number of blocks");
}

}  // namespace

// Defined here so that users of the header do not need Nettle's headers.
struct TMD5Hash::TState {
    md5_ctx Context;
};

TMD5Hash::TMD5Hash() : FState(std::make_unique<TState>()) { Reset(); }

// Defaulted here, where TState is complete, because unique_ptr needs the full type to delete it.
TMD5Hash::~TMD5Hash() = default;

void TMD5Hash::Reset() { md5_init(&FState->Context); }

void TMD5Hash::Update(std::string_view data) { md5_update(&FState->Context, data.size(), Bytes(data)); }

std::string TMD5Hash::Digest() {
    std::string digest(kMD5DigestSize, '\0');
    md5_digest(&FState->Context, digest.size(), Bytes(digest));  // also resets the context
    return digest;
}

std::string MD5(std::string_view data) {
    TMD5Hash hash;
    hash.Update(data);
    return hash.Digest();
}

std::string ARCFOUR(std::string_view key, std::string_view data) {
    if (key.size() < ARCFOUR_MIN_KEY_SIZE || key.size() > ARCFOUR_MAX_KEY_SIZE)
        throw Exception("RC4: a key of " + std::to_string(key.size()) + " bytes is not 1 to 256 bytes");
    arcfour_ctx context;
    arcfour_set_key(&context, key.size(), Bytes(key));
    std::string out(data.size(), '\0');
    // The key stream starts from its beginning on each call, so calling again with the same key on
    // the output gives the data back.
    if (!data.empty()) arcfour_crypt(&context, data.size(), Bytes(out), Bytes(data));
    return out;
}

std::string AES128CBCEncrypt(std::string_view key, std::string_view iv, std::string_view data) {
    // Must come before the copy below: a shorter vector would fill only part of the 16-byte array.
    CheckAESArguments(key, iv, data);
    aes128_ctx context;
    aes128_set_encrypt_key(&context, Bytes(key));
    // Nettle updates the vector in place as it chains blocks, so it works on a copy and the
    // caller's bytes stay unchanged.
    std::uint8_t vector[kAESBlockSize];
    iv.copy(reinterpret_cast<char*>(vector), kAESBlockSize);
    std::string out(data.size(), '\0');
    if (!data.empty())
        cbc_encrypt(&context, reinterpret_cast<nettle_cipher_func*>(aes128_encrypt), kAESBlockSize, vector, data.size(),
                    Bytes(out), Bytes(data));
    return out;
}

std::string AES128CBCDecrypt(std::string_view key, std::string_view iv, std::string_view data) {
    CheckAESArguments(key, iv, data);
    aes128_ctx context;
    // Decryption needs its own key schedule; the one set for encryption does not work with
    // aes128_decrypt.
    aes128_set_decrypt_key(&context, Bytes(key));
    std::uint8_t vector[kAESBlockSize];
    iv.copy(reinterpret_cast<char*>(vector), kAESBlockSize);
    std::string out(data.size(), '\0');
    if (!data.empty())
        cbc_decrypt(&context, reinterpret_cast<nettle_cipher_func*>(aes128_decrypt), kAESBlockSize, vector, data.size(),
                    Bytes(out), Bytes(data));
    return out;
}

}  // namespace platform
