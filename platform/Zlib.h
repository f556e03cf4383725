#pragma once

#include <string>
#include <string_view>

namespace platform {

// The four compression levels of the PDF writer: zlib levels 0, 1, default (-1) and 9.
enum class TZlibLevel { None, Fastest, Default, Max };

int ZlibLevelValue(TZlibLevel level);
// zlib format (RFC 1950 around DEFLATE): window bits 15, memory level 8,
// default strategy. Level None still produces zlib data (stored blocks).
std::string ZlibCompress(std::string_view data, TZlibLevel level);
// Inflates zlib data; raises platform::Exception on corrupt or truncated input.
std::string ZlibDecompress(std::string_view data);

}  // namespace platform
