// The encryption dictionary, the permission value and the string and stream
// helpers of the standard security handler.
#include <gtest/gtest.h>

#include "pdf/core/TPDFEncrypt.h"
#include "pdf/core/TPDFUtilsBytes.h"
#include "pdf/core/TPDFUtilsEncrypt.h"
#include "pdf/core/TPDFXref.h"
#include "platform/Crypto.h"
#include "platform/Random.h"
#include "platform/Stream.h"
#include "support/TextParsing.h"

namespace {

using namespace pdf;

// Cuts the text at each CR LF, so "a\r\nb\r\n" gives "a" and "b". A tail without a CR LF is left
// out of the result but fails the running test, and a lone LF stays inside its line. Empty input
// gives no lines and passes.
std::vector<std::string> Lines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0, end;
    while ((end = bytes.find("\r\n", start)) != std::string::npos) {
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    EXPECT_EQ(start, bytes.size()) << "text after the last CR LF";
    return lines;
}

// The key length is set before the cipher, an order the AES test below depends on when it stores
// 40 bits afterwards. The permissions stay at their defaults, which grant everything.
TPDFEncryptSettings Settings(TKeyLengthType keyLength, TEncryptionType type, const std::string& user = "u",
                             const std::string& owner = "o") {
    TPDFEncryptSettings s;
    s.SetEnabled(true);
    s.SetKeyLength(keyLength);
    s.SetEncryptionType(type);
    s.SetUserPassword(user);
    s.SetOwnerPassword(owner);
    return s;
}

// A job's first object: the encryption dictionary, written into memory.
struct TEncryptedJob {
    // Declared before Xref, which keeps a pointer to it: members are destroyed in reverse order,
    // so the stream outlives the table that writes to it.
    platform::TMemoryStream Out;
    TPDFXref Xref;
    // Not owned here. The table takes the object over in the constructor, so this pointer is good
    // for as long as Xref lives.
    TPDFEncrypt* Encrypt;
    explicit TEncryptedJob(const TPDFEncryptSettings& settings,
                           const std::string& fileID = "A1B2C3D4-E5F6-4789-8ABC-DEF012345678") {
        // The stream has to be in place before the object is added, because Add itself writes the
        // dictionary: the tests read Out right after construction without calling Save. For the
        // same reason the settings and the file identifier, from which the keys are derived, are
        // set before Add.
        Xref.SetOutputStream(&Out);
        auto encrypt = std::make_unique<TPDFEncrypt>();
        encrypt->SetEncryptSettings(settings);
        encrypt->SetFileID(fileID);
        Encrypt = Xref.Add(std::move(encrypt));
    }
};

struct TDictionaryCase {
    const char* Name;
    TKeyLengthType KeyLength;
    TEncryptionType EncryptionType;
    std::vector<std::string> Lines;  // "O" and "U" stand for their lines
};

// The order counts, because the output is compared line by line. The first ">>" closes /StdCF and
// the one on its own line closes /CF.
const std::vector<std::string> kCryptFilter = {"/CF <<",         "/StdCF <<", "/AuthEvent /DocOpen", "/Length 128",
                                               "/CFM /AESV2 >>", ">>",        "/StrF /StdCF",        "/StmF /StdCF"};

// Gives 9 lines for RC4 and 17 for AES, whose 8 filter lines go between U and P. O is at index 5
// and U at index 6 in both forms, and the test below picks U out by that index. The P line,
// 4294967292 or 2^32 - 4, fits only settings with all permissions granted.
std::vector<std::string> DictionaryLines(const char* v, const char* length, const char* r, bool aes) {
    std::vector<std::string> lines = {"1 0 obj",
                                      "<< /Filter /Standard",
                                      std::string("/V ") + v,
                                      std::string("/Length ") + length,
                                      std::string("/R ") + r,
                                      "O",
                                      "U"};
    if (aes) lines.insert(lines.end(), kCryptFilter.begin(), kCryptFilter.end());
    lines.push_back("/P 4294967292 >>");
    lines.push_back("endobj");
    return lines;
}

TEST(EncryptDictionaryTest, EachConfigurationWritesItsLines) {
    const TDictionaryCase cases[] = {
        {"RC4 40", kl40Bit, etRC4, DictionaryLines("1", "40", "2", false)},
        {"RC4 128", kl128Bit, etRC4, DictionaryLines("2", "128", "3", false)},
        {"AES 128", kl128Bit, etAES, DictionaryLines("4", "128", "4", true)},
    };
    // 32 key bytes, written as two lowercase hexadecimal digits each.
    const char* hex64 = "[0-9a-f]{64}";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TEncryptedJob job(Settings(c.KeyLength, c.EncryptionType));
        auto lines = Lines(job.Out.Data());
        // Stops the test on a mismatch, since the loop uses one index for both lists.
        ASSERT_EQ(lines.size(), c.Lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (c.Lines[i] == "O" || c.Lines[i] == "U") {
                // The prefix, such as "/O <", has four characters. Taking it and the closing ">"
                // off a line of 69 characters leaves the 64 digits to match.
                const std::string prefix = "/" + c.Lines[i] + " <";
                ASSERT_EQ(lines[i].substr(0, 4), prefix);
                ASSERT_EQ(lines[i].back(), '>');
                EXPECT_TRUE(testing_support::MatchesPattern(lines[i].substr(4, lines[i].size() - 5), hex64)) << lines[i];
            } else {
                EXPECT_EQ(lines[i], c.Lines[i]);
            }
        }
        const std::string& u = job.Encrypt->UserKey();
        ASSERT_EQ(u.size(), 32u);
        ASSERT_EQ(job.Encrypt->OwnerKey().size(), 32u);
        // With a 128-bit key only the first 16 bytes of U are computed; the other 16 are the
        // character "0", byte 0x30, so they show up as "30" sixteen times. They start after the 4
        // prefix characters and 32 digits. With a 40-bit key the cipher fills all 32 bytes, so
        // that padding must not appear.
        if (c.KeyLength == kl128Bit) {
            std::string thirties;
            for (int i = 0; i < 16; ++i) thirties += "30";
            EXPECT_EQ(lines[6].substr(4 + 32, 32), thirties);
        } else {
            EXPECT_NE(u.substr(16), std::string(16, '0'));
        }
        EXPECT_EQ(job.Out.Data().find("1 0 obj"), 0u);
        EXPECT_EQ(job.Encrypt->Offset(), 0);
    }
}

