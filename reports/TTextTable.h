#pragma once

#include <string>
#include <vector>

namespace reports {

// Rows of a query as the front ends show them: column names and each value
// as text (a null value is the empty text).
struct TTextTable {
    std::vector<std::string> Columns;
    std::vector<std::vector<std::string>> Rows;
};

}  // namespace reports
