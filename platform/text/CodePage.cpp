/*
 * Converts text between UTF-8 and a numbered code page, in opposite ways: encoding asks iconv
 * character by character and remembers the answers, while decoding looks each byte up in a table.
 * Pure ASCII input is returned unchanged before the code page is even checked. Encoders are
 * created on first use and shared between threads, one mutex guarding their map and another inside
 * each encoder guarding its cache and iconv handle.
 */
#include "platform/text/CodePage.h"

#include <iconv.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/Exception.h"
#include "platform/text/CodePageBytes.h"
#include "platform/text/Unicode.h"

namespace platform {

namespace {

// The encoder of one code page: the bytes of each character, asked of iconv
// once and kept.
class TCodePageEncoder {
public:
    explicit TCodePageEncoder(int codePage) {
        FToCp = iconv_open(IconvName(codePage).c_str(), "UTF-32LE");
        // Throwing here means the destructor never runs, so iconv_close is not given the invalid
        // handle.
        if (FToCp == reinterpret_cast<iconv_t>(-1))
            throw Exception("code page " + std::to_string(codePage) + " is not supported by this system");
    }
    ~TCodePageEncoder() { iconv_close(FToCp); }
    TCodePageEncoder(const TCodePageEncoder&) = delete;
    TCodePageEncoder& operator=(const TCodePageEncoder&) = delete;

    // The bytes of one character, or "?" when the code page lacks it.
    const std::string& Encode(char32_t c) {
        // Held across the iconv call too, because the handle carries conversion state. The
        // returned reference outlives the lock: entries are never erased, and rehashing an
        // unordered_map does not move its elements.
        std::lock_guard lock(FMutex);
        auto it = FEncoded.find(c);
        if (it != FEncoded.end()) return it->second;
        return FEncoded.emplace(c, EncodeUncached(c)).first->second;
    }

private:
    std::string EncodeUncached(char32_t c) {
        if (c < 0x80) return std::string(1, static_cast<char>(c));
        // Laid out by hand to match UTF-32LE on any host: U+20AC becomes AC 20 00 00.
        unsigned char in[4] = {static_cast<unsigned char>(c), static_cast<unsigned char>(c >> 8),
                               static_cast<unsigned char>(c >> 16), static_cast<unsigned char>(c >> 24)};
        char out[16];
        char* inPtr = reinterpret_cast<char*>(in);
        std::size_t inLeft = 4;
        char* outPtr = out;
        std::size_t outLeft = sizeof out;
        // Returns the handle to its initial shift state, so the cached bytes do not depend on the
        // character converted before.
        iconv(FToCp, nullptr, nullptr, nullptr, nullptr);
        std::size_t r = iconv(FToCp, &inPtr, &inLeft, &outPtr, &outLeft);
        if (r == static_cast<std::size_t>(-1) || inLeft != 0 || r > 0) return "?";  // r > 0: inexact
        // Flush any shift state.
        iconv(FToCp, nullptr, nullptr, &outPtr, &outLeft);
        return std::string(out, static_cast<std::size_t>(outPtr - out));
    }

    iconv_t FToCp;
    std::mutex FMutex;
    std::unordered_map<char32_t, std::string> FEncoded;
};

std::mutex gEncodersMutex;
std::map<int, std::unique_ptr<TCodePageEncoder>>& Encoders() {
    static std::map<int, std::unique_ptr<TCodePageEncoder>> encoders;
    return encoders;
}

// Raises when the system cannot convert to the code page.
TCodePageEncoder& Encoder(int codePage) {
    std::lock_guard lock(gEncodersMutex);
    // Indexing inserts an empty slot before the encoder exists, hence the erase when construction
    // throws.
    auto& slot = Encoders()[codePage];
    if (!slot) {
        try {
            slot = std::make_unique<TCodePageEncoder>(codePage);
        } catch (...) {
            Encoders().erase(codePage);
            throw;
        }
    }
    return *slot;
}

// 0 means not determined yet; the environment parser rejects 0, so it cannot yield this marker.
std::atomic<int> gAnsiCodePage{0};

int CodePageFromEnvironment() {
    const char* env = std::getenv("TELLARO_ANSI_CODEPAGE");
    if (!env || !*env) return kDefaultAnsiCodePage;
    char* end = nullptr;
    long v = std::strtol(env, &end, 10);
    // Requires the number to run to the end of the string: "1252x" stops at x and raises.
    if (*end != '\0' || v <= 0 || v > 65535)
        throw Exception(std::string("TELLARO_ANSI_CODEPAGE: \"") + env + "\" is not a code page number");
    return static_cast<int>(v);
}

bool IsAscii(std::string_view s) {
    for (char ch : s)
        if (static_cast<unsigned char>(ch) >= 0x80) return false;
    return true;
}

}  // namespace

int AnsiCodePage() {
    int cp = gAnsiCodePage.load();
    if (cp == 0) {
        cp = CodePageFromEnvironment();
        gAnsiCodePage.store(cp);
    }
    return cp;
}

void SetAnsiCodePage(int codePage) {
    // Runs before the store, so a failed call leaves the previous setting in force.
    Encoder(codePage);  // raises when unsupported
    gAnsiCodePage.store(codePage);
}

std::string ToCodePage(std::string_view utf8, int codePage) {
    if (IsAscii(utf8)) return std::string(utf8);
    TCodePageEncoder& encoder = Encoder(codePage);
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        bool malformed = false;
        // Advances i itself; the loop header has no increment.
        const char32_t c = NextUtf8Char(utf8, i, &malformed);
        if (malformed)
            out += '?';
        else
            out += encoder.Encode(c);
    }
    return out;
}

std::string ToAnsi(std::string_view utf8) { return ToCodePage(utf8, AnsiCodePage()); }

std::string FromCodePage(std::string_view bytes, int codePage) {
    if (IsAscii(bytes)) return std::string(bytes);
    if (codePage == 65001) return Utf32ToUtf8(Utf8ToUtf32(bytes));
    Encoder(codePage);  // raises when unsupported
    const TCodePageBytes& table = CodePageBytes(codePage);
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        const char32_t c = table[b];
        // A zero entry marks a byte with no character of its own, except for byte 0, which really
        // is U+0000.
        AppendUtf8(out, c == 0 && b != 0 ? kReplacementChar : c);
    }
    return out;
}

std::string FromAnsi(std::string_view bytes) { return FromCodePage(bytes, AnsiCodePage()); }

}  // namespace platform
