/*
 * Keeps entries in a vector for order and in a set for quick lookup, changing both together.
 */
#include "pdf/text/fonts/TPDFCharList.h"

#include <algorithm>

namespace pdf {

void TPDFCharList::Add(std::u16string_view entry) {
    FEntries.emplace_back(entry);
    // A repeated entry is listed again, but the set holds it once.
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

}  // namespace pdf
