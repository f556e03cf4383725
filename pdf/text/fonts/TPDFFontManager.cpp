/*
 * Looks registered fonts up by raw name and gathers the characters that had to be drawn without a
 * glyph. Where several fonts share a raw name, the index lookup finds the first and the pointer
 * lookup the last, so written text is recorded in the most recently registered one. Missing
 * characters are merged into one entry per font and face, and MissingCharacterNotes later turns
 * the entries into readable lines without changing them.
 */
#include "pdf/text/fonts/TPDFFontManager.h"

#include <algorithm>
#include <cstdio>

#include "pdf/text/fonts/TPDFFont.h"
#include "platform/text/Unicode.h"

namespace pdf {

int TPDFFontManager::IndexOf(const std::string& name) const {
    for (std::size_t i = 0; i < FPDFFontList.size(); ++i)
        if (FPDFFontList[i]->RawFontName() == name) return static_cast<int>(i);
    return -1;
}

std::string TPDFFontManager::GetSubNameForFontName(const std::string& name) const {
    int i = IndexOf(name);
    return i < 0 ? name : FPDFFontList[static_cast<std::size_t>(i)]->FontName();
}

TPDFFont* TPDFFontManager::GetFontForName(const std::string& name) const {
    // Walks backwards, so the newest registration of a name wins, unlike IndexOf.
    for (auto it = FPDFFontList.rbegin(); it != FPDFFontList.rend(); ++it)
        if ((*it)->RawFontName() == name) return *it;
    return nullptr;
}

void TPDFFontManager::AddCharacters(const std::string& name, std::u16string_view text, bool glyphInput) {
    if (TPDFFont* font = GetFontForName(name)) font->AddCharacters(text, glyphInput);
}

void TPDFFontManager::AddCharacters(const std::string& name, std::string_view utf8) {
    if (TPDFFont* font = GetFontForName(name)) font->AddCharacters(utf8);
}

void TPDFFontManager::AddMissingCharacters(const std::string& fontName, const std::string& faceName,
                                           std::u32string_view characters, int page) {
    if (characters.empty()) return;
    auto entry = std::find_if(FMissingCharacters.begin(), FMissingCharacters.end(), [&](const TMissingCharacters& m) {
        return m.FontName == fontName && m.FaceName == faceName;
    });
    // Inserting at the end returns the new element, so entry is valid below whether it was found
    // or just created.
    if (entry == FMissingCharacters.end()) entry = FMissingCharacters.insert(entry, {fontName, faceName, {}, {}});
    for (char32_t ch : characters)
        if (entry->Characters.find(ch) == std::u32string::npos) entry->Characters += ch;
    if (std::find(entry->Pages.begin(), entry->Pages.end(), page) == entry->Pages.end()) entry->Pages.push_back(page);
}

std::vector<std::string> TPDFFontManager::MissingCharacterNotes() const {
    std::vector<std::string> notes;
    for (const TMissingCharacters& m : FMissingCharacters) {
        std::string codes;
        for (char32_t ch : m.Characters) {
            char code[16];
            // Sixteen bytes are enough for a space, "U+", eight hex digits and the terminator.
            // Short codes are padded: 0x41 gives "U+0041", while 0x1F600 gives "U+1F600".
            std::snprintf(code, sizeof code, "%sU+%04X", codes.empty() ? "" : " ", static_cast<unsigned>(ch));
            codes += code;
        }
        std::string pages;
        for (int page : m.Pages) pages += (pages.empty() ? "" : ", ") + std::to_string(page);
        // The face is named only when it is known and differs from the report font.
        std::string face = m.FaceName.empty() || m.FaceName == m.FontName ? "" : " (drawn with " + m.FaceName + ")";
        notes.push_back("font \"" + m.FontName + "\"" + face + ": no installed font has \"" +
                        platform::Utf32ToUtf8(m.Characters) + "\" (" + codes + "), on page" +
                        (m.Pages.size() > 1 ? "s " : " ") + pages + "; drawn as the font's missing glyph");
    }
    return notes;
}

}  // namespace pdf
