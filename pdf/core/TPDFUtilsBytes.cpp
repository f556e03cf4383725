/*
 * Converts between bytes and hexadecimal text and replaces a memory stream's content with its
 * compressed form. The functions keep no state, and text is turned into code-page bytes before its
 * digits are made.
 */
#include "pdf/core/TPDFUtilsBytes.h"

#include "pdf/core/EPDFError.h"
#include "platform/Stream.h"
#include "platform/Zlib.h"
#include "platform/text/CodePage.h"

namespace pdf::TPDFUtils {

platform::TZlibLevel ZlibLevel(TCompressionLevel level) {
    switch (level) {
        case clNone: return platform::TZlibLevel::None;
        case clFastest: return platform::TZlibLevel::Fastest;
        case clDefault: return platform::TZlibLevel::Default;
        case clMax: return platform::TZlibLevel::Max;
    }
    // Gives a level without a case above the default compression.
    return platform::TZlibLevel::Default;
}

void CompressStream(platform::TMemoryStream& stream, TCompressionLevel level) {
    // Data is read in full before SetData overwrites it, so the order of these two steps matters.
    std::string compressed = platform::ZlibCompress(stream.Data(), ZlibLevel(level));
    stream.SetData(std::move(compressed));
}

std::string BytesToHex(std::string_view bytes, bool upperCase) {
    const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char ch : bytes) {
        // Keeps the table index within 0 to 15: byte 0xE9 gives 14 and 9, hence "e9".
        auto b = static_cast<unsigned char>(ch);
        out += digits[b >> 4];
        out += digits[b & 0x0F];
    }
    return out;
}

std::string StrToHex(std::string_view text) { return BytesToHex(platform::ToAnsi(text)); }

std::string IntToByteChars(std::uint32_t value) {
    std::string out(4, '\0');
    // The highest byte is taken first, with a shift of 24, and the lowest last, with 0.
    for (int i = 0; i < 4; ++i) out[static_cast<std::size_t>(i)] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
    return out;
}

std::string ConvertBytesToChars(std::string_view hexText) {
    if (hexText.size() % 2 != 0) throw EPDFError("hexadecimal text of odd length: " + std::string(hexText));
    // Accepts both letter cases. "4A" gives 4 and 10, which combine to 4 * 16 + 10 = 74. A bad
    // digit throws, so no partial result is returned.
    auto nibble = [&](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        throw EPDFError("not a hexadecimal digit in \"" + std::string(hexText) + "\"");
    };
    std::string out;
    out.reserve(hexText.size() / 2);
    for (std::size_t i = 0; i < hexText.size(); i += 2)
        out += static_cast<char>(nibble(hexText[i]) << 4 | nibble(hexText[i + 1]));
    return out;
}

std::string Hex4(std::uint16_t value) {
    const char* digits = "0123456789ABCDEF";
    // Leading zeros are kept: 0x2B gives "002B".
    return std::string{digits[(value >> 12) & 0xF], digits[(value >> 8) & 0xF], digits[(value >> 4) & 0xF],
                       digits[value & 0xF]};
}

}  // namespace pdf::TPDFUtils