TEST(EncryptDictionaryTest, AESAlwaysRunsWithA128BitKey) {
    // A 40-bit key length stored after choosing AES (KeyLength has no clamp of its own).
    TPDFEncryptSettings s = Settings(kl128Bit, etAES);
    s.SetKeyLength(kl40Bit);
    TEncryptedJob job(s);
    EXPECT_EQ(job.Encrypt->GetKeyLength(), 128);
    EXPECT_EQ(job.Encrypt->GetVersion(), 4);
    EXPECT_EQ(job.Encrypt->GetRevision(), 4);
    EXPECT_EQ(job.Encrypt->EncryptionKey().size(), 16u);
    // The table has to hold the raised length too, because later objects take theirs from it and
    // would otherwise pair a 16-byte key with a 40-bit setting.
    EXPECT_EQ(job.Xref.KeyLength(), kl128Bit);
    EXPECT_NE(job.Out.Data().find("/Length 128\r\n/R 4\r\n"), std::string::npos);
}

// P starts from 4294967292 and loses one bit for each right that is refused. The seven bits 4, 8,
// 16, 32, 512, 1024 and 2048 add up to 3644, and 4294967292 - 3644 = 4294963648 is the value with
// nothing granted.
TEST(EncryptDictionaryTest, PermissionValue) {
    struct TCase {
        const char* Name;
        std::function<void(TPDFEncryptSettings&)> Apply;
        std::uint32_t P;
    };
    // Clears all seven rights, so that a case which then grants one shows that right's bit alone.
    auto none = [](TPDFEncryptSettings& s) {
        s.SetAllowPrint(false);
        s.SetAllowModify(false);
        s.SetAllowCopy(false);
        s.SetAllowInteract(false);
        s.SetAllowExtract(false);
        s.SetAllowAssemble(false);
        s.SetAllowQualityPrint(false);
    };
    const TCase cases[] = {
        {"everything", [](TPDFEncryptSettings&) {}, 4294967292u},
        {"nothing", none, 4294963648u},
        {"printing only",
         [&](TPDFEncryptSettings& s) {
             none(s);
             s.SetAllowPrint(true);
         },
         4294963652u},
        {"modify",
         [&](TPDFEncryptSettings& s) {
             none(s);
             s.SetAllowModify(true);
         },
         4294963648u + 8},
        {"copy",
         [&](TPDFEncryptSettings& s) {
             none(s);
             s.SetAllowCopy(true);
         },
         4294963648u + 16},
        {"interact",
         [&](TPDFEncryptSettings& s) {
             none(s);
             s.SetAllowInteract(true);
         },
         4294963648u + 32},
        {"extract",
         [&](TPDFEncryptSettings& s) {
             none(s);
             s.SetAllowExtract(true);
         },
         4294963648u + 512},
        {"assemble",
         [&](TPDFEncryptSettings& s) {
             none(s);
             s.SetAllowAssemble(true);
         },
         4294963648u + 1024},
        {"quality print without printing",
         [&](TPDFEncryptSettings& s) {
             none(s);
             // High-quality printing has no effect while printing is refused: its bit 2048 stays
             // clear and the value is the same as for "nothing". The last case shows the same rule
             // from the other side, where refusing printing alone removes both 4 and 2048.
             s.SetAllowQualityPrint(true);
         },
         4294963648u},
        {"quality print",
         [&](TPDFEncryptSettings& s) {
             none(s);
             s.SetAllowPrint(true);
             s.SetAllowQualityPrint(true);
         },
         4294963648u + 4 + 2048},
        {"everything but printing",
         [](TPDFEncryptSettings& s) { s.SetAllowPrint(false); },
         4294967292u - 4 - 2048},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TPDFEncryptSettings s = Settings(kl128Bit, etRC4);
        // Must run before the job is built, since the constructor already writes P.
        c.Apply(s);
        TEncryptedJob job(s);
        EXPECT_EQ(job.Encrypt->GetPermissions(), c.P);
        // P is written as an unsigned decimal number, never with a minus sign.
        EXPECT_NE(job.Out.Data().find("/P " + std::to_string(c.P) + " >>\r\n"), std::string::npos);
        EXPECT_NE(job.Encrypt->GetPermissions() & 256u, 0u);  // form filling, bit 9
    }
}

