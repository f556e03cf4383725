/*
 * Feeds a private copy of the bytes through iconv in rounds of at most 256 output bytes, then
 * flushes the converter.
 */
#include "platform/text/MultiByte.h"

#include <iconv.h>

#include "platform/text/CodePageBytes.h"
#include "platform/text/Unicode.h"

namespace platform {

std::string MultiByteToUtf8(std::string_view bytes, int codePage) {
    std::string out;
    iconv_t cd = iconv_open("UTF-8", IconvName(codePage).c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        for (std::size_t i = 0; i < bytes.size(); ++i) AppendUtf8(out, kReplacementChar);
        return out;
    }
    std::string input(bytes);
    char* in = input.data();
    std::size_t inLeft = input.size();
    char buffer[256];
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        // Output before the failure means a full buffer or good characters ahead of a bad byte, so
        // the next round simply resumes at `in`. Only a round that wrote nothing has the bad byte
        // in front, and skipping it lets the loop go on.
        if (r == static_cast<std::size_t>(-1) && outLeft == sizeof buffer && inLeft > 0) {
            // An invalid or incomplete sequence: one replacement for its first byte.
            AppendUtf8(out, kReplacementChar);
            ++in;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    // A composing converter may still hold a letter back; without this flush a text ending in one
    // would lose it.
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
    iconv_close(cd);
    return out;
}

}  // namespace platform
