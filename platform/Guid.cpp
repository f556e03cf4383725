/*
 * Formats 16 random bytes as GUID text, unless a replacement source is set; that source's text is
 * returned unchecked, and it runs with the mutex held, so it must not call back into these
 * functions.
 */
#include "platform/Guid.h"

#include <mutex>

#include "platform/Random.h"

namespace platform {

namespace {
std::mutex gMutex;
std::function<std::string()> gSource;
}  // namespace

std::string NewGuidText() {
    {
        std::lock_guard lock(gMutex);
        if (gSource) return gSource();
    }
    std::string b = RandomBytes(16);
    b[6] = static_cast<char>((b[6] & 0x0F) | 0x40);  // version 4
    // The top two bits become 10, so the fourth group starts with 8, 9, A or B: 0xFF turns into
    // 0xBF.
    b[8] = static_cast<char>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
    static const char kHex[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(36);
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        // Unsigned, so that the shift below gives an index of 0 to 15 even for bytes from 0x80 up.
        auto v = static_cast<unsigned char>(b[static_cast<std::size_t>(i)]);
        text += kHex[v >> 4];
        text += kHex[v & 0x0F];
    }
    return text;
}

void SetGuidSource(std::function<std::string()> source) {
    std::lock_guard lock(gMutex);
    gSource = std::move(source);
}

}  // namespace platform
