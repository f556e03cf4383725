#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/TField.h"

namespace data {

// What one execution returned: the rows of its first result set (if any), and
// the number of rows each data-changing statement of the batch touched.
class TResultSet {
public:
    std::vector<std::string> Columns;
    std::vector<std::vector<TField>> Rows;
    std::vector<std::int64_t> RowsAffected;
    bool HasResultSet = false;

    // Column position by name, matched without regard to case; -1 when absent.
    int ColumnIndex(const std::string& name) const;
};

}  // namespace data
