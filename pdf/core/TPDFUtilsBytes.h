#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "pdf/core/PDFTypes.h"

namespace platform {
class TMemoryStream;
enum class TZlibLevel;
}  // namespace platform

// The byte helpers of TPDFUtils: zlib compression of streams and
// hexadecimal text.
namespace pdf::TPDFUtils {

// Replaces the stream's content by its zlib form (see platform/Zlib.h).
void CompressStream(platform::TMemoryStream& stream, TCompressionLevel level);
platform::TZlibLevel ZlibLevel(TCompressionLevel level);

// Every character's code-page byte as two lower-case hexadecimal digits.
std::string StrToHex(std::string_view text);
// Bytes as hexadecimal digits.
std::string BytesToHex(std::string_view bytes, bool upperCase = false);
// The value's four bytes, most significant first.
std::string IntToByteChars(std::uint32_t value);
// Four upper-case hexadecimal digits.
std::string Hex4(std::uint16_t value);
// One byte per pair of hexadecimal digits; raises on an odd count or a non-digit.
std::string ConvertBytesToChars(std::string_view hexText);

}  // namespace pdf::TPDFUtils
