/*
 * Runs the query's text through the shared connection and serves its rows. Both ways of running it
 * drop the earlier result first, so a failed run leaves the query closed and empty.
 */
#include "data/TQuery.h"

#include "data/EDatabaseError.h"

namespace data {

void TQuery::Open() {
    Close();
    FResult = FConexao.Execute(FSQL, FParams, TConexao::TRepeat::Yes);
    FActive = true;
}

void TQuery::ExecSQL() {
    Close();
    // FActive stays false, so Eof holds and Fields raises; returned rows are reachable only
    // through Result.
    FResult = FConexao.Execute(FSQL, FParams, TConexao::TRepeat::No);
}

void TQuery::Close() {
    FResult = TResultSet();
    FRow = 0;
    FActive = false;
}

const TField& TQuery::Fields(std::size_t index) const {
    if (Eof()) throw EDatabaseError("the query has no current row");
    const auto& row = FResult.Rows[FRow];
    if (index >= row.size()) throw EDatabaseError("the query has no column " + std::to_string(index));
    return row[index];
}

const TField& TQuery::FieldByName(const std::string& name) const {
    int index = FResult.ColumnIndex(name);
    if (index < 0) throw EDatabaseError("field \"" + name + "\" not found");
    return Fields(static_cast<std::size_t>(index));
}

}  // namespace data
