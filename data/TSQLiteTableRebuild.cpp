#include "data/TSQLiteTableRebuild.h"

#include <vector>

#include "data/EDatabaseError.h"
#include "data/SqlText.h"
#include "data/TConexao.h"
#include "data/TQuery.h"
#include "platform/text/AsciiCase.h"

namespace data {

namespace {

// An identifier read from the database, quoted for a statement.
std::string QuotedName(const std::string& name) {
    std::string quoted = "\"";
    for (char c : name) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// Where the object's name ends in the text SQLite keeps of its definition:
// the name follows the fixed opening words and may be quoted four ways.
std::size_t NameEnd(const std::string& sql, std::size_t start) {
    if (start >= sql.size()) return std::string::npos;
    const char open = sql[start];
    const char close = open == '[' ? ']' : open;
    if (open == '"' || open == '`' || open == '\'' || open == '[') {
        for (std::size_t i = start + 1; i < sql.size(); ++i) {
            if (sql[i] != close) continue;
            if (close != ']' && i + 1 < sql.size() && sql[i + 1] == close) {
                ++i;  // a doubled quote inside the name
                continue;
            }
            return i + 1;
        }
        return std::string::npos;
    }
    std::size_t i = start;
    while (i < sql.size() && (static_cast<unsigned char>(sql[i]) >= 0x80 || sql[i] == '_' || sql[i] == '$' ||
                              (sql[i] >= '0' && sql[i] <= '9') || (sql[i] >= 'A' && sql[i] <= 'Z') ||
                              (sql[i] >= 'a' && sql[i] <= 'z')))
        ++i;
    return i == start ? std::string::npos : i;
}

// The definition with its object in `database`, under `name` when given:
// "CREATE TABLE T (...)" becomes "CREATE TABLE db.name (...)".
std::string InDatabase(const std::string& sql, const std::string& database, const std::string& name = {}) {
    for (const char* opening : {"CREATE TABLE ", "CREATE INDEX ", "CREATE UNIQUE INDEX ", "CREATE TRIGGER "}) {
        const std::string prefix = opening;
        if (sql.compare(0, prefix.size(), prefix) != 0) continue;
        const std::size_t end = NameEnd(sql, prefix.size());
        if (end == std::string::npos) break;
        const std::string object = name.empty() ? sql.substr(prefix.size(), end - prefix.size()) : name;
        return prefix + database + "." + object + sql.substr(end);
    }
    throw EDatabaseError("cannot rebuild the table: unexpected definition \"" + sql + "\"");
}

}  // namespace

TSQLiteTableRebuild::TSQLiteTableRebuild(TConexao& conexao, std::string database, std::string table)
    : FConexao(conexao), FDatabase(CheckSqlName(database)), FTable(CheckSqlName(table)) {}

TResultSet TSQLiteTableRebuild::Read(const std::string& sql, std::vector<TParam> params) {
    TQuery query(FConexao);
    query.SetSQL(sql);
    query.SetParams(std::move(params));
    query.Open();
    return query.Result();
}

void TSQLiteTableRebuild::Exec(const std::string& sql, std::vector<TParam> params) {
    TQuery query(FConexao);
    query.SetSQL(sql);
    query.SetParams(std::move(params));
    query.ExecSQL();
}

void TSQLiteTableRebuild::AddField(const std::string& field, const std::string& columnDefinition) {
    // Dropping the old table must not cascade to rows that refer to it, and
    // the renaming must not rewrite what refers to it; both switches are the
    // connection's own and cannot change inside a transaction.
    const bool foreignKeys = Read("PRAGMA foreign_keys").Rows.at(0).at(0).AsInteger() != 0;
    const bool legacyAlter = Read("PRAGMA legacy_alter_table").Rows.at(0).at(0).AsInteger() != 0;
    auto restore = [&] {
        if (!legacyAlter) Exec("PRAGMA legacy_alter_table = OFF");
        if (foreignKeys) Exec("PRAGMA foreign_keys = ON");
    };
    if (foreignKeys) Exec("PRAGMA foreign_keys = OFF");
    if (!legacyAlter) Exec("PRAGMA legacy_alter_table = ON");
    try {
        Exec("BEGIN IMMEDIATE");
        try {
            Rebuild(field, columnDefinition, foreignKeys);
            Exec("COMMIT");
        } catch (...) {
            try {
                Exec("ROLLBACK");
            } catch (const std::exception&) {
                // The error that broke the rebuild is the one to report.
            }
            throw;
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void TSQLiteTableRebuild::Rebuild(const std::string& field, const std::string& columnDefinition, bool foreignKeys) {
    const std::string master = FDatabase + ".sqlite_master";

    const auto table = Read("SELECT name, sql FROM " + master + " WHERE type = 'table' AND name = ? COLLATE NOCASE",
                            {TParam(FTable)});
    if (table.Rows.empty()) throw EDatabaseError("cannot rebuild the table " + FTable + ": it does not exist");
    const std::string name = table.Rows[0][0].AsString();
    const std::string definition = table.Rows[0][1].AsString();

    // The columns to copy (generated ones compute themselves), and whether the
    // row number needs copying on its own: it does unless a column is its alias.
    const auto columns = Read("SELECT name, type, pk FROM pragma_table_xinfo(?, ?) WHERE hidden = 0 ORDER BY cid",
                              {TParam(name), TParam(FDatabase)});
    std::string columnList;
    int keyColumns = 0;
    bool integerKey = false;
    for (const auto& column : columns.Rows) {
        columnList += (columnList.empty() ? "" : ", ") + QuotedName(column[0].AsString());
        if (column[2].AsInteger() > 0) {
            ++keyColumns;
            integerKey = platform::SameTextIgnoringCase(column[1].AsString(), "INTEGER");
        }
    }
    const std::size_t lastParen = definition.rfind(')');
    const bool withoutRowid = lastParen != std::string::npos &&
                              platform::FindIgnoringCase(definition.substr(lastParen), "ROWID") != std::string::npos;
    if (!withoutRowid && !(keyColumns == 1 && integerKey)) columnList = "rowid, " + columnList;

    const auto dependents = Read("SELECT sql FROM " + master +
                                     " WHERE tbl_name = ? COLLATE NOCASE AND type IN ('index', 'trigger') AND sql IS NOT NULL "
                                     "ORDER BY type = 'trigger', rowid",
                                 {TParam(name)});
    const bool hasSequence =
        !Read("SELECT 1 FROM " + master + " WHERE type = 'table' AND name = 'sqlite_sequence'").Rows.empty();
    const auto sequence = hasSequence ? Read("SELECT seq FROM " + FDatabase + ".sqlite_sequence WHERE name = ?",
                                             {TParam(name)})
                                      : TResultSet();

    std::string newTable = FTable + "_rebuild";
    for (int n = 2; !Read("SELECT 1 FROM " + master + " WHERE name = ? COLLATE NOCASE", {TParam(newTable)}).Rows.empty();
         ++n)
        newTable = FTable + "_rebuild" + std::to_string(n);

    Exec(InDatabase(definition, FDatabase, newTable));
    Exec("ALTER TABLE " + FDatabase + "." + newTable + " ADD COLUMN " + CheckSqlName(field) + " " + columnDefinition);
    Exec("INSERT INTO " + FDatabase + "." + newTable + " (" + columnList + ") SELECT " + columnList + " FROM " +
         FDatabase + "." + QuotedName(name));
    Exec("DROP TABLE " + FDatabase + "." + QuotedName(name));
    Exec("ALTER TABLE " + FDatabase + "." + newTable + " RENAME TO " + QuotedName(name));
    for (const auto& dependent : dependents.Rows) Exec(InDatabase(dependent[0].AsString(), FDatabase));
    // Numbers of rows deleted at the end are not handed out again.
    if (!sequence.Rows.empty()) {
        const TParam last(sequence.Rows[0][0].AsInteger());
        Exec("UPDATE " + FDatabase + ".sqlite_sequence SET seq = ? WHERE name = ? AND seq < ?",
             {last, TParam(name), last});
        Exec("INSERT INTO " + FDatabase + ".sqlite_sequence (name, seq) SELECT ?, ? WHERE NOT EXISTS "
                                          "(SELECT 1 FROM " + FDatabase + ".sqlite_sequence WHERE name = ?)",
             {TParam(name), last, TParam(name)});
    }
    if (foreignKeys && !Read("PRAGMA " + FDatabase + ".foreign_key_check").Rows.empty())
        throw EDatabaseError("cannot rebuild the table " + name + ": its rows break a foreign key");
}

}  // namespace data
