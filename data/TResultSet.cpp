#include "data/TResultSet.h"

#include <strings.h>

namespace data {

int TResultSet::ColumnIndex(const std::string& name) const {
    for (std::size_t i = 0; i < Columns.size(); ++i)
        if (strcasecmp(Columns[i].c_str(), name.c_str()) == 0) return static_cast<int>(i);
    return -1;
}

}  // namespace data
