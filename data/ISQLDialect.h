#pragma once

#include <optional>
#include <string>

#include "data/TDateTime.h"
#include "data/TField.h"

namespace data {

class TConexao;

// The statement texts of one database family. The maintenance and polling
// logic is shared; only these texts differ. Names passed in are constants of
// the program (checked with CheckSqlName); values from outside are never
// part of a text, they are bound to the "?" markers.
// `database` is the connection's current database where a statement depends on it.
class ISQLDialect {
public:
    virtual ~ISQLDialect() = default;

    // Existence probe of table creation.
    virtual std::string TableProbe(const std::string& database, const std::string& table) const = 0;
    virtual std::string CreateTable(const std::string& database, const std::string& table) const = 0;
    // Column probe: returns a row when the table has the column.
    virtual std::string FieldProbe(const std::string& database, const std::string& table,
                                   const std::string& field) const = 0;
    // typeText is the program's SQL Server type text ("Varchar(Max)", "DateTime Default GetDate()").
    virtual std::string AddField(const std::string& database, const std::string& table, const std::string& field,
                                 const std::string& typeText) const = 0;
    // Adds a column that the column probe found missing, in the connection's
    // current database: runs AddField's text, or what the database needs
    // instead where that text cannot work.
    virtual void AddMissingField(TConexao& conexao, const std::string& table, const std::string& field,
                                 const std::string& typeText) const = 0;
    // Existence probe of the status check.
    virtual std::string StatusProbe(const std::string& database, const std::string& table) const = 0;
    // Reads Data_Hora of the table's registry row.
    virtual std::string RegistryRead(const std::string& database, const std::string& table) const = 0;
    // Records an update of the table in the registry; code 1 updates the row,
    // code 2 inserts one, any other code records nothing.
    virtual std::string RegistryUpdate(const std::string& database, int code, const std::string& table) const = 0;
    // The five report storage tables with their keys and indexes, as one batch.
    virtual std::string ReportTables(const std::string& database) const = 0;

    // Unique index probe (a row when the index exists) and creation, in the current database.
    virtual std::string IndexProbe(const std::string& database, const std::string& index) const = 0;
    virtual std::string CreateUniqueIndex(const std::string& database, const std::string& table,
                                          const std::string& index, const std::string& field) const = 0;

    // A transaction's start (on SQLite with the write lock taken at once), commit and rollback.
    virtual std::string StartTransaction() const = 0;
    virtual std::string CommitTransaction() const = 0;
    virtual std::string RollbackTransaction() const = 0;

    // The queue query of the poller, run inside the claim's transaction: the
    // oldest pending request with an integer layout identifier that no other
    // generator holds (CV_Gerar_PDF_Reserva); on SQL Server it locks the
    // request row it returns and passes over rows that others have locked.
    // Parameter: this generator (its own claims left by a failed tick count as free).
    virtual std::string FilaPDFSelect() const = 0;
    // The claim of a request (CV_Gerar_PDF_Reserva; times on the server's
    // clock, in UTC). Holder: the generator of the request's reservation row;
    // parameter: request number.
    virtual std::string ClaimHolder() const = 0;
    // Takes a free reservation row, or one of its own; parameters: generator,
    // seconds held, request number, generator.
    virtual std::string ClaimUpdate() const = 0;
    // Adds a held reservation row where there is none; parameters: request
    // number, generator, seconds held, request number.
    virtual std::string ClaimInsert() const = 0;
    // Failed recordings of a request held by a generator; parameters: request number, generator.
    virtual std::string ClaimAttempts() const = 0;
    // Gives a held request back, free again after a delay; parameters:
    // failed recordings, seconds until free, request number, generator.
    virtual std::string ClaimDefer() const = 0;
    // Ends a held claim, inside the recording's transaction; parameters: request number, generator.
    virtual std::string ClaimRelease() const = 0;
    // Records a result; parameters: result text, request number, request number.
    virtual std::string RecordResult() const = 0;
    // The declared capacity of CV_Whatsapp_Gerar_PDF.Caminho_PDF in characters.
    virtual std::string CaminhoPDFCapacity() const = 0;
    // Reads the capacity from the first column of that query's row; none when unlimited or unknown.
    virtual std::optional<int> CapacityOf(const TField& field) const = 0;

    // The report job's layout: the template of a live rel_item row; parameter: the item_id.
    virtual std::string LayoutSelect() const = 0;
    // A date (with its time when withTime) as the text of a bound parameter
    // that the database reads the same whatever its date format setting.
    virtual std::string DateParameterText(const TDateTime& value, bool withTime) const = 0;
    // Pieces of the report explorer's statements over rel_folder and rel_item.
    // A table of CV_Principal, named independently of the current database.
    virtual std::string PrincipalTable(const std::string& table) const = 0;
    // The server's current date and time.
    virtual std::string CurrentDateTime() const = 0;
    // Selects the identity the batch's insert made (appended to that batch).
    virtual std::string LastIdentity() const = 0;
};

}  // namespace data
