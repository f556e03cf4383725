#pragma once

#include <string>
#include <vector>

#include "data/TParam.h"
#include "data/TResultSet.h"

namespace data {

class TConexao;

// Adds a column to a SQLite table that has rows where ALTER TABLE cannot: a
// column whose default is computed (SQLite would have to compute it for every
// stored row, and refuses). It follows SQLite's own procedure for table
// changes, in one transaction: a new table with the old definition gets the
// column, every row is copied into it (so the column takes its default for
// each existing row, and keeps it for new ones), the old table is dropped, the
// new one takes its name, its indexes and triggers are made again, and its
// AUTOINCREMENT counter keeps its value. Any error rolls everything back.
class TSQLiteTableRebuild {
public:
    // `database` is the attached database that holds `table`.
    TSQLiteTableRebuild(TConexao& conexao, std::string database, std::string table);

    // columnDefinition is the column's SQLite text after its name ("DateTime Default (...)").
    void AddField(const std::string& field, const std::string& columnDefinition);

private:
    void Rebuild(const std::string& field, const std::string& columnDefinition, bool foreignKeys);
    TResultSet Read(const std::string& sql, std::vector<TParam> params = {});
    void Exec(const std::string& sql, std::vector<TParam> params = {});

    TConexao& FConexao;
    std::string FDatabase;
    std::string FTable;
};

}  // namespace data
