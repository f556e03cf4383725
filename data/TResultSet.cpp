/*
 * Finds a column by its name without regard to case; of duplicate names the first wins.
 */
#include "data/TResultSet.h"

#include "platform/text/AsciiCase.h"

namespace data {

int TResultSet::ColumnIndex(const std::string& name) const {
    for (std::size_t i = 0; i < Columns.size(); ++i)
        if (platform::SameTextIgnoringCase(Columns[i], name)) return static_cast<int>(i);
    return -1;
}

}  // namespace data
