#pragma once

#include "data/ISQLDialect.h"

namespace data {

// SQLite, with one attached database per database name: "CV_PRINCIPAL..X"
// becomes "CV_PRINCIPAL.X", and statements that SQL Server runs in the current
// database name it explicitly. The catalog probes read sqlite_master and
// pragma_table_info; GetDate() is the local time with milliseconds.
class TSQLiteDialect : public ISQLDialect {
public:
    std::string TableProbe(const std::string& database, const std::string& table) const override;
    std::string CreateTable(const std::string& database, const std::string& table) const override;
    std::string FieldProbe(const std::string& database, const std::string& table,
                           const std::string& field) const override;
    std::string AddField(const std::string& database, const std::string& table, const std::string& field,
                         const std::string& typeText) const override;
    void AddMissingField(TConexao& conexao, const std::string& table, const std::string& field,
                         const std::string& typeText) const override;
    std::string StatusProbe(const std::string& database, const std::string& table) const override;
    std::string RegistryRead(const std::string& database, const std::string& table) const override;
    std::string RegistryUpdate(const std::string& database, int code, const std::string& table) const override;
    std::string ReportTables(const std::string& database) const override;
    std::string IndexProbe(const std::string& database, const std::string& index) const override;
    std::string CreateUniqueIndex(const std::string& database, const std::string& table, const std::string& index,
                                  const std::string& field) const override;
    std::string StartTransaction() const override;
    std::string CommitTransaction() const override;
    std::string RollbackTransaction() const override;
    std::string FilaPDFSelect() const override;
    std::string ClaimHolder() const override;
    std::string ClaimUpdate() const override;
    std::string ClaimInsert() const override;
    std::string ClaimAttempts() const override;
    std::string ClaimDefer() const override;
    std::string ClaimRelease() const override;
    std::string RecordResult() const override;
    std::string CaminhoPDFCapacity() const override;
    std::optional<int> CapacityOf(const TField& field) const override;
    std::string LayoutSelect() const override;
    std::string DateParameterText(const TDateTime& value, bool withTime) const override;
    std::string PrincipalTable(const std::string& table) const override;
    std::string CurrentDateTime() const override;
    std::string LastIdentity() const override;

    // The SQLite equivalent of one of the program's SQL Server type texts.
    static std::string ColumnType(const std::string& typeText);
    // Whether the column's default is an expression ("Default GetDate()"),
    // which ALTER TABLE cannot add to a table that has rows.
    static bool HasComputedDefault(const std::string& typeText);
    // The server's current date and time, as GetDate() gives it.
    static constexpr const char* kNow = "strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime')";
    // The same in UTC, for the claims' times.
    static constexpr const char* kUtcNow = "strftime('%Y-%m-%d %H:%M:%f', 'now')";
};

}  // namespace data
