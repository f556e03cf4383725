#pragma once

#include <cstdint>

#include "pdf/core/TSet.h"

// Enumerations of the PDF settings and of the document key.
namespace pdf {

// zlib levels 0, 1, default and 9.
enum TCompressionLevel : std::uint8_t { clNone, clFastest, clDefault, clMax };

enum TPDFEmbedFontOption : std::uint8_t { efAllFonts, efFontList, efUseSubset };
// One byte, bit n for option n.
using TPDFEmbedFontOptions = TSet<TPDFEmbedFontOption, std::uint8_t>;

enum TFontEncoding : std::uint8_t { feAnsi, feUnicode };
enum TKeyLengthType : std::uint8_t { kl40Bit, kl128Bit };
enum TEncryptionType : std::uint8_t { etRC4, etAES };

}  // namespace pdf
