/*
 * Holds the Transact-SQL for table upkeep, transactions, the PDF queue with its claims, and
 * layouts. Table, field and index names pass through CheckSqlName, while run-time values in the
 * queue and layout statements stay as "?" markers, which callers must fill in the order they
 * appear. AddMissingField is the one method here that runs a statement itself. The claim
 * statements share one row per queue number, in which Gerador names the holder and Livre_Em tells
 * when the claim ends.
 */
#include "data/TSQLServerDialect.h"

#include <cstdio>
#include <vector>

#include "data/SqlText.h"
#include "data/TQuery.h"

namespace data {

namespace {

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Breaks go between lines only, so a single line comes back unchanged.
        if (i) text += TSQLServerDialect::kLineBreak;
        text += lines[i];
    }
    return text;
}

}  // namespace

// Looks in the connection's current database, whatever database is passed; XTYPE 'U' limits the
// search to user tables.
std::string TSQLServerDialect::TableProbe(const std::string&, const std::string& table) const {
    return "SELECT * FROM SYSOBJECTS  WHERE XTYPE = 'U' AND NAME = " + QuotedStr(CheckSqlName(table));
}

// The table starts with its identity column alone; further columns come through AddField.
std::string TSQLServerDialect::CreateTable(const std::string&, const std::string& table) const {
    return "Create Table " + CheckSqlName(table) + "(Ordem int identity(1,1) not null)";
}

std::string TSQLServerDialect::FieldProbe(const std::string&, const std::string& table,
                                          const std::string& field) const {
    const std::string t = QuotedStr(CheckSqlName(table));
    // The name stands between plain quotes in the alias below, so it is checked here first and the
    // return value is not needed.
    CheckSqlName(field);
    return JoinLines({
        "select tb.name as " + t + ",",
        " co.name as '" + field + "' ",
        "from syscolumns as co ",
        "inner join ",
        "sysobjects as tb on (tb.id=co.id) ",
        "where tb.name = " + t,
        " and co.name = " + QuotedStr(field),
    });
}

std::string TSQLServerDialect::AddField(const std::string&, const std::string& table, const std::string& field,
                                        const std::string& typeText) const {
    // typeText goes in as it stands, because a type such as varchar(60) is neither a name nor a
    // value to quote. Callers must pass only type texts of the program's own.
    return "Alter Table " + CheckSqlName(table) + " add " + CheckSqlName(field) + " " + typeText;
}

void TSQLServerDialect::AddMissingField(TConexao& conexao, const std::string& table, const std::string& field,
                                        const std::string& typeText) const {
    TQuery alter(conexao);
    alter.SetSQL(AddField(conexao.Database(), table, field, typeText));
    // ExecSQL is never repeated after a broken link, so the column is not added twice.
    alter.ExecSQL();
}

// Unlike TableProbe it names the database, so it works whichever one is current.
std::string TSQLServerDialect::StatusProbe(const std::string& database, const std::string& table) const {
    return "SELECT * FROM " + CheckSqlName(database) + "..SYSOBJECTS " + " WHERE XTYPE = 'U' AND NAME = " +
           QuotedStr(CheckSqlName(table));
}

// SET gives no result set, so the Select's rows are still the first ones Execute meets.
std::string TSQLServerDialect::RegistryRead(const std::string&, const std::string& table) const {
    return " SET DATEFORMAT dmy; Select Data_Hora From CV_Atualizacoes_Tabelas  Where Tabela = " +
           QuotedStr(CheckSqlName(table));
}

std::string TSQLServerDialect::RegistryUpdate(const std::string&, int code, const std::string& table) const {
    const std::string t = QuotedStr(CheckSqlName(table));
    std::vector<std::string> lines = {" SET DATEFORMAT dmy; "};
    // Code 1 stamps the existing registry row and code 2 inserts a new one. With any other code
    // only the SET line remains, which changes no row.
    if (code == 1)
        lines.push_back("Update CV_Atualizacoes_Tabelas  Set Data_Hora = Getdate() Where Tabela = " + t);
    else if (code == 2)
        lines.push_back("Insert Into CV_Atualizacoes_Tabelas  (Data_Hora,Tabela) Values (Getdate()," + t + ")");
    return JoinLines(lines);
}

