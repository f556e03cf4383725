/*
 * Loads a font program from memory with FreeType and reads widths or glyph names from it. Each
 * function opens its own TFreeType, whose destructor releases the face before the library.
 */
#include "support/FontProgram.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <stdexcept>

namespace testing_support {

namespace {

// FreeType does not copy the program's bytes, so the string must outlive this object.
struct TFreeType {
    FT_Library Library = nullptr;
    FT_Face Face = nullptr;
    explicit TFreeType(const std::string& program) {
        if (FT_Init_FreeType(&Library) != 0) throw std::runtime_error("FreeType cannot start");
        if (FT_New_Memory_Face(Library, reinterpret_cast<const FT_Byte*>(program.data()),
                               static_cast<FT_Long>(program.size()), 0, &Face) != 0)
            throw std::runtime_error("FreeType cannot read the font program");
    }
    ~TFreeType() {
        if (Face) FT_Done_Face(Face);
        if (Library) FT_Done_FreeType(Library);
    }
};

}  // namespace

std::vector<double> ProgramAdvances(const std::string& program, const std::vector<std::uint16_t>& glyphs) {
    TFreeType ft(program);
    // The fallback avoids a division by zero when the program gives no em size.
    const double unitsPerEm = ft.Face->units_per_EM ? ft.Face->units_per_EM : 1000;
    std::vector<double> advances;
    for (std::uint16_t glyph : glyphs) {
        if (FT_Load_Glyph(ft.Face, glyph, FT_LOAD_NO_SCALE) != 0)
            throw std::runtime_error("the program has no glyph " + std::to_string(glyph));
        // FT_LOAD_NO_SCALE keeps font units: 1024 in a 2048-unit em becomes 500.
        advances.push_back(ft.Face->glyph->metrics.horiAdvance * 1000.0 / unitsPerEm);
    }
    return advances;
}

std::vector<std::string> ProgramGlyphNames(const std::string& program) {
    TFreeType ft(program);
    std::vector<std::string> names(static_cast<std::size_t>(ft.Face->num_glyphs));
    if (!FT_HAS_GLYPH_NAMES(ft.Face)) return names;
    char name[128];
    // A glyph whose name cannot be read keeps an empty entry, so positions still match glyph
    // indexes.
    for (FT_Long g = 0; g < ft.Face->num_glyphs; ++g)
        if (FT_Get_Glyph_Name(ft.Face, static_cast<FT_UInt>(g), name, sizeof name) == 0) names[g] = name;
    return names;
}

}  // namespace testing_support