TEST(EncryptDictionaryTest, KeysDependOnPasswordsIdentifierAndPermissions) {
    // Builds a whole job for one set of inputs and returns O, U and the document key. make_tuple
    // stores copies, so the result stays usable after the job is gone.
    const auto keyOf = [](const TPDFEncryptSettings& s,
                          const std::string& id = "A1B2C3D4-E5F6-4789-8ABC-DEF012345678") {
        TEncryptedJob job(s, id);
        return std::make_tuple(job.Encrypt->OwnerKey(), job.Encrypt->UserKey(), job.Encrypt->EncryptionKey());
    };
    for (auto [length, type] : {std::pair{kl40Bit, etRC4}, {kl128Bit, etRC4}, {kl128Bit, etAES}}) {
        SCOPED_TRACE(static_cast<int>(length) * 2 + static_cast<int>(type));
        auto base = keyOf(Settings(length, type, "leitor", "dono"));
        // Equal inputs give equal keys, with nothing random in the derivation; without this the
        // inequalities below would prove nothing.
        EXPECT_EQ(keyOf(Settings(length, type, "leitor", "dono")), base);
        // Comparing whole tuples shows only that at least one of the three values changed. Where
        // it matters which one did, the checks below take single elements.
        EXPECT_NE(keyOf(Settings(length, type, "leitor", "dono"), "A1B2C3D4-E5F6-4789-8ABC-DEF012345679"), base);
        // The owner password changes O and so the key; the user password changes both too.
        auto otherOwner = keyOf(Settings(length, type, "leitor", "outro"));
        EXPECT_NE(std::get<0>(otherOwner), std::get<0>(base));
        EXPECT_NE(std::get<2>(otherOwner), std::get<2>(base));
        EXPECT_NE(keyOf(Settings(length, type, "outro", "dono")), base);
        auto restricted = Settings(length, type, "leitor", "dono");
        restricted.SetAllowPrint(false);
        auto r = keyOf(restricted);
        EXPECT_EQ(std::get<0>(r), std::get<0>(base));  // O does not hash P
        EXPECT_NE(std::get<2>(r), std::get<2>(base));
        // An empty owner password takes the user password.
        EXPECT_EQ(keyOf(Settings(length, type, "leitor", "")), keyOf(Settings(length, type, "leitor", "leitor")));
        // Only the first 32 bytes of a password count.
        const std::string long32(32, 'x');
        // Both passwords have 33 bytes and differ only in the last, so cutting them to 32 makes
        // them equal.
        EXPECT_EQ(keyOf(Settings(length, type, long32 + "a", "dono")),
                  keyOf(Settings(length, type, long32 + "b", "dono")));
        // Passwords are hashed as code-page bytes: "é" is a byte of Windows-1252,
        // a character the code page lacks becomes its replacement byte "?".
        EXPECT_NE(keyOf(Settings(length, type, "senh\xc3\xa9", "dono")),
                  keyOf(Settings(length, type, "senh?", "dono")));
        // The three UTF-8 bytes of this character become a single "?", so the two passwords hash
        // alike.
        EXPECT_EQ(keyOf(Settings(length, type, "senh\xe4\xb8\xad", "dono")),
                  keyOf(Settings(length, type, "senh?", "dono")));
    }
}

