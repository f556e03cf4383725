#pragma once

#include "data/ICursor.h"
#include "data/TResultSet.h"

namespace data {

// A cursor over rows fetched in full: for drivers that cannot keep a result
// open while other statements run on the link (SQL Server without multiple
// active result sets).
class TResultSetCursor : public ICursor {
public:
    explicit TResultSetCursor(TResultSet result) : FResult(std::move(result)) {}
    const std::vector<std::string>& Columns() const override { return FResult.Columns; }
    bool Next(std::vector<TField>& row) override {
        if (FNext >= FResult.Rows.size()) return false;
        row = std::move(FResult.Rows[FNext++]);
        return true;
    }

private:
    TResultSet FResult;
    std::size_t FNext = 0;
};

}  // namespace data
