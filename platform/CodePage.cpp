/*
 * Converts text between UTF-8, UTF-32, UTF-16BE and code-page bytes. NextChar takes UTF-8 apart
 * one code point at a time, and the results go to a code page's table, to AppendUtf8 or into
 * UTF-16 units. Tables are built through iconv on first use and kept until the program ends, so
 * references to them stay valid after the map's mutex is released. The ANSI variants only add the
 * page number held in an atomic, which is settled on first need or by SetAnsiCodePage.
 */
#include "platform/CodePage.h"

#include <iconv.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "platform/Exception.h"

namespace platform {

namespace {

std::string IconvName(int codePage) {
    if (codePage == 65001) return "UTF-8";
    if (codePage == 28591) return "ISO-8859-1";
    return "CP" + std::to_string(codePage);
}

// Conversion tables of one code page, filled on demand through iconv.
class TCodePageTable {
public:
    explicit TCodePageTable(int codePage) : FCodePage(codePage) {
        // iconv_open takes the target first, then the source. Naming UTF-32LE rather than UTF-32
        // fixes the byte order and keeps byte-order marks out of the output.
        FToCp = iconv_open(IconvName(codePage).c_str(), "UTF-32LE");
        FFromCp = iconv_open("UTF-32LE", IconvName(codePage).c_str());
        if (FToCp == reinterpret_cast<iconv_t>(-1) || FFromCp == reinterpret_cast<iconv_t>(-1))
            throw Exception("code page " + std::to_string(codePage) + " is not supported by this system");
        // All 256 bytes are decoded up front, so DecodeSingle later reads a constant array and
        // needs no lock.
        for (int b = 0; b < 256; ++b) FDecoded[static_cast<std::size_t>(b)] = DecodeByte(static_cast<unsigned char>(b));
    }
    ~TCodePageTable() {
        iconv_close(FToCp);
        iconv_close(FFromCp);
    }

    // The bytes of one character, or "?" when the code page lacks it.
    const std::string& Encode(char32_t c) {
        // The lock covers the cache and also the FToCp descriptor, whose conversion state is
        // shared between calls. The returned reference outlives the lock because unordered_map
        // elements do not move on a rehash and no entry is erased.
        std::lock_guard lock(FMutex);
        auto it = FEncoded.find(c);
        if (it != FEncoded.end()) return it->second;
        return FEncoded.emplace(c, EncodeUncached(c)).first->second;
    }
    // One byte's character, U+FFFD when undefined (or a lead byte of a multi-byte code page).
    char32_t DecodeSingle(unsigned char b) const { return FDecoded[b]; }
    int CodePage() const { return FCodePage; }

private:
    std::string EncodeUncached(char32_t c) {
        if (c < 0x80) return std::string(1, static_cast<char>(c));
        // Low byte first, to match UTF-32LE whatever the machine's own order: U+20AC becomes AC 20
        // 00 00.
        unsigned char in[4] = {static_cast<unsigned char>(c), static_cast<unsigned char>(c >> 8),
                               static_cast<unsigned char>(c >> 16), static_cast<unsigned char>(c >> 24)};
        char out[16];
        char* inPtr = reinterpret_cast<char*>(in);
        std::size_t inLeft = 4;
        char* outPtr = out;
        std::size_t outLeft = sizeof out;
        // Null buffers put the descriptor back in its initial state, so nothing left by an earlier
        // or failed conversion affects this character.
        iconv(FToCp, nullptr, nullptr, nullptr, nullptr);
        std::size_t r = iconv(FToCp, &inPtr, &inLeft, &outPtr, &outLeft);
        if (r == static_cast<std::size_t>(-1) || inLeft != 0 || r > 0) return "?";  // r > 0: inexact
        // Flush any shift state.
        iconv(FToCp, nullptr, nullptr, &outPtr, &outLeft);
        return std::string(out, static_cast<std::size_t>(outPtr - out));
    }

    char32_t DecodeByte(unsigned char b) {
        if (b < 0x80) return b;
        char in[1] = {static_cast<char>(b)};
        unsigned char out[8];
        char* inPtr = in;
        std::size_t inLeft = 1;
        char* outPtr = reinterpret_cast<char*>(out);
        std::size_t outLeft = sizeof out;
        iconv(FFromCp, nullptr, nullptr, nullptr, nullptr);
        std::size_t r = iconv(FFromCp, &inPtr, &inLeft, &outPtr, &outLeft);
        // Starting from 8 free bytes, 4 left means exactly one UTF-32 unit was written. An
        // incomplete lead byte or a byte that yields several characters ends up as U+FFFD.
        if (r == static_cast<std::size_t>(-1) || inLeft != 0 || outLeft != 4) return 0xFFFD;
        return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | static_cast<std::uint32_t>(out[3]) << 24);
    }