// An object that only records what the table hands it.
class TProbe : public TPDFObject {};

// The key travels in two steps: adding the encryption dictionary gives the table its key, length
// and cipher, and the table passes them to an object as it is added. The dictionary therefore has
// to come first, as object 1, or objects added before it would have no key.
TEST(EncryptDictionaryTest, ObjectTableHandsTheKeyToLaterObjects) {
    for (auto [length, type, bytes] :
         {std::tuple{kl40Bit, etRC4, 5u}, {kl128Bit, etRC4, 16u}, {kl128Bit, etAES, 16u}}) {
        TEncryptedJob job(Settings(length, type));
        EXPECT_EQ(job.Encrypt->ReferenceNumber(), 1);
        EXPECT_EQ(job.Encrypt->EncryptionKey().size(), bytes);
        EXPECT_EQ(job.Xref.EncryptionKey(), job.Encrypt->EncryptionKey());
        EXPECT_EQ(job.Xref.KeyLength(), length);
        EXPECT_EQ(job.Xref.EncryptionType(), type);
        // The table owns the probe; the pointer is only for looking at it.
        auto* later = job.Xref.Add(std::make_unique<TProbe>());
        EXPECT_EQ(later->ReferenceNumber(), 2);
        EXPECT_EQ(later->EncryptionKey(), job.Encrypt->EncryptionKey());
        EXPECT_EQ(later->KeyLength(), length);
        EXPECT_EQ(later->EncryptionType(), type);
    }
}

TEST(EncryptDictionaryTest, PasswordsDoNotAppearInTheFile) {
    TEncryptedJob job(Settings(kl128Bit, etRC4, "SegredoDoLeitor", "SegredoDoDono"));
    // Both passwords begin with this word, so one search covers the two. The next search looks for
    // the same word spelled in hexadecimal.
    EXPECT_EQ(job.Out.Data().find("Segredo"), std::string::npos);
    EXPECT_EQ(job.Out.Data().find(TPDFUtils::StrToHex("Segredo")), std::string::npos);
}

// Per-object keys and ciphers.

