// MD5, RC4 and AES-128-CBC against the published test vectors of their
// standards (RFC 1321, RFC 6229, NIST SP 800-38A).
#include <gtest/gtest.h>

#include "platform/Crypto.h"
#include "platform/Exception.h"
#include "platform/Random.h"

namespace {

// Iterating as unsigned char keeps the shift result within 0 to 15, so it can index the digits.
std::string Hex(std::string_view bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 0x0F];
    }
    return out;
}

std::string Unhex(std::string_view hex) {
    std::string out;
    // Takes two digits per byte; the condition stops before a lone last digit, which is dropped.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    return out;
}

TEST(CryptoTest, MD5TestSuite) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    // One object serves all cases, so each round also proves that Digest leaves it ready for a new
    // message.
    platform::TMD5Hash hash;
    for (const auto& [message, digest] : cases) {
        EXPECT_EQ(Hex(platform::MD5(message)), digest) << message;
        // Fed in pieces, and reused after each digest.
        std::string_view m(message);
        // The 80-character message splits into 26 and 54 bytes. Neither fills a 64-byte block
        // alone, so the first part has to be held until the second arrives. For "a" the first part
        // is empty.
        hash.Update(m.substr(0, m.size() / 3));
        hash.Update(m.substr(m.size() / 3));
        EXPECT_EQ(Hex(hash.Digest()), digest) << message;
    }
    // Reset has to drop input that was never turned into a digest; otherwise the result below
    // would cover both strings.
    hash.Update("discarded");
    hash.Reset();
    hash.Update("abc");
    EXPECT_EQ(Hex(hash.Digest()), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(CryptoTest, RC4Vectors) {
    const std::tuple<std::string, std::string, const char*> cases[] = {
        {"Key", "Plaintext", "bbf316e8d940af0ad3"},
        {"Wiki", "pedia", "1021bf0420"},
        {"Secret", "Attack at dawn", "4543cb48deea40ac797757fb1333"},
        // RFC 6229, 40-bit key, key stream bytes 0 to 31.
        {Unhex("0102030405"), std::string(32, '\0'),
         "b2396305f03dc027ccc3524a0a1118a86982944f18fc82d589c403a47a0d0919"},
    };
    for (const auto& [key, plain, cipher] : cases) {
        // RC4 combines the data with a key stream by XOR, so the same call encrypts and decrypts.
        // The case with 32 zero bytes exposes the key stream itself.
        EXPECT_EQ(Hex(platform::ARCFOUR(key, plain)), cipher);
        EXPECT_EQ(platform::ARCFOUR(key, Unhex(cipher)), plain);
    }
    EXPECT_EQ(platform::ARCFOUR("k", ""), "");
    // Keys may have 1 to 256 bytes; one more is refused, not cut off.
    EXPECT_THROW(platform::ARCFOUR("", "data"), platform::Exception);
    EXPECT_THROW(platform::ARCFOUR(std::string(257, 'k'), "data"), platform::Exception);
}

TEST(CryptoTest, AES128CBCVectors) {
    // NIST SP 800-38A, F.2.1 / F.2.2.
    const std::string key = Unhex("2b7e151628aed2a6abf7158809cf4f3c");
    const std::string iv = Unhex("000102030405060708090a0b0c0d0e0f");
    // Four blocks of 16 bytes, so the chaining from one block to the next is tested as well as the
    // use of the initialisation vector.
    const std::string plain = Unhex(
        "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
        "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
    const char* cipher =
        "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
        "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7";
    EXPECT_EQ(Hex(platform::AES128CBCEncrypt(key, iv, plain)), cipher);
    EXPECT_EQ(platform::AES128CBCDecrypt(key, iv, Unhex(cipher)), plain);
    // No padding is added: a padded scheme would turn empty input into one full block.
    EXPECT_EQ(platform::AES128CBCEncrypt(key, iv, ""), "");
}

TEST(CryptoTest, AESRefusesWrongSizes) {
    const std::string k(16, 'k'), v(16, 'v'), block(16, 'b');
    struct TCase {
        std::string Key, IV, Data;
    };
    // Each case spoils one size and leaves the others right. A 32-byte key is valid for AES-256
    // but not here, and 15 and 17 bytes lie on either side of a whole block.
    const TCase cases[] = {
        {std::string(5, 'k'), v, block}, {std::string(32, 'k'), v, block}, {k, std::string(8, 'v'), block},
        {k, v, std::string(15, 'b')},    {k, v, std::string(17, 'b')},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(platform::AES128CBCEncrypt(c.Key, c.IV, c.Data), platform::Exception);
        EXPECT_THROW(platform::AES128CBCDecrypt(c.Key, c.IV, c.Data), platform::Exception);
    }
}

TEST(CryptoTest, RandomBytesAreFreshUnlessASourceIsInjected) {
    EXPECT_EQ(platform::RandomBytes(16).size(), 16u);
    // Two equal draws of 16 random bytes have a chance of 1 in 2^128, so equality means a stuck
    // source.
    EXPECT_NE(platform::RandomBytes(16), platform::RandomBytes(16));
    platform::SetRandomSource([](std::size_t n) { return std::string(n, 'r'); });
    EXPECT_EQ(platform::RandomBytes(4), "rrrr");
    // An empty function brings back the normal source. The setting outlives the test, so later
    // callers in the same process would otherwise keep getting the fixed bytes.
    platform::SetRandomSource({});
    EXPECT_NE(platform::RandomBytes(16), std::string(16, 'r'));
}

}  // namespace
