#include "platform/text/CodePageBytes.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace platform {

namespace {

TCodePageBytes BuildTable(int codePage) {
    TCodePageBytes table{};
    for (int b = 0; b < 256; ++b) table[static_cast<std::size_t>(b)] = static_cast<char32_t>(b);
    iconv_t cd = iconv_open("UTF-32LE", IconvName(codePage).c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return table;
    for (int b = 0x80; b < 256; ++b) {
        char in = static_cast<char>(b);
        unsigned char out[8] = {};
        char* inPtr = &in;
        char* outPtr = reinterpret_cast<char*>(out);
        std::size_t inLeft = 1, outLeft = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        const std::size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        if (r != static_cast<std::size_t>(-1) && outLeft == sizeof out - 4)
            table[static_cast<std::size_t>(b)] = static_cast<char32_t>(
                out[0] | out[1] << 8 | out[2] << 16 | static_cast<std::uint32_t>(out[3]) << 24);
        else if (r == static_cast<std::size_t>(-1) && errno == EINVAL)
            table[static_cast<std::size_t>(b)] = 0;  // iconv holds the byte back: it leads a longer character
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