    int FCodePage;
    iconv_t FToCp;
    iconv_t FFromCp;
    std::mutex FMutex;
    std::unordered_map<char32_t, std::string> FEncoded;
    std::array<char32_t, 256> FDecoded{};
};

std::mutex gTablesMutex;
std::map<int, std::unique_ptr<TCodePageTable>>& Tables() {
    static std::map<int, std::unique_ptr<TCodePageTable>> tables;
    return tables;
}

// Returns the page's table, building it on first request. The mutex stays held during
// construction, so two threads asking for the same page get one table.
TCodePageTable& Table(int codePage) {
    std::lock_guard lock(gTablesMutex);
    auto& slot = Tables()[codePage];
    if (!slot) {
        try {
            slot = std::make_unique<TCodePageTable>(codePage);
        } catch (...) {
            // Indexing the map has already inserted an empty slot; removing it keeps failed page
            // numbers out of the map, and a later request tries again.
            Tables().erase(codePage);
            throw;
        }
    }
    return *slot;
}

// 0 means not settled yet; it cannot clash with an environment value, which must be 1 to 65535.
std::atomic<int> gAnsiCodePage{0};

int CodePageFromEnvironment() {
    const char* env = std::getenv("TELLARO_ANSI_CODEPAGE");
    if (!env || !*env) return kDefaultAnsiCodePage;
    char* end = nullptr;
    long v = std::strtol(env, &end, 10);
    // Trailing text such as "1252x" leaves end on the x and is refused. A number too large for
    // long is clamped by strtol and fails the upper limit.
    if (*end != '\0' || v <= 0 || v > 65535)
        throw Exception(std::string("TELLARO_ANSI_CODEPAGE: \"") + env + "\" is not a code page number");
    return static_cast<int>(v);
}

// Decodes one UTF-8 sequence at s[i]; advances i. Malformed input gives U+FFFD (one byte consumed).
char32_t NextChar(std::string_view s, std::size_t& i, bool* malformed = nullptr) {
    auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
        ++i;
        return b;
    }
    int len = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
    if (len == 0 || i + static_cast<std::size_t>(len) > s.size()) {
        ++i;
        if (malformed) *malformed = true;
        return 0xFFFD;
    }
    // Keeps the payload bits of the lead byte; each following byte then adds six. E2 82 AC gives
    // 2, then 0x82, then 0x20AC, the euro sign.
    char32_t c = len == 2 ? b & 0x1F : len == 3 ? b & 0x0F : b & 0x07;
    for (int k = 1; k < len; ++k) {
        auto cb = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((cb & 0xC0) != 0x80) {
            // Skipping only the lead byte lets the next call examine the offending byte afresh: C3
            // 41 gives U+FFFD and then "A".
            ++i;
            if (malformed) *malformed = true;
            return 0xFFFD;
        }
        c = (c << 6) | (cb & 0x3F);
    }
    // Two-byte overlong forms need no test here, because lead bytes C0 and C1 were already given
    // length 0.
    bool overlong = (len == 3 && c < 0x800) || (len == 4 && c < 0x10000);
    if (overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        if (malformed) *malformed = true;
        return 0xFFFD;
    }
    i += static_cast<std::size_t>(len);
    return c;
}

// Writes one code point as one to four bytes without checking it. Utf32ToUtf8 therefore replaces
// surrogates and values above U+10FFFF before calling.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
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

// The table is requested before the number is stored, so a failure leaves the previous page in
// force.
void SetAnsiCodePage(int codePage) {
    Table(codePage);  // raises when unsupported
    gAnsiCodePage.store(codePage);
}

std::string ToCodePage(std::string_view utf8, int codePage) {
    // Pure ASCII, including empty text, is returned unchanged without a table, so even an
    // unsupported page number raises nothing here.
    if (IsAscii(utf8)) return std::string(utf8);
    TCodePageTable& table = Table(codePage);
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        bool malformed = false;
        char32_t c = NextChar(utf8, i, &malformed);
        // The flag tells malformed bytes from a real U+FFFD in the text, which goes through the
        // table like other characters.
        if (malformed) {
            out += '?';
            continue;
        }
        out += table.Encode(c);
    }
    return out;
}

std::string ToAnsi(std::string_view utf8) { return ToCodePage(utf8, AnsiCodePage()); }

std::string FromCodePage(std::string_view bytes, int codePage) {
    if (IsAscii(bytes)) return std::string(bytes);
    // The table decodes each byte alone and cannot join multi-byte sequences, so UTF-8 input goes
    // through NextChar by way of UTF-32 instead.
    if (codePage == 65001) return Utf32ToUtf8(Utf8ToUtf32(bytes));
    TCodePageTable& table = Table(codePage);
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char ch : bytes) AppendUtf8(out, table.DecodeSingle(static_cast<unsigned char>(ch)));
    return out;
}

std::string FromAnsi(std::string_view bytes) { return FromCodePage(bytes, AnsiCodePage()); }

std::u32string Utf8ToUtf32(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) out += NextChar(utf8, i);
    return out;
}

std::string Utf32ToUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) AppendUtf8(out, c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) ? 0xFFFD : c);
    return out;
}

std::string Utf8ToUtf16BE(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size() * 2);
    auto unit = [&](std::uint32_t u) {
        out += static_cast<char>(u >> 8);
        out += static_cast<char>(u & 0xFF);
    };
    for (char32_t c : Utf8ToUtf32(utf8)) {
        if (c >= 0x10000) {
            // Splits the 20 bits above 0x10000 into two halves: U+1F600 gives v = 0xF600, then
            // D83D and DE00, written as D8 3D DE 00.
            std::uint32_t v = c - 0x10000;
            unit(0xD800 | (v >> 10));
            unit(0xDC00 | (v & 0x3FF));
        } else {
            unit(c);
        }
    }
    return out;
}

// Stops at the first match. Malformed bytes count as U+FFFD, so they exceed a limit such as 0xFF.
bool HasCharAbove(std::string_view utf8, char32_t limit) {
    for (std::size_t i = 0; i < utf8.size();)
        if (NextChar(utf8, i) > limit) return true;
    return false;
}

}  // namespace platform
