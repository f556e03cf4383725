#pragma once

#include <string>
#include <vector>

#include "data/TConexao.h"
#include "data/TParam.h"
#include "data/TResultSet.h"

namespace data {

// A short-lived query object: created for one operation, bound to the shared
// connection, given its statement text and "?" parameters, opened (rows) or
// executed (no rows), and destroyed at the end of the scope whatever happens.
class TQuery {
public:
    explicit TQuery(TConexao& conexao) : FConexao(conexao) {}

    void SetSQL(std::string sql) { FSQL = std::move(sql); }
    const std::string& SQL() const { return FSQL; }
    void SetParams(std::vector<TParam> params) { FParams = std::move(params); }
    void AddParam(TParam param) { FParams.push_back(std::move(param)); }

    // Runs the statement and keeps its rows; a read is repeated once if the
    // link breaks and can be reopened.
    void Open();
    // Runs the statement or batch once, never repeated.
    void ExecSQL();
    void Close();

    bool Active() const { return FActive; }
    bool Eof() const { return !FActive || FRow >= FResult.Rows.size(); }
    void Next() { ++FRow; }
    std::size_t RecordCount() const { return FResult.Rows.size(); }
    // The current row's column; raises when the query has no such column or no current row.
    const TField& FieldByName(const std::string& name) const;
    const TField& Fields(std::size_t index) const;
    const TResultSet& Result() const { return FResult; }

private:
    TConexao& FConexao;
    std::string FSQL;
    std::vector<TParam> FParams;
    TResultSet FResult;
    std::size_t FRow = 0;
    bool FActive = false;
};

}  // namespace data
