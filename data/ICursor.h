#pragma once

#include <string>
#include <vector>

#include "data/TField.h"

namespace data {

// The rows of one query, read one at a time, so that a long result never has
// to be held whole. A cursor is used while its connection stays open and no
// other statement changes the rows it reads.
class ICursor {
public:
    virtual ~ICursor() = default;
    virtual const std::vector<std::string>& Columns() const = 0;
    // Reads the next row into `row`; false after the last. Errors are EDatabaseError.
    virtual bool Next(std::vector<TField>& row) = 0;
};

}  // namespace data