// One batch creates all the report tables and their indexes. Nothing tests whether they exist, so
// running it again raises an error. Columns of a primary key become NOT NULL even where that is
// not written, parent_id and folder_id included. As modified is part of rel_item's key, a folder
// can hold the same item name and type more than once, with different times.
std::string TSQLServerDialect::ReportTables(const std::string&) const {
    return JoinLines({
        "Create Table rel_field (",
        "  table_name varchar(60), field_name varchar(60), field_alias varchar(60), datatype varchar(60),",
        "  selectable char(1), searchable char(1), sortable char(1), autosearch char(1), mandatory char(1),",
        "  Primary Key (table_name, field_name));",
        "Create Unique Index rel_table_field_name_idx On rel_field (table_name, field_name);",
        "Create Unique Index rel_table_field_alias_idx On dbo.rel_field (table_name, field_alias);",
        "Create Table rel_folder (",
        "  folder_id int NOT NULL IDENTITY(1, 1), folder_name varchar(60), parent_id int,",
        "  Primary Key (folder_name, parent_id));",
        "Create Index folder_idx On rel_folder (folder_id);",
        "Create Index parent_idx On rel_folder (parent_id);",
        "Create Table rel_item (",
        "  item_id int NOT NULL IDENTITY(1, 1), folder_id int, id_online int, item_name varchar(60),",
        "  item_size int, item_type int, modified datetime, [deleted] datetime, template image,",
        "  Seguranca varchar(50),",
        "  Primary Key (folder_id, item_name, item_type, modified));",
        "Create Index item_id_idx On rel_item (item_id);",
        "Create Index folder_item_name_idx On rel_item (folder_id, item_type, item_name);",
        "Create Table rel_join (",
        "  table_name1 varchar(60), table_name2 varchar(60), join_type varchar(60), field_names1 varchar(255),",
        "  operators varchar(60), field_names2 varchar(255),",
        "  Primary Key (table_name1, table_name2));",
        "Create Unique Index rel_table1_table2_idx On rel_join (table_name1, table_name2);",
        "Create Table rel_table (",
        "  table_name varchar(60), table_alias varchar(60) NOT NULL,",
        "  Primary Key (table_name));",
        "Create Unique Index table_name_idx On rel_table (table_name);",
    });
}

// Searches by index name alone, whatever table it belongs to, so one index name must not serve two
// tables.
std::string TSQLServerDialect::IndexProbe(const std::string&, const std::string& index) const {
    return "SELECT * FROM SYSINDEXES  WHERE NAME = " + QuotedStr(CheckSqlName(index));
}

std::string TSQLServerDialect::CreateUniqueIndex(const std::string&, const std::string& table,
                                                 const std::string& index, const std::string& field) const {
    return "Create Unique Index " + CheckSqlName(index) + " On " + CheckSqlName(table) + " (" +
           CheckSqlName(field) + ")";
}

// XACT_ABORT rolls the whole transaction back on any error, a client's
// time-out included; it is switched off again for the statements outside.
std::string TSQLServerDialect::StartTransaction() const { return "SET XACT_ABORT ON; BEGIN TRANSACTION"; }

std::string TSQLServerDialect::CommitTransaction() const { return "COMMIT TRANSACTION; SET XACT_ABORT OFF"; }

std::string TSQLServerDialect::RollbackTransaction() const {
    // After an error XACT_ABORT may already have rolled the transaction back; the count test keeps
    // a second rollback from failing.
    return "IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION; SET XACT_ABORT OFF";
}

// Picks the oldest ungenerated row. UpdLock keeps it locked until the transaction ends and
// ReadPast skips rows locked by others, so generators asking at once get different rows; outside a
// transaction that protection is lost. The marker is the asking generator: a claim still running
// hides the row when another holds it or, after ClaimDefer, nobody does, but the generator's own
// claim does not.
std::string TSQLServerDialect::FilaPDFSelect() const {
    return " Select top 1    Ordem_Fila,    PDF.Data_Hora,    PDF.Data_Hora_Gerado,    PDF.Caminho_PDF,    "
           "Fila.ID_Relatorio,    Fila.Rotina_Origem,    Fila.Ordem_Registro,    Fila.Filtro,    "
           "Fila.Fone_Contato  From CV_PRINCIPAL..CV_Whatsapp_Gerar_PDF PDF With (UpdLock, ReadPast, RowLock)  "
           "Inner Join CV_PRINCIPAL..CV_Whatsapp_Fila Fila   On Fila.Ordem = PDF.Ordem_Fila  Where 1 = 1    and "
           "PDF.Data_Hora_Gerado is null    and Fila.ID_Relatorio > 0    and not exists (Select 1 From "
           "CV_PRINCIPAL..CV_Gerar_PDF_Reserva Reserva Where Reserva.Ordem_Fila = PDF.Ordem_Fila and "
           "Reserva.Livre_Em > GetUTCDate() and (Reserva.Gerador is null or Reserva.Gerador <> ?))  "
           "Order by PDF.Data_Hora Asc ";
}

// The seconds are bound as a 64-bit number, which DateAdd does not take: cast to Int.
std::string TSQLServerDialect::ClaimHolder() const {
    // Names the holder even when the claim's time has run out.
    return "Select Gerador From CV_PRINCIPAL..CV_Gerar_PDF_Reserva Where Ordem_Fila = ?";
}

