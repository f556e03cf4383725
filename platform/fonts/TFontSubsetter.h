#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// Builds font packages: a subset of one face that keeps every glyph at its
// own index (glyphs left out become empty), so glyph-indexed text keeps
// pointing at the right glyphs. Layout tables are dropped; the character map
// keeps the characters of the kept glyphs; glyph 0 is always kept.
class TFontSubsetter {
public:
    // fontData: a whole font file or collection; collectionIndex: the face
    // inside a collection (0 otherwise). keepList holds glyph indices when
    // keepListIsGlyphs, else UTF-16 character codes. fontName is only used in
    // error messages. Raises EFontSubsetError with its code on failure.
    static std::string CreateFontPackage(std::string_view fontData, std::span<const std::uint16_t> keepList,
                                         bool keepListIsGlyphs, unsigned collectionIndex,
                                         const std::string& fontName);
    // One table of a font program (of its first face); empty when it has none.
    static std::string TableOf(std::string_view fontData, std::uint32_t tag);
};

}  // namespace platform
