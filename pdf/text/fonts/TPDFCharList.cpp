#include "pdf/text/fonts/TPDFCharList.h"

#include <algorithm>

#include "pdf/text/TPDFUtilsFonts.h"

namespace pdf {

void TPDFCharList::Add(std::u16string_view entry) {
    FEntries.emplace_back(entry);
    FIndex.emplace(entry);
}

bool TPDFCharList::AddUnique(std::u16string_view entry) {
    if (!FIndex.emplace(entry).second) return false;
    FEntries.emplace_back(entry);
    return true;
}

void TPDFCharList::Sort() { std::sort(FEntries.begin(), FEntries.end()); }

void TPDFCharList::Clear() {
    FEntries.clear();
    FIndex.clear();
}

std::vector<std::u16string> TPDFCharList::JoinedTexts() const {
    std::vector<std::u16string> texts;
    std::u16string joined;  // the single characters since the last shaped entry
    for (const std::u16string& entry : FEntries) {
        const bool shaped = TPDFUtils::IsBidiText(entry);
        std::u16string text;
        for (char16_t c : entry)
            if (c != u'\r' && c != u'\n') text += c;
        if (!shaped) {
            joined += text;
            continue;
        }
        if (!joined.empty()) texts.push_back(std::move(joined));
        joined.clear();
        texts.push_back(text + u' ');
    }
    if (!joined.empty()) texts.push_back(std::move(joined));
    return texts;
}

}  // namespace pdf