TEST(EncryptHelpersTest, HashKeyLengthsAndInputs) {
    const std::string key5(5, '\x11'), key16(16, '\x22');
    // The object key is 5 bytes longer than the document key but at most 16, the size of an MD5
    // digest: 5 + 5 gives 10, while 16 + 5 is cut to 16.
    EXPECT_EQ(TPDFUtils::HashKey(key5, 7, etRC4, kl40Bit, 0).size(), 10u);
    EXPECT_EQ(TPDFUtils::HashKey(key16, 7, etRC4, kl128Bit, 0).size(), 16u);
    EXPECT_EQ(TPDFUtils::HashKey(key16, 7, etAES, kl128Bit, 0).size(), 16u);
    // MD5 of key, object number (3 bytes, low first), generation (2 bytes), and "sAlT" for AES.
    EXPECT_EQ(TPDFUtils::HashKey(key5, 0x030201, etRC4, kl40Bit, 0),
              platform::MD5(key5 + std::string("\x01\x02\x03\x00\x00", 5)).substr(0, 10));
    // 0x030201 goes in as the bytes 01 02 03. The explicit length 5 keeps the two zero bytes of
    // the generation, which a plain C string would lose. The whole digest is the key here, so
    // nothing is cut off.
    EXPECT_EQ(TPDFUtils::HashKey(key16, 0x030201, etAES, kl128Bit, 0),
              platform::MD5(key16 + std::string("\x01\x02\x03\x00\x00", 5) + "sAlT"));
    EXPECT_NE(TPDFUtils::HashKey(key16, 2, etRC4, kl128Bit, 0), TPDFUtils::HashKey(key16, 3, etRC4, kl128Bit, 0));
}

TEST(EncryptHelpersTest, EmptyKeyOrTextPassesThrough) {
    const std::string key(16, '\x33');
    // An empty key means no encryption, so the text comes back as it was. Note the argument order:
    // generation, then object number, where HashKey takes the object number second and the
    // generation last.
    EXPECT_EQ(TPDFUtils::EncryptString("texto", "", etRC4, kl128Bit, 0, 2), "texto");
    EXPECT_EQ(TPDFUtils::EncryptString("", key, etRC4, kl128Bit, 0, 2), "");
    // Empty text gets neither a vector nor padding, although a single character already takes 32
    // bytes under AES.
    EXPECT_EQ(TPDFUtils::EncryptString("", key, etAES, kl128Bit, 0, 2), "");
    platform::TMemoryStream stream;
    stream.Write("dados");
    TPDFUtils::EncryptStream(stream, "", etAES, kl128Bit, 0, 2);
    EXPECT_EQ(stream.Data(), "dados");
}

TEST(EncryptHelpersTest, RC4StringsKeepTheirLengthAndUseCodePageBytes) {
    const std::string key(5, '\x44');
    const std::string objectKey = TPDFUtils::HashKey(key, 2, etRC4, kl40Bit, 0);
    std::string encrypted = TPDFUtils::EncryptString("Ol\xc3\xa1", key, etRC4, kl40Bit, 0, 2);
    ASSERT_EQ(encrypted.size(), 3u);  // "á" is one code-page byte
    // RC4 is its own inverse, so running it again with the object key gives back the code-page
    // bytes.
    EXPECT_EQ(platform::ARCFOUR(objectKey, encrypted), "Ol\xe1");
    // Another object number gives another key stream.
    EXPECT_NE(TPDFUtils::EncryptString("Ol\xc3\xa1", key, etRC4, kl40Bit, 0, 3), encrypted);
}

