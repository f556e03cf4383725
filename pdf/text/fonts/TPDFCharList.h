#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace pdf {

// The characters (or glyph indices) used with a PDF font: a case-sensitive
// list of UTF-16 entries in the order they were first used. Single
// characters are entries of their own; a right-to-left text is kept whole so
// that it can be shaped again as it was written.
class TPDFCharList {
public:
    int Count() const { return static_cast<int>(FEntries.size()); }
    bool Empty() const { return FEntries.empty(); }
    const std::u16string& operator[](int index) const { return FEntries.at(static_cast<std::size_t>(index)); }
    const std::vector<std::u16string>& Entries() const { return FEntries; }

    bool Contains(std::u16string_view entry) const { return FIndex.count(std::u16string(entry)) != 0; }
    // Appends the entry as it is.
    void Add(std::u16string_view entry);
    // Appends the entry unless the list holds it already; true when appended.
    bool AddUnique(std::u16string_view entry);
    // Sorts the entries by their UTF-16 code units.
    void Sort();
    void Clear();

private:
    std::vector<std::u16string> FEntries;
    std::unordered_set<std::u16string> FIndex;
};

}  // namespace pdf
