/*
 * Derives the keys of the standard security handler from passwords, permissions and file
 * identifier, and writes them out as the encryption dictionary. Write runs Init, which loads
 * padding and configuration and then chains three steps: the owner key feeds the hash of the
 * document key, and the document key encrypts the user key. The steps share the one MD5 hasher and
 * the member fields, so their order is fixed. Settings and file identifier must be in place before
 * Write, because the keys depend on both.
 */
#include "pdf/core/TPDFEncrypt.h"

#include "pdf/core/TPDFUtilsBytes.h"
#include "pdf/core/TPDFUtilsEncrypt.h"
#include "platform/Crypto.h"
#include "platform/text/CodePage.h"

namespace pdf {

namespace {

// The 19 extra RC4 passes of revisions 3 and 4, each under the key XOR i.
std::string RC4Passes(const std::string& key, std::string data) {
    std::string passKey(key.size(), '\0');
    for (int i = 1; i <= 19; ++i) {
        // Each pass starts again from the original key, not from the previous pass key: a key byte
        // 0x28 becomes 0x29 in pass 1 and 0x3B in pass 19.
        for (std::size_t k = 0; k < key.size(); ++k) passKey[k] = static_cast<char>(key[k] ^ i);
        data = platform::ARCFOUR(passKey, data);
    }
    return data;
}

}  // namespace

TPDFEncrypt::TPDFEncrypt() : FMD5Hash(std::make_unique<platform::TMD5Hash>()) {}

// Defined here because the header only forward-declares the hash class, and unique_ptr needs the
// complete type to delete it.
TPDFEncrypt::~TPDFEncrypt() = default;

// Reads the settings rather than FKeyLength, which Init fills, so the public getters answer
// correctly before Write too.
TKeyLengthType TPDFEncrypt::EffectiveKeyLength() const {
    return FEncryptSettings.EncryptionType() == etAES ? kl128Bit : FEncryptSettings.KeyLength();
}

std::size_t TPDFEncrypt::KeyBytes() const { return EffectiveKeyLength() == kl128Bit ? 16 : 5; }

int TPDFEncrypt::GetKeyLength() const { return TPDFUtils::GetKeyLength(EffectiveKeyLength()); }

// Must stay in step with GetRevision: RC4 with 40 bits gives V 1 and R 2, RC4 with 128 bits gives
// V 2 and R 3, AES gives 4 for both.
int TPDFEncrypt::GetVersion() const {
    if (FEncryptSettings.EncryptionType() == etAES) return 4;
    return EffectiveKeyLength() == kl128Bit ? 2 : 1;
}

int TPDFEncrypt::GetRevision() const {
    if (FEncryptSettings.EncryptionType() == etAES) return 4;
    return EffectiveKeyLength() == kl128Bit ? 3 : 2;
}

std::uint32_t TPDFEncrypt::GetPermissions() const {
    std::uint32_t p = 0xFFFFF1C0u;  // 0xF1C0 sign-extended: reserved bits and form filling
    const auto& s = FEncryptSettings;
    // The bits added below are all clear in the base value, so each addition sets exactly one bit.
    // With everything allowed the sum is 0xFFFFF1C0 + 0xE3C = 0xFFFFFFFC.
    if (s.AllowPrint()) p += 4;
    if (s.AllowModify()) p += 8;
    if (s.AllowCopy()) p += 16;
    if (s.AllowInteract()) p += 32;
    if (s.AllowExtract()) p += 512;
    if (s.AllowAssemble()) p += 1024;
    // Quality printing is a kind of printing: without printing, readers
    // would disagree on whether the file may be printed.
    if (s.AllowQualityPrint() && s.AllowPrint()) p += 2048;
    return p;
}

std::string TPDFEncrypt::GetKeyPadding() {
    static const unsigned char kPadding[32] = {0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E,
                                               0x56, 0xFF, 0xFA, 0x01, 0x08, 0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68,
                                               0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};
    // The length is passed explicitly because the table contains zero bytes, at which a plain C
    // string would end.
    return std::string(reinterpret_cast<const char*>(kPadding), 32);
}

std::string TPDFEncrypt::PadPassword(const std::string& password) const {
    std::string bytes = platform::ToAnsi(password);
    // The limit applies to converted bytes, not characters. A 3-byte password takes 29 padding
    // bytes, an empty one becomes the whole padding, and one of 32 bytes or more takes none.
    if (bytes.size() > 32) bytes.resize(32);
    bytes += FKeyPadding.substr(0, 32 - bytes.size());
    return bytes;
}

void TPDFEncrypt::Init() {
    // The padding comes first because PadPassword reads it, and FKeyLength must be set before the
    // Create methods branch on it.
    FKeyPadding = GetKeyPadding();
    FKeyLength = EffectiveKeyLength();
    FEncryptionType = FEncryptSettings.EncryptionType();
    // Without an owner password the user password takes its place, so the owner key is never
    // derived from padding alone while a user password exists.
    const std::string& owner =
        FEncryptSettings.OwnerPassword().empty() ? FEncryptSettings.UserPassword() : FEncryptSettings.OwnerPassword();
    const std::string ownerBytes = PadPassword(owner);
    const std::string userBytes = PadPassword(FEncryptSettings.UserPassword());
    CreateOwnerKey(ownerBytes, userBytes);
    CreateEncryptionKey(userBytes);
    CreateUserKey();
}

// Algorithm 3.
void TPDFEncrypt::CreateOwnerKey(const std::string& ownerBytes, const std::string& userBytes) {
    FMD5Hash->Reset();
    FMD5Hash->Update(ownerBytes);
    std::string digest = FMD5Hash->Digest();
    if (FKeyLength == kl128Bit)
        for (int i = 0; i < 50; ++i) {
            // No Reset stands between the rounds, so they rely on Digest leaving the hasher ready
            // for a new message.
            FMD5Hash->Update(digest);
            digest = FMD5Hash->Digest();
        }
    const std::string key = digest.substr(0, KeyBytes());
    std::string result = platform::ARCFOUR(key, userBytes);
    if (FKeyLength == kl128Bit) result = RC4Passes(key, std::move(result));
    FOwnerKey = std::move(result);
}

// Algorithm 2; the document's metadata is always encrypted, so no 0xFFFFFFFF.
void TPDFEncrypt::CreateEncryptionKey(const std::string& userBytes) {
    // A reader recomputes the document key from the /P entry, so the value hashed here and the one
    // Write prints must be the same.
    const std::uint32_t p = GetPermissions();
    // Low byte first whatever the machine's byte order: 0xFFFFFFFC is hashed as FC FF FF FF.
    const char pBytes[4] = {static_cast<char>(p & 0xFF), static_cast<char>((p >> 8) & 0xFF),
                            static_cast<char>((p >> 16) & 0xFF), static_cast<char>((p >> 24) & 0xFF)};
    FMD5Hash->Reset();
    FMD5Hash->Update(userBytes);
    FMD5Hash->Update(FOwnerKey);
    FMD5Hash->Update(std::string_view(pBytes, 4));
    FMD5Hash->Update(FFileID);
    std::string digest = FMD5Hash->Digest();
    if (FKeyLength == kl128Bit)
        for (int i = 0; i < 50; ++i) {
            FMD5Hash->Update(std::string_view(digest).substr(0, KeyBytes()));
            digest = FMD5Hash->Digest();
        }
    FEncryptionKey = digest.substr(0, KeyBytes());
}

// Algorithm 4 (revision 2) and 5 (revisions 3 and 4).
void TPDFEncrypt::CreateUserKey() {
    if (FKeyLength != kl128Bit) {
        FUserKey = platform::ARCFOUR(FEncryptionKey, FKeyPadding);
        return;
    }
    FMD5Hash->Reset();
    FMD5Hash->Update(FKeyPadding);
    FMD5Hash->Update(FFileID);
    // The digest has 16 bytes and goes through 20 RC4 passes in total. The filler then brings /U
    // to 32 bytes; from revision 3 on, readers compare just the first 16.
    std::string result = RC4Passes(FEncryptionKey, platform::ARCFOUR(FEncryptionKey, FMD5Hash->Digest()));
    FUserKey = result + std::string(16, '0');
}

void TPDFEncrypt::Write(platform::TStream* outputStream, int objectNumber) {
    TPDFObject::Write(outputStream, objectNumber);
    Init();
    WriteLine(std::to_string(objectNumber) + " 0 obj");
    WriteLine("<< /Filter /Standard");
    WriteLine("/V " + std::to_string(GetVersion()));
    WriteLine("/Length " + std::to_string(GetKeyLength()));
    WriteLine("/R " + std::to_string(GetRevision()));
    // Converted directly, not through HexByteString, since a reader needs these values before it
    // has any key.
    WriteLine("/O <" + TPDFUtils::BytesToHex(FOwnerKey) + ">");
    WriteLine("/U <" + TPDFUtils::BytesToHex(FUserKey) + ">");
    // Version 4 names its cipher through a crypt filter; strings and streams both point to the
    // same one.
    if (FEncryptionType == etAES) {
        WriteLine("/CF <<");
        WriteLine("/StdCF <<");
        WriteLine("/AuthEvent /DocOpen");
        WriteLine("/Length 128");
        WriteLine("/CFM /AESV2 >>");
        WriteLine(">>");
        WriteLine("/StrF /StdCF");
        WriteLine("/StmF /StdCF");
    }
    WriteLine("/P " + std::to_string(GetPermissions()) + " >>");
    WriteLine("endobj");
}

}  // namespace pdf
