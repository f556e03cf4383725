/*
 * Declares the dialect whose answers are nearly all SQL text: a caller passes names and gets back
 * a statement or fragment to run itself. The two exceptions are AddMissingField, which is handed a
 * connection and returns nothing, and CapacityOf, which interprets a field already read. The class
 * has no data members of its own and every override is const, so it carries no state of its own
 * from one call to the next.
 */
#pragma once

#include "data/ISQLDialect.h"

namespace data {

// Microsoft SQL Server. These texts are the contract with existing databases
// and the suite's other programs: they are kept character for character.
class TSQLServerDialect : public ISQLDialect {
public:
    std::string TableProbe(const std::string& database, const std::string& table) const override;
    std::string CreateTable(const std::string& database, const std::string& table) const override;
    std::string FieldProbe(const std::string& database, const std::string& table,
                           const std::string& field) const override;
    std::string AddField(const std::string& database, const std::string& table, const std::string& field,
                         const std::string& typeText) const override;
    // Takes no database name, unlike AddField: the connection is the only source for it. With no
    // text returned, the work has to be done on that connection.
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
    // An empty optional means that the field states no usable limit, which callers must keep apart
    // from a limit of zero.
    std::optional<int> CapacityOf(const TField& field) const override;
    std::string LayoutSelect() const override;
    std::string DateParameterText(const TDateTime& value, bool withTime) const override;
    std::string PrincipalTable(const std::string& table) const override;
    std::string CurrentDateTime() const override;
    // The text names no table, so it can only refer to what was inserted before it is run.
    std::string LastIdentity() const override;

    // Lines of a statement list are joined as the original query objects joined them.
    static constexpr const char* kLineBreak = "\r\n";
};

}  // namespace data
