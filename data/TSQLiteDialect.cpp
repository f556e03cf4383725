/*
 * Produces the SQLite wording of the statements the program needs, for a connection where each
 * database is an attached schema. Names passed in are checked by CheckSqlName before they are
 * joined into the text, while run-time values are left as "?" markers that the caller binds in
 * order of appearance. AddMissingField is the method that runs statements itself, choosing between
 * a plain ALTER and a table rebuild. The claim texts work on one reservation table, where Gerador
 * is the holder and Livre_Em the moment the reservation lapses; FilaPDFSelect reads the same two
 * columns to pass over requests that are taken or put off.
 */
#include "data/TSQLiteDialect.h"

#include <cctype>
#include <cstdio>

#include "data/SqlText.h"
#include "data/TConexao.h"
#include "data/TQuery.h"
#include "data/TSQLiteTableRebuild.h"
#include "platform/text/AsciiCase.h"

namespace data {

namespace {

// Replaces every occurrence of `from` (matched without regard to case).
std::string ReplaceNoCase(std::string text, const std::string& from, const std::string& to) {
    // The search goes on after the inserted text, so a replacement that contains the searched text
    // cannot loop forever.
    for (std::size_t pos = platform::FindIgnoringCase(text, from); pos != std::string::npos;
         pos = platform::FindIgnoringCase(text, from, pos + to.size()))
        text.replace(pos, from.size(), to);
    return text;
}

// Identifiers cannot be bound as parameters, so both parts are checked before they enter the
// statement.
std::string Name(const std::string& database, const std::string& object) {
    return CheckSqlName(database) + "." + CheckSqlName(object);
}

}  // namespace

// "image" is converted only when it is the whole type; the other two are replaced wherever they
// occur. "DateTime default GetDate()" becomes "DateTime default (...)" around kNow, because SQLite
// takes an expression as a default only in parentheses.
std::string TSQLiteDialect::ColumnType(const std::string& typeText) {
    if (platform::SameTextIgnoringCase(typeText, "image")) return "Blob";
    std::string type = ReplaceNoCase(typeText, "Varchar(Max)", "Text");
    return ReplaceNoCase(type, "GetDate()", std::string("(") + kNow + ")");
}

// Every attached database has its own sqlite_master, hence the prefix. NOCASE is needed because
// SQLite ignores case in table names, while comparing the stored text does not.
std::string TSQLiteDialect::TableProbe(const std::string& database, const std::string& table) const {
    return "SELECT * FROM " + Name(database, "sqlite_master") + " WHERE type = 'table' AND name = " +
           QuotedStr(CheckSqlName(table)) + " COLLATE NOCASE";
}

std::string TSQLiteDialect::CreateTable(const std::string& database, const std::string& table) const {
    // INTEGER PRIMARY KEY makes Ordem the rowid itself, and AUTOINCREMENT keeps the numbers of
    // deleted rows from being given out again.
    return "CREATE TABLE " + Name(database, table) + " (Ordem INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL)";
}

std::string TSQLiteDialect::FieldProbe(const std::string& database, const std::string& table,
                                       const std::string& field) const {
    // Here the names are arguments of a table-valued function, so they are quoted as strings. A
    // missing table gives no rows, just as a missing column does.
    return "SELECT name FROM pragma_table_info(" + QuotedStr(CheckSqlName(table)) + ", " +
           QuotedStr(CheckSqlName(database)) + ") WHERE name = " + QuotedStr(CheckSqlName(field)) +
           " COLLATE NOCASE";
}

std::string TSQLiteDialect::AddField(const std::string& database, const std::string& table,
                                     const std::string& field, const std::string& typeText) const {
    return "ALTER TABLE " + Name(database, table) + " ADD COLUMN " + CheckSqlName(field) + " " +
           ColumnType(typeText);
}

// Tests the converted type for an opening parenthesis after "default", whose 7 letters are
// skipped. "DateTime default GetDate()" gives true and "int default 0" false; a constant in
// parentheses also counts as computed.
bool TSQLiteDialect::HasComputedDefault(const std::string& typeText) {
    const std::string type = ColumnType(typeText);
    const std::size_t pos = platform::FindIgnoringCase(type, "default");
    return pos != std::string::npos && TrimBlanks(type.substr(pos + 7)).rfind('(', 0) == 0;
}

void TSQLiteDialect::AddMissingField(TConexao& conexao, const std::string& table, const std::string& field,
                                     const std::string& typeText) const {
    const std::string& database = conexao.Database();
    if (HasComputedDefault(typeText)) {
        // SQLite computes no default for rows that exist: such a column is
        // added to a table with rows by rebuilding the table.
        TQuery rows(conexao);
        // One row is enough to decide, so the table is not read through.
        rows.SetSQL("SELECT 1 FROM " + Name(database, table) + " LIMIT 1");
        rows.Open();
        if (!rows.Eof()) {
            TSQLiteTableRebuild(conexao, database, table).AddField(field, ColumnType(typeText));
            return;
        }
    }
    // Reached for a type without a computed default, or for an empty table, where no existing row
    // needs the value.
    TQuery alter(conexao);
    alter.SetSQL(AddField(database, table, field, typeText));
    alter.ExecSQL();
}

std::string TSQLiteDialect::StatusProbe(const std::string& database, const std::string& table) const {
    return TableProbe(database, table);
}

std::string TSQLiteDialect::RegistryRead(const std::string& database, const std::string& table) const {
    return "SELECT Data_Hora FROM " + Name(database, "CV_Atualizacoes_Tabelas") +
           " WHERE Tabela = " + QuotedStr(CheckSqlName(table));
}

// Code 1 refreshes the table's entry and code 2 creates it. Other codes give an empty text, which
// the SQLite connection's Execute runs as no statement at all.
std::string TSQLiteDialect::RegistryUpdate(const std::string& database, int code, const std::string& table) const {
    const std::string registry = Name(database, "CV_Atualizacoes_Tabelas");
    const std::string t = QuotedStr(CheckSqlName(table));
    if (code == 1) return "UPDATE " + registry + " SET Data_Hora = " + kNow + " WHERE Tabela = " + t;
    if (code == 2) return "INSERT INTO " + registry + " (Data_Hora, Tabela) VALUES (" + kNow + ", " + t + ")";
    return std::string();
}

std::string TSQLiteDialect::ReportTables(const std::string& database) const {
    // Identity columns that are not the key become the rowid; the key stays
    // as a unique constraint, not null as SQL Server makes key columns.
    const std::string d = CheckSqlName(database) + ".";
    // A batch in which each table comes before its indexes. In SQLite the database prefix belongs
    // to the index name; the table after ON is named without it and looked up in the same
    // database.
    return "CREATE TABLE " + d +
           "rel_field (table_name varchar(60) NOT NULL, field_name varchar(60) NOT NULL, "
           "field_alias varchar(60), datatype varchar(60), selectable char(1), searchable char(1), "
           "sortable char(1), autosearch char(1), mandatory char(1), PRIMARY KEY (table_name, field_name));\n"
           "CREATE UNIQUE INDEX " + d + "rel_table_field_name_idx ON rel_field (table_name, field_name);\n"
           "CREATE UNIQUE INDEX " + d + "rel_table_field_alias_idx ON rel_field (table_name, field_alias);\n"
           "CREATE TABLE " + d +
           "rel_folder (folder_id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, folder_name varchar(60) NOT NULL, "
           "parent_id int NOT NULL, UNIQUE (folder_name, parent_id));\n"
           "CREATE INDEX " + d + "folder_idx ON rel_folder (folder_id);\n"
           "CREATE INDEX " + d + "parent_idx ON rel_folder (parent_id);\n"
           "CREATE TABLE " + d +
           "rel_item (item_id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, folder_id int NOT NULL, id_online int, "
           "item_name varchar(60) NOT NULL, item_size int, item_type int NOT NULL, modified datetime NOT NULL, "
           "[deleted] datetime, template blob, Seguranca varchar(50), "
           "UNIQUE (folder_id, item_name, item_type, modified));\n"
           "CREATE INDEX " + d + "item_id_idx ON rel_item (item_id);\n"
           "CREATE INDEX " + d + "folder_item_name_idx ON rel_item (folder_id, item_type, item_name);\n"
           "CREATE TABLE " + d +
           "rel_join (table_name1 varchar(60) NOT NULL, table_name2 varchar(60) NOT NULL, join_type varchar(60), "
           "field_names1 varchar(255), operators varchar(60), field_names2 varchar(255), "
           "PRIMARY KEY (table_name1, table_name2));\n"
           "CREATE UNIQUE INDEX " + d + "rel_table1_table2_idx ON rel_join (table_name1, table_name2);\n"
           "CREATE TABLE " + d +
           "rel_table (table_name varchar(60) NOT NULL, table_alias varchar(60) NOT NULL, PRIMARY KEY (table_name));\n"
           "CREATE UNIQUE INDEX " + d + "table_name_idx ON rel_table (table_name);";
}

// Index names are unique within a database, so the table need not be known.
std::string TSQLiteDialect::IndexProbe(const std::string& database, const std::string& index) const {
    return "SELECT * FROM " + Name(database, "sqlite_master") + " WHERE type = 'index' AND name = " +
           QuotedStr(CheckSqlName(index)) + " COLLATE NOCASE";
}

std::string TSQLiteDialect::CreateUniqueIndex(const std::string& database, const std::string& table,
                                              const std::string& index, const std::string& field) const {
    // Creation fails if the column already holds duplicates, but NULLs count as distinct, so many
    // rows may lack a value.
    return "CREATE UNIQUE INDEX " + Name(database, index) + " ON " + CheckSqlName(table) + " (" +
           CheckSqlName(field) + ")";
}

// Immediate: the write lock is taken before the first read, so two
// processes can never both read a request as free and both take it.
std::string TSQLiteDialect::StartTransaction() const { return "BEGIN IMMEDIATE"; }

std::string TSQLiteDialect::CommitTransaction() const { return "COMMIT"; }

std::string TSQLiteDialect::RollbackTransaction() const { return "ROLLBACK"; }

namespace {

const std::string kReserva = "CV_PRINCIPAL.CV_Gerar_PDF_Reserva";

// The server's UTC time `?` seconds from now.
std::string UtcIn() {
    // The bound number is joined into a modifier: 30 gives '+30 seconds'. A negative number would
    // give '+-5 seconds', which SQLite cannot read and answers with NULL. Each use adds one marker
    // at its place in the statement. The result is compared as text with kUtcNow, so both need the
    // same layout.
    return "strftime('%Y-%m-%d %H:%M:%f', 'now', '+' || ? || ' seconds')";
}

}  // namespace

// Picks the oldest request not yet generated. The one marker is the asking holder: its own
// reservation does not hide a request, another's does until Livre_Em passes. The IS NULL test
// covers requests put off by ClaimDefer, which have no holder; NULL <> ? is not true, so without
// it they would be picked at once.
std::string TSQLiteDialect::FilaPDFSelect() const {
    // A column of any type may hold any value here: only a whole number is a
    // layout identifier (not the text "1 OR 1=1", a blob or 1.5).
    return std::string(
               "SELECT PDF.Ordem_Fila, PDF.Data_Hora, PDF.Data_Hora_Gerado, PDF.Caminho_PDF, Fila.ID_Relatorio, "
               "Fila.Rotina_Origem, Fila.Ordem_Registro, Fila.Filtro, Fila.Fone_Contato "
               "FROM CV_PRINCIPAL.CV_Whatsapp_Gerar_PDF PDF "
               "INNER JOIN CV_PRINCIPAL.CV_Whatsapp_Fila Fila ON Fila.Ordem = PDF.Ordem_Fila "
               "WHERE 1 = 1 AND PDF.Data_Hora_Gerado IS NULL AND typeof(Fila.ID_Relatorio) = 'integer' "
               "AND Fila.ID_Relatorio > 0 AND NOT EXISTS (SELECT 1 FROM ") +
           kReserva + " Reserva WHERE Reserva.Ordem_Fila = PDF.Ordem_Fila AND Reserva.Livre_Em > " + kUtcNow +
           " AND (Reserva.Gerador IS NULL OR Reserva.Gerador <> ?)) ORDER BY PDF.Data_Hora ASC LIMIT 1";
}

// No row means that nobody has a reservation; a NULL holder means the request was put off.
std::string TSQLiteDialect::ClaimHolder() const { return "SELECT Gerador FROM " + kReserva + " WHERE Ordem_Fila = ?"; }

// Markers: holder, seconds, request, holder. It takes over a lapsed reservation or extends the
// holder's own, and changes no row when another's is still running or none exists. Tentativas is
// left alone, so the count survives a change of holder.
std::string TSQLiteDialect::ClaimUpdate() const {
    return "UPDATE " + kReserva + " SET Gerador = ?, Livre_Em = " + UtcIn() +
           " WHERE Ordem_Fila = ? AND (Livre_Em IS NULL OR Livre_Em <= " + kUtcNow + " OR Gerador = ?)";
}

// Markers: request, holder, seconds, request. Covers the case ClaimUpdate cannot, a request
// without a row; if one exists, nothing is inserted.
std::string TSQLiteDialect::ClaimInsert() const {
    return "INSERT INTO " + kReserva + " (Ordem_Fila, Gerador, Livre_Em, Tentativas) SELECT ?, ?, " + UtcIn() +
           ", 0 WHERE NOT EXISTS (SELECT 1 FROM " + kReserva + " WHERE Ordem_Fila = ?)";
}

// Gives no row once the reservation has passed to another holder.
std::string TSQLiteDialect::ClaimAttempts() const {
    return "SELECT Tentativas FROM " + kReserva + " WHERE Ordem_Fila = ? AND Gerador = ?";
}

// Markers: attempts, seconds, request, holder. With the holder cleared, a delay of 60 keeps the
// request from everyone for a minute, after which ClaimUpdate's Livre_Em test lets it be taken
// again.
std::string TSQLiteDialect::ClaimDefer() const {
    return "UPDATE " + kReserva + " SET Gerador = NULL, Tentativas = ?, Livre_Em = " + UtcIn() +
           " WHERE Ordem_Fila = ? AND Gerador = ?";
}

// Removes the attempt count along with the reservation. The holder test keeps a process whose
// reservation was taken over from deleting the new one.
std::string TSQLiteDialect::ClaimRelease() const {
    return "DELETE FROM " + kReserva + " WHERE Ordem_Fila = ? AND Gerador = ?";
}

// Markers: path, request, request, across two statements. They take effect together only inside a
// transaction. Setting Data_Hora_Gerado is what removes the request from FilaPDFSelect.
std::string TSQLiteDialect::RecordResult() const {
    return std::string("UPDATE CV_PRINCIPAL.CV_Whatsapp_Gerar_PDF SET Data_Hora_Gerado = ") + kNow +
           ", Caminho_PDF = ? WHERE Ordem_Fila = ?;\n"
           "UPDATE CV_PRINCIPAL.CV_Whatsapp_Fila SET Data_Agendado = " + kNow + ", Prioridade = 0 WHERE Ordem = ?";
}

// Returns the declared type as text, the form that CapacityOf reads.
std::string TSQLiteDialect::CaminhoPDFCapacity() const {
    return "SELECT type FROM pragma_table_info('CV_Whatsapp_Gerar_PDF', 'CV_PRINCIPAL') "
           "WHERE name = 'Caminho_PDF' COLLATE NOCASE";
}

std::optional<int> TSQLiteDialect::CapacityOf(const TField& field) const {
    // SQLite does not enforce a declared size, but the table's owner declares
    // what the column is meant to hold: "varchar(250)".
    const std::string& type = field.AsString();
    auto open = type.find('('), close = type.find(')');
    // Rejects a type without a size, such as "Text", and empty parentheses.
    if (open == std::string::npos || close == std::string::npos || close <= open + 1) return std::nullopt;
    long length = 0;
    for (std::size_t i = open + 1; i < close; ++i) {
        // For "varchar(250)" the length grows 2, 25, 250; "decimal(10,2)" stops at the comma with
        // no answer. The limit is tested before multiplying, so the length never exceeds
        // 1000000009 and fits an int.
        if (!std::isdigit(static_cast<unsigned char>(type[i])) || length > 100000000) return std::nullopt;
        length = length * 10 + (type[i] - '0');
    }
    if (length <= 0) return std::nullopt;
    return static_cast<int>(length);
}

std::string TSQLiteDialect::LayoutSelect() const {
    return "SELECT template FROM CV_Principal.rel_item WHERE deleted IS NULL AND item_id = ?";
}

std::string TSQLiteDialect::DateParameterText(const TDateTime& v, bool withTime) const {
    // The notation the date functions read and that sorts as the dates do.
    char buffer[40];
    // The zero padding is what makes text order match date order: 5 March 2024, 7:08:09 becomes
    // "2024-03-05 07:08:09". A date alone sorts before every time on the same day.
    if (withTime)
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", v.Year, v.Month, v.Day, v.Hour, v.Minute,
                      v.Second);
    else
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", v.Year, v.Month, v.Day);
    return buffer;
}

std::string TSQLiteDialect::PrincipalTable(const std::string& table) const {
    return "CV_Principal." + CheckSqlName(table);
}

// An SQL expression to be placed in a statement unquoted, not a finished value.
std::string TSQLiteDialect::CurrentDateTime() const { return kNow; }

// SQLite keeps this number per connection, not per table, so it must be read on the connection
// that did the insert, before that connection inserts anything else.
std::string TSQLiteDialect::LastIdentity() const { return "SELECT last_insert_rowid()"; }

}  // namespace data