TEST(EncryptHelpersTest, AESStringsCarryAFreshVectorAndPadding) {
    const std::string key(16, '\x55');
    const std::string objectKey = TPDFUtils::HashKey(key, 2, etAES, kl128Bit, 0);
    // Lengths on both sides of the 16-byte block, where the padding rule changes its result.
    for (std::size_t length : {1u, 15u, 16u, 17u, 40u}) {
        SCOPED_TRACE(length);
        const std::string text(length, 'a');
        std::string a = TPDFUtils::EncryptString(text, key, etAES, kl128Bit, 0, 2);
        std::string b = TPDFUtils::EncryptString(text, key, etAES, kl128Bit, 0, 2);
        EXPECT_GE(a.size(), 32u);
        // The first 16 bytes are the vector. Then 15 characters fill one block, 32 bytes in all;
        // 16 need a second block for padding, 48 in all; and 40 take three blocks, 64 in all.
        EXPECT_EQ(a.size(), 16 + (length / 16 + 1) * 16);  // a whole block of padding when aligned
        EXPECT_NE(a, b);
        EXPECT_NE(a.substr(0, 16), b.substr(0, 16));
        // The vector is read from the front of the result, as a reader of the file would do. The
        // decryption leaves the padding in place, so it can be checked below.
        std::string plain = platform::AES128CBCDecrypt(objectKey, a.substr(0, 16), a.substr(16));
        // Between 1 and 16, with each padding byte holding the count: 17 characters are followed
        // by 15 bytes of value 15, and 16 characters by 16 bytes of value 16.
        const std::size_t pad = 16 - length % 16;
        EXPECT_EQ(plain, text + std::string(pad, static_cast<char>(pad)));
    }
}

TEST(EncryptHelpersTest, AESVectorComesFromTheInjectableRandomSource) {
    // This replaces the source for the whole process, so it has to be undone before the test ends.
    platform::SetRandomSource([](std::size_t n) { return std::string(n, '\x07'); });
    std::string a = TPDFUtils::EncryptAES(std::string(16, '\x66'), "abc");
    std::string b = TPDFUtils::EncryptAES(std::string(16, '\x66'), "abc");
    // An empty function brings the normal source back. It is done before the checks, so that later
    // tests don't inherit the fixed bytes and the last check below sees a fresh vector.
    platform::SetRandomSource({});
    EXPECT_EQ(a.substr(0, 16), std::string(16, '\x07'));
    EXPECT_EQ(a, b);  // repeatable under a fixed source
    EXPECT_NE(TPDFUtils::EncryptAES(std::string(16, '\x66'), "abc"), a);
}

TEST(EncryptHelpersTest, StreamsAreEncryptedInPlaceFromTheStart) {
    const std::string key(16, '\x77');
    const std::string data = "BT /F1 12 Tf (x) Tj ET\r\n";
    for (TEncryptionType type : {etRC4, etAES}) {
        SCOPED_TRACE(static_cast<int>(type));
        platform::TMemoryStream stream;
        stream.Write(data);
        stream.Seek(5);  // the position does not matter: all bytes are encrypted
        TPDFUtils::EncryptStream(stream, key, type, kl128Bit, 0, 9);
        const std::string objectKey = TPDFUtils::HashKey(key, 9, type, kl128Bit, 0);
        const std::string& out = stream.Data();
        // The call leaves the position at the end of the new contents, so a caller that wants to
        // read them must seek back first.
        EXPECT_EQ(stream.Position(), stream.Size());
        if (type == etRC4) {
            ASSERT_EQ(out.size(), data.size());
            EXPECT_EQ(platform::ARCFOUR(objectKey, out), data);
        } else {
            // The 24 bytes of data are padded to 32 and preceded by the 16-byte vector. Cutting
            // the decrypted text to the data's size drops the 8 padding bytes.
            ASSERT_EQ(out.size(), 16 + 32u);
            EXPECT_EQ(platform::AES128CBCDecrypt(objectKey, out.substr(0, 16), out.substr(16)).substr(0, data.size()),
                      data);
        }
    }
}

TEST(EncryptHelpersTest, EncryptChoosesTheCipher) {
    const std::string key(16, '\x01');
    // Encrypt uses the key as given, with no hashing by object number; that step belongs to
    // EncryptString and EncryptStream.
    EXPECT_EQ(TPDFUtils::Encrypt(key, "abc", etRC4), platform::ARCFOUR(key, "abc"));
    // Only the size can be compared, because the vector differs from call to call: 16 bytes for it
    // and one block for the 3 padded characters.
    EXPECT_EQ(TPDFUtils::Encrypt(key, "abc", etAES).size(), 32u);
}

}  // namespace
