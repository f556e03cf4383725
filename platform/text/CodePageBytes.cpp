#include "platform/text/CodePageBytes.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace platform {

namespace {

constexpr std::size_t kFailed = static_cast<std::size_t>(-1);

// What iconv makes of a few bytes, the conversion taken to its end: a
// converter that composes (the Hebrew and Vietnamese code pages) holds a
// letter back until it knows whether a combining mark follows, and hands it
// out only when its state is flushed.
struct TConversion {
    std::u32string Chars;
    bool Incomplete = false;  // the bytes begin a longer character
};

TConversion Convert(iconv_t cd, std::string bytes) {
    TConversion result;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    unsigned char out[32] = {};
    char* inPtr = bytes.data();
    char* outPtr = reinterpret_cast<char*>(out);
    std::size_t inLeft = bytes.size(), outLeft = sizeof out;
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == kFailed) {
        result.Incomplete = errno == EINVAL;
        return result;
    }
    if (iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == kFailed) return result;
    for (std::size_t at = 0; at + 4 <= sizeof out - outLeft; at += 4)
        result.Chars += static_cast<char32_t>(out[at] | out[at + 1] << 8 | out[at + 2] << 16 |
                                              static_cast<std::uint32_t>(out[at + 3]) << 24);
    return result;
}

// The bytes start at least one character of up to four bytes.
bool StartsCharacter(iconv_t cd, std::string prefix) {
    prefix.push_back(0);
    for (int next = 0x30; next < 256; ++next) {
        prefix.back() = static_cast<char>(next);
        const TConversion conversion = Convert(cd, prefix);
        if (conversion.Chars.size() == 1) return true;
        if (conversion.Incomplete && prefix.size() < 4 && StartsCharacter(cd, prefix)) return true;
    }
    return false;
}

TCodePageBytes BuildTable(int codePage) {
    TCodePageBytes table{};
    for (int b = 0; b < 256; ++b) table[static_cast<std::size_t>(b)] = static_cast<char32_t>(b);
    iconv_t cd = iconv_open("UTF-32LE", IconvName(codePage).c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return table;
    for (int b = 0x80; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const TConversion conversion = Convert(cd, byte);
        if (conversion.Chars.size() == 1)
            table[static_cast<std::size_t>(b)] = conversion.Chars[0];
        else if (conversion.Incomplete && StartsCharacter(cd, byte))
            table[static_cast<std::size_t>(b)] = 0;
    }
    iconv_close(cd);
    return table;
}

}  // namespace

std::string IconvName(int codePage) {
    if (codePage == 65001) return "UTF-8";
    if (codePage == 28591) return "ISO-8859-1";
    return "CP" + std::to_string(codePage);
}

const TCodePageBytes& CodePageBytes(int codePage) {
    static std::mutex mutex;
    static std::map<int, std::unique_ptr<TCodePageBytes>> tables;
    std::lock_guard lock(mutex);
    auto& slot = tables[codePage];
    if (!slot) slot = std::make_unique<TCodePageBytes>(BuildTable(codePage));
    return *slot;
}

}  // namespace platform
