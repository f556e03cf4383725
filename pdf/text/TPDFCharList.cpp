/*
 * Keeps text entries in a list that can be sorted and joined, with an index of the same strings
 * beside it that tells whether an entry is already there.
 */
#include "pdf/text/TPDFCharList.h"

#include <algorithm>

#include "pdf/text/TPDFUtilsFonts.h"

namespace pdf {

// A repeated entry is listed again here, while AddUnique refuses one that either method has added.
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

std::u16string TPDFCharList::JoinedText() const {
    std::u16string text;
    for (const std::u16string& entry : FEntries) {
        for (char16_t c : entry)
            if (c != u'\r' && c != u'\n') text += c;
        if (TPDFUtils::IsBidiText(entry)) text += u' ';
    }
    return text;
}

}  // namespace pdf
