#pragma once

#include <cstdint>

// The symbol fonts' codes: the built-in encodings of the standard Symbol and
// ZapfDingbats fonts, and which ZapfDingbats glyph draws each Wingdings symbol.
namespace pdf::TPDFUtils {

// The glyph name ZapfDingbats' built-in encoding gives a code ("a71" for
// 0x6C, the black circle); nullptr for a code it leaves empty.
const char* ZapfDingbatsGlyphName(std::uint8_t code);
// The glyph name the standard Symbol font's built-in encoding gives a code
// ("alpha" for 0x61); nullptr for a code it leaves empty.
const char* SymbolGlyphName(std::uint8_t code);
// The ZapfDingbats code whose glyph is the symbol Wingdings has at the code
// (its black circle 0x6C is ZapfDingbats' 0x6C, its check mark 0xFC is 0x33);
// 0 when ZapfDingbats has no such symbol.
std::uint8_t WingdingsToZapfDingbats(std::uint8_t code);

}  // namespace pdf::TPDFUtils
