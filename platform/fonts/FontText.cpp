/*
 * Converts and compares text for the font code: UTF-8 to UTF-16, UTF-16 to code points with their
 * offsets, single bytes of a code page to characters, and names without regard to ASCII case.
 * Malformed UTF-8 or UTF-16 becomes U+FFFD instead of an error. The code page tables are the only
 * shared state, built on first use under a mutex.
 */
#include "platform/fonts/FontText.h"

#include <iconv.h>

#include <cerrno>

#include <map>
#include <memory>
#include <mutex>

namespace platform::fontdetail {

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    // Enough for any input, as no sequence gives more UTF-16 units than it has bytes.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        char32_t cp = 0xFFFD;
        std::size_t extra = 0;
        if (c < 0x80) { cp = c; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
        else { extra = 0; }
        bool ok = c < 0x80 || extra > 0;
        for (std::size_t k = 1; ok && k <= extra; ++k) {
            if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                ok = false;
                // Skips only the bytes that did fit, so the offending one is read afresh: E2 82 41
                // gives U+FFFD and then "A".
                extra = k - 1;
            } else {
                cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
            }
        }
        if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        i += extra + 1;
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600 here, whose upper ten bits 0x3D and lower ten 0x200 give the
            // pair D83D DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

// Offsets holds the index of each character's first unit: "A", U+1F600, "B" gives 0, 1, 3. A
// surrogate without its partner becomes one U+FFFD.
TCodePoints DecodeUtf16(std::u16string_view text) {
    TCodePoints result;
    result.Chars.reserve(text.size());
    result.Offsets.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        std::size_t start = i;
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        result.Chars.push_back(cp);
        result.Offsets.push_back(start);
    }
    return result;
}

namespace {

std::array<char32_t, 256> BuildTable(int codePage) {
    std::array<char32_t, 256> table{};
    for (int b = 0; b < 256; ++b) table[b] = static_cast<char32_t>(b);
    std::string name = "CP" + std::to_string(codePage);
    iconv_t cd = iconv_open("UTF-32LE", name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return table;  // unknown: bytes stand for themselves
    for (int b = 0x80; b < 256; ++b) {
        char in = static_cast<char>(b);
        char out[8] = {};
        char* inPtr = &in;
        char* outPtr = out;
        std::size_t inLeft = 1, outLeft = sizeof out;
        // Returns the converter to its initial state, so that a lead byte tried before cannot
        // affect this one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        std::size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        // Four of the eight bytes left means exactly one UTF-32 character came out. Byte C0 of
        // code page 1251 gives 10 04 00 00, read low byte first as U+0410. A byte the code page
        // does not define keeps its own value.
        if (r != static_cast<std::size_t>(-1) && outLeft == 4) {
            table[b] = static_cast<unsigned char>(out[0]) | (static_cast<unsigned char>(out[1]) << 8) |
                       (static_cast<unsigned char>(out[2]) << 16) |
                       (static_cast<char32_t>(static_cast<unsigned char>(out[3])) << 24);
        } else if (r == static_cast<std::size_t>(-1) && errno == EINVAL) {
            table[b] = 0;  // a lead byte of a double-byte code page
        }
    }
    iconv_close(cd);
    return table;
}

}  // namespace

// The reference stays valid after the lock is gone: entries are never removed or changed once
// built.
const std::array<char32_t, 256>& SingleByteTable(int codePage) {
    static std::mutex mutex;
    static std::map<int, std::unique_ptr<std::array<char32_t, 256>>> tables;
    std::lock_guard lock(mutex);
    auto& slot = tables[codePage];
    if (!slot) slot = std::make_unique<std::array<char32_t, 256>>(BuildTable(codePage));
    return *slot;
}

std::string LowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Folds only A to Z, whatever the locale; other bytes, those of UTF-8 letters included, must match
// exactly.
bool SameFontName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace platform::fontdetail
