#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pdf {

class TPDFFont;

// The font register of a job: fonts in registration order. The object table
// owns the fonts; the register only lists them.
class TPDFFontManager {
public:
    void AddFont(TPDFFont* font) { FPDFFontList.push_back(font); }
    // Index of the first font whose raw name is exactly name, else -1.
    int IndexOf(const std::string& name) const;
    bool FontExists(const std::string& name) const { return IndexOf(name) >= 0; }
    // The first such font's name with its subset prefix; name itself when there is none.
    std::string GetSubNameForFontName(const std::string& name) const;
    // The last font of that raw name, or nullptr.
    TPDFFont* GetFontForName(const std::string& name) const;
    int GetPDFFontCount() const { return static_cast<int>(FPDFFontList.size()); }
    TPDFFont* GetPDFFontForIndex(int index) const { return FPDFFontList.at(static_cast<std::size_t>(index)); }
    // Empties the register and the missing characters.
    void Clear() {
        FPDFFontList.clear();
        FMissingCharacters.clear();
    }

    // Records the characters of a text written in the font of that raw name
    // (the last one registered); nothing happens when there is none. With
    // glyphInput the text is glyph indices.
    void AddCharacters(const std::string& name, std::u16string_view text, bool glyphInput);
    void AddCharacters(const std::string& name, std::string_view utf8);

    // Characters written in a report font that no installed font has a glyph
    // for, with the face that drew them (as its missing-glyph box) and the
    // pages they are on: one entry per font and face, each character and
    // page once, in the order met.
    struct TMissingCharacters {
        std::string FontName;
        std::string FaceName;
        std::u32string Characters;
        std::vector<int> Pages;
    };
    void AddMissingCharacters(const std::string& fontName, const std::string& faceName, std::u32string_view characters,
                              int page);
    const std::vector<TMissingCharacters>& MissingCharacters() const { return FMissingCharacters; }
    // One line per entry, naming the font, the characters and the pages.
    std::vector<std::string> MissingCharacterNotes() const;

private:
    std::vector<TPDFFont*> FPDFFontList;
    std::vector<TMissingCharacters> FMissingCharacters;
};

}  // namespace pdf
