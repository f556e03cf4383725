#include "pdf/text/fonts/TPDFFontManager.h"

#include "pdf/text/fonts/TPDFFont.h"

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

}  // namespace pdf
