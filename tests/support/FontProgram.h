#pragma once

// Embedded font programs read back with FreeType, as a reader reads them.

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// The advance widths of the glyphs per 1000-unit em, as the program itself
// gives them: an sfnt font (FontFile2) or a bare CFF program (FontFile3).
// Raises std::runtime_error when FreeType cannot read the program.
std::vector<double> ProgramAdvances(const std::string& program, const std::vector<std::uint16_t>& glyphs);
// The names of the glyphs, by glyph index (empty names when the program has none).
std::vector<std::string> ProgramGlyphNames(const std::string& program);

}  // namespace testing_support