// Takes over an ended claim or extends the generator's own. The markers are generator, seconds,
// queue number and generator again: 300 seconds at 12:00:00 UTC set Livre_Em to 12:05:00. When no
// row is touched, either there is no claim row yet or its time is still running for someone else.
std::string TSQLServerDialect::ClaimUpdate() const {
    return "Update CV_PRINCIPAL..CV_Gerar_PDF_Reserva Set Gerador = ?, "
           "Livre_Em = DateAdd(second, Cast(? As Int), GetUTCDate()) "
           "Where Ordem_Fila = ? and (Livre_Em is null or Livre_Em <= GetUTCDate() or Gerador = ?)";
}

// Adds the first claim, with no attempts counted, if the queue number has no row yet; that number
// is bound first and last. Should two generators insert at once, the unique index on Ordem_Fila
// lets only one through and the other gets an error.
std::string TSQLServerDialect::ClaimInsert() const {
    return "Insert Into CV_PRINCIPAL..CV_Gerar_PDF_Reserva (Ordem_Fila, Gerador, Livre_Em, Tentativas) "
           "Select ?, ?, DateAdd(second, Cast(? As Int), GetUTCDate()), 0 Where not exists (Select 1 From "
           "CV_PRINCIPAL..CV_Gerar_PDF_Reserva Where Ordem_Fila = ?)";
}

// Gives no row once the claim has passed to another generator.
std::string TSQLServerDialect::ClaimAttempts() const {
    return "Select Tentativas From CV_PRINCIPAL..CV_Gerar_PDF_Reserva Where Ordem_Fila = ? and Gerador = ?";
}

// Gives the claim up but keeps its row, and with it the attempt count. A null Gerador with a
// future Livre_Em hides the job from all generators, this one included, until that time comes.
std::string TSQLServerDialect::ClaimDefer() const {
    return "Update CV_PRINCIPAL..CV_Gerar_PDF_Reserva Set Gerador = Null, Tentativas = ?, "
           "Livre_Em = DateAdd(second, Cast(? As Int), GetUTCDate()) Where Ordem_Fila = ? and Gerador = ?";
}

// Deletes nothing if another generator has taken the claim over in the meantime.
std::string TSQLServerDialect::ClaimRelease() const {
    return "Delete From CV_PRINCIPAL..CV_Gerar_PDF_Reserva Where Ordem_Fila = ? and Gerador = ?";
}

// The markers are the path, the queue number and the queue number again. Filling Data_Hora_Gerado
// is what takes the row out of FilaPDFSelect. The two updates stand or fall together only inside a
// transaction.
std::string TSQLServerDialect::RecordResult() const {
    return JoinLines({
        " SET DATEFORMAT dmy; ",
        "Update CV_PRINCIPAL..CV_Whatsapp_Gerar_PDF Set Data_Hora_Gerado = GetDate(), Caminho_PDF = ? "
        "Where Ordem_Fila = ?;",
        "Update CV_PRINCIPAL..CV_Whatsapp_Fila Set Data_Agendado = GetDate(), Prioridade = 0 Where Ordem = ?",
    });
}

std::string TSQLServerDialect::CaminhoPDFCapacity() const {
    return "Select CHARACTER_MAXIMUM_LENGTH From CV_PRINCIPAL.INFORMATION_SCHEMA.COLUMNS "
           "Where TABLE_NAME = 'CV_Whatsapp_Gerar_PDF' And COLUMN_NAME = 'Caminho_PDF'";
}

std::optional<int> TSQLServerDialect::CapacityOf(const TField& field) const {
    if (field.IsNull()) return std::nullopt;
    std::int64_t length = field.AsInteger();  // -1: varchar(max)
    // The upper bound keeps the cast to int within range: 255 gives 255, while -1 and 2147483647
    // both give no limit.
    if (length <= 0 || length > 1000000000) return std::nullopt;
    return static_cast<int>(length);
}

std::string TSQLServerDialect::LayoutSelect() const {
    // The job's own lookup, with the identifier bound instead of quoted into the text.
    return "select template from CV_Principal..rel_item  where deleted is null and item_id = ?";
}

std::string TSQLServerDialect::DateParameterText(const TDateTime& v, bool withTime) const {
    // yyyymmdd is read as year, month, day under every DATEFORMAT.
    char buffer[40];
    // Fields are padded with zeros to a fixed width, so month 3 and day 7 give 0307.
    if (withTime)
        std::snprintf(buffer, sizeof buffer, "%04d%02d%02d %02d:%02d:%02d", v.Year, v.Month, v.Day, v.Hour, v.Minute,
                      v.Second);
    else
        std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", v.Year, v.Month, v.Day);
    return buffer;
}

std::string TSQLServerDialect::PrincipalTable(const std::string& table) const {
    // The two dots leave the schema out, so the login's default schema applies.
    return "CV_Principal.." + CheckSqlName(table);
}

std::string TSQLServerDialect::CurrentDateTime() const { return "GetDate()"; }

// Scope_Identity sees only inserts of its own scope, so this belongs in the same batch as the
// insert. Its type is numeric, and the cast turns it into a whole number that AsInteger can read.
std::string TSQLServerDialect::LastIdentity() const { return "Select Cast(Scope_Identity() As int)"; }

}  // namespace data
