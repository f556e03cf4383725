#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// One run of a bidirectional layout: characters of one embedding level and
// script, shaped into glyphs.
struct TScriptRun {
    struct TGlyph {
        std::uint16_t GlyphIndex = 0;  // 0 when the font lacks the character
        std::uint32_t Cluster = 0;     // UTF-16 index, in the whole text, of its first character
        std::int32_t Advance = 0;      // the glyph's own advance width, pixels of the selected size
    };
    std::size_t Start = 0;   // first UTF-16 unit of the run (logical order)
    std::size_t Length = 0;  // UTF-16 units
    int Level = 0;           // embedding level; odd levels run right to left
    std::vector<TGlyph> Glyphs;  // visual order, left to right

    bool RightToLeft() const { return (Level & 1) != 0; }
};

}  // namespace platform
