// The SQL Server statement texts are the contract with existing databases and
// the suite's other programs: each one is compared with its fixed text.

#include <gtest/gtest.h>

#include "data/EDatabaseError.h"
#include "data/SchemaTables.h"
#include "data/TConexao.h"
#include "data/TGerenciar_Tabelas.h"
#include "data/TSQLServerDialect.h"
#include "data/TSQLiteDialect.h"

namespace {

using data::TSQLServerDialect;

// Compares the statements the SQL Server dialect builds with fixed texts, which needs no server
// because the dialect only returns strings. One constant dialect serves the direct comparisons.
// For the start-up maintenance, a recording connection is put into a TConexao through its factory,
// so the statements pass along the normal path and end up in a list the test reads afterwards. The
// last tests cover how a column's capacity is read and how dates are written as parameters.
const TSQLServerDialect kDialect;

// The name labels a failure, since every case is compared by the same line of the loop. Both texts
// are held by value, so they are compared by content.
struct TTextCase {
    const char* Name;
    std::string Actual;
    std::string Expected;
};

// Several texts take the database name but leave it out, such as the table probe and the added
// column, so they act on whichever database the connection is using. The status probe and the
// claim statements name CV_Principal in full and do not depend on it.
TEST(SQLServerDialect, StatementTextsAreExact) {
    // Placeholders are bound by position, so their order is part of each text: the claim of a new
    // reservation takes request, generator, seconds and the request again. A claim given back has
    // no Gerador but a Livre_Em in the future, so the queue query passes it over for every
    // generator until that time. Commit and rollback both switch XACT_ABORT off, because it is a
    // session setting that would outlast the transaction. The rollback looks at @@TRANCOUNT first,
    // since an error under XACT_ABORT may already have ended the transaction.
    const std::vector<TTextCase> cases = {
        {"table probe", kDialect.TableProbe("CV_Principal", "CV_Whatsapp_Fila"),
         "SELECT * FROM SYSOBJECTS  WHERE XTYPE = 'U' AND NAME = 'CV_Whatsapp_Fila'"},
        {"create table", kDialect.CreateTable("CV_Principal", "CV_Whatsapp_Fila"),
         "Create Table CV_Whatsapp_Fila(Ordem int identity(1,1) not null)"},
        {"column probe", kDialect.FieldProbe("CV_Principal", "CV_Whatsapp_Fila", "Data_Agendado"),
         "select tb.name as 'CV_Whatsapp_Fila',\r\n"
         " co.name as 'Data_Agendado' \r\n"
         "from syscolumns as co \r\n"
         "inner join \r\n"
         "sysobjects as tb on (tb.id=co.id) \r\n"
         "where tb.name = 'CV_Whatsapp_Fila'\r\n"
         " and co.name = 'Data_Agendado'"},
        {"add column", kDialect.AddField("CV_Principal", "CV_Whatsapp_Fila", "Data_Solicitacao",
                                         "DateTime Default GetDate()"),
         "Alter Table CV_Whatsapp_Fila add Data_Solicitacao DateTime Default GetDate()"},
        {"status probe", kDialect.StatusProbe("CV_Principal", "rel_field"),
         "SELECT * FROM CV_Principal..SYSOBJECTS  WHERE XTYPE = 'U' AND NAME = 'rel_field'"},
        {"registry read", kDialect.RegistryRead("CV_Principal", "CV_Whatsapp_Fila"),
         " SET DATEFORMAT dmy; Select Data_Hora From CV_Atualizacoes_Tabelas  Where Tabela = 'CV_Whatsapp_Fila'"},
        {"registry update, code 1", kDialect.RegistryUpdate("CV_Principal", 1, "CV_Whatsapp_Fila"),
         " SET DATEFORMAT dmy; \r\n"
         "Update CV_Atualizacoes_Tabelas  Set Data_Hora = Getdate() Where Tabela = 'CV_Whatsapp_Fila'"},
        {"registry update, code 2", kDialect.RegistryUpdate("CV_Principal", 2, "rel_field"),
         " SET DATEFORMAT dmy; \r\n"
         "Insert Into CV_Atualizacoes_Tabelas  (Data_Hora,Tabela) Values (Getdate(),'rel_field')"},
        {"registry update, code 0", kDialect.RegistryUpdate("CV_Principal", 0, "rel_field"), " SET DATEFORMAT dmy; "},
        // The suite's queue query, with the locking read of a shared queue: the
        // request row stays locked until the claim's transaction ends, rows that
        // other generators have locked are passed over, and so are the requests
        // they hold; the one parameter is this generator.
        {"queue query", kDialect.FilaPDFSelect(),
         " Select top 1    Ordem_Fila,    PDF.Data_Hora,    PDF.Data_Hora_Gerado,    PDF.Caminho_PDF,    "
         "Fila.ID_Relatorio,    Fila.Rotina_Origem,    Fila.Ordem_Registro,    Fila.Filtro,    Fila.Fone_Contato  "
         "From CV_PRINCIPAL..CV_Whatsapp_Gerar_PDF PDF With (UpdLock, ReadPast, RowLock)  Inner Join "
         "CV_PRINCIPAL..CV_Whatsapp_Fila Fila   On Fila.Ordem = PDF.Ordem_Fila  Where 1 = 1    and "
         "PDF.Data_Hora_Gerado is null    and Fila.ID_Relatorio > 0    and not exists (Select 1 From "
         "CV_PRINCIPAL..CV_Gerar_PDF_Reserva Reserva Where Reserva.Ordem_Fila = PDF.Ordem_Fila and "
         "Reserva.Livre_Em > GetUTCDate() and (Reserva.Gerador is null or Reserva.Gerador <> ?))  "
         "Order by PDF.Data_Hora Asc "},
        {"transaction start", kDialect.StartTransaction(), "SET XACT_ABORT ON; BEGIN TRANSACTION"},
        {"commit", kDialect.CommitTransaction(), "COMMIT TRANSACTION; SET XACT_ABORT OFF"},
        {"rollback", kDialect.RollbackTransaction(), "IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION; SET XACT_ABORT OFF"},
        {"claim holder", kDialect.ClaimHolder(),
         "Select Gerador From CV_PRINCIPAL..CV_Gerar_PDF_Reserva Where Ordem_Fila = ?"},
        {"claim of a free reservation", kDialect.ClaimUpdate(),
         "Update CV_PRINCIPAL..CV_Gerar_PDF_Reserva Set Gerador = ?, "
         "Livre_Em = DateAdd(second, Cast(? As Int), GetUTCDate()) "
         "Where Ordem_Fila = ? and (Livre_Em is null or Livre_Em <= GetUTCDate() or Gerador = ?)"},
        {"claim of a new reservation", kDialect.ClaimInsert(),
         "Insert Into CV_PRINCIPAL..CV_Gerar_PDF_Reserva (Ordem_Fila, Gerador, Livre_Em, Tentativas) "
         "Select ?, ?, DateAdd(second, Cast(? As Int), GetUTCDate()), 0 Where not exists (Select 1 From "
         "CV_PRINCIPAL..CV_Gerar_PDF_Reserva Where Ordem_Fila = ?)"},
        {"claim attempts", kDialect.ClaimAttempts(),
         "Select Tentativas From CV_PRINCIPAL..CV_Gerar_PDF_Reserva Where Ordem_Fila = ? and Gerador = ?"},
        {"claim given back", kDialect.ClaimDefer(),
         "Update CV_PRINCIPAL..CV_Gerar_PDF_Reserva Set Gerador = Null, Tentativas = ?, "
         "Livre_Em = DateAdd(second, Cast(? As Int), GetUTCDate()) Where Ordem_Fila = ? and Gerador = ?"},
        {"claim ended", kDialect.ClaimRelease(),
         "Delete From CV_PRINCIPAL..CV_Gerar_PDF_Reserva Where Ordem_Fila = ? and Gerador = ?"},
        {"index probe", kDialect.IndexProbe("CV_Principal", "CV_Gerar_PDF_Reserva_Ordem_Fila"),
         "SELECT * FROM SYSINDEXES  WHERE NAME = 'CV_Gerar_PDF_Reserva_Ordem_Fila'"},
        {"unique index", kDialect.CreateUniqueIndex("CV_Principal", "CV_Gerar_PDF_Reserva",
                                                    "CV_Gerar_PDF_Reserva_Ordem_Fila", "Ordem_Fila"),
         "Create Unique Index CV_Gerar_PDF_Reserva_Ordem_Fila On CV_Gerar_PDF_Reserva (Ordem_Fila)"},
        // The report job's lookup binds the identifier instead of quoting it into the text.
        {"layout lookup", kDialect.LayoutSelect(),
         "select template from CV_Principal..rel_item  where deleted is null and item_id = ?"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.Actual, c.Expected) << c.Name;
}

TEST(SQLServerDialect, RecordingBindsTheValuesAndNamesBothTablesInFull) {
    const std::string text = kDialect.RecordResult();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(text.rfind(" SET DATEFORMAT dmy; ", 0), 0u);
    EXPECT_NE(text.find("Update CV_PRINCIPAL..CV_Whatsapp_Gerar_PDF Set Data_Hora_Gerado = GetDate(), "
                        "Caminho_PDF = ? Where Ordem_Fila = ?"),
              std::string::npos);
    EXPECT_NE(text.find("Update CV_PRINCIPAL..CV_Whatsapp_Fila Set Data_Agendado = GetDate(), Prioridade = 0 "
                        "Where Ordem = ?"),
              std::string::npos);
    // One placeholder for the path and one request number for each of the two updates make three;
    // another count would put the caller's bound values out of step.
    EXPECT_EQ(std::count(text.begin(), text.end(), '?'), 3);
    EXPECT_EQ(text.find('\''), std::string::npos) << "no value is spliced into the batch";
}

TEST(SQLServerDialect, ReportTablesBatchDefinesEveryTableAndIndexInOrder) {
    const std::string batch = kDialect.ReportTables("CV_Principal");
    // Each index comes after the table it belongs to, since the server cannot index a table that
    // does not exist yet.
    const char* inOrder[] = {
        "Create Table rel_field (",
        "Primary Key (table_name, field_name));",
        "Create Unique Index rel_table_field_name_idx On rel_field (table_name, field_name);",
        "Create Unique Index rel_table_field_alias_idx On dbo.rel_field (table_name, field_alias);",
        "Create Table rel_folder (",
        "folder_id int NOT NULL IDENTITY(1, 1), folder_name varchar(60), parent_id int,",
        "Primary Key (folder_name, parent_id));",
        "Create Index folder_idx On rel_folder (folder_id);",
        "Create Index parent_idx On rel_folder (parent_id);",
        "Create Table rel_item (",
        "item_id int NOT NULL IDENTITY(1, 1), folder_id int, id_online int, item_name varchar(60),",
        "[deleted] datetime, template image,",
        "Seguranca varchar(50),",
        "Primary Key (folder_id, item_name, item_type, modified));",
        "Create Index item_id_idx On rel_item (item_id);",
        "Create Index folder_item_name_idx On rel_item (folder_id, item_type, item_name);",
        "Create Table rel_join (",
        "Primary Key (table_name1, table_name2));",
        "Create Unique Index rel_table1_table2_idx On rel_join (table_name1, table_name2);",
        "Create Table rel_table (",
        "table_name varchar(60), table_alias varchar(60) NOT NULL,",
        "Create Unique Index table_name_idx On rel_table (table_name);",
    };
    std::size_t pos = 0;
    for (const char* part : inOrder) {
        auto found = batch.find(part, pos);
        // Stopping here matters: npos + 1 wraps to 0, and the next search would start again from
        // the top and could accept a part that is out of order.
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << part;
        // The next part must start later than this one, even if only by one character.
        pos = found + 1;
    }
}

TEST(SQLServerDialect, QuotesTextLiteralsAndRefusesNamesThatAreNotPlain) {
    // Names are constants of the program; anything else is refused before it reaches a statement.
    for (const char* bad : {"x'; DROP TABLE y; --", "a b", "", "1abc", "rel.item"}) {
        // Each call has a single bad argument, so the exception can come only from the name under
        // test. The list covers a quote, a blank, an empty name, a leading digit and a dot.
        EXPECT_THROW(kDialect.TableProbe("CV_Principal", bad), data::EDatabaseError) << bad;
        // The database name stands unquoted in front of SYSOBJECTS, so it is held to the same rule
        // as table and column names.
        EXPECT_THROW(kDialect.StatusProbe(bad, "rel_item"), data::EDatabaseError) << bad;
        EXPECT_THROW(kDialect.AddField("CV_Principal", "rel_item", bad, "int"), data::EDatabaseError) << bad;
    }
}

// A server that knows nothing yet: every probe comes back empty.
class TRecordingServer : public data::IConnection {
public:
    // Keeps a reference to the caller's list, which must outlive this connection.
    explicit TRecordingServer(std::vector<std::string>& statements) : FStatements(statements) {}
    void Open(const data::TConnectionSettings&) override {}
    void Close() override {}
    bool LinkBroken() const override { return false; }
    void UseDatabase(const std::string&) override {}
    data::TResultSet Execute(const std::string& sql, const std::vector<data::TParam>&) override {
        FStatements.push_back(sql);
        data::TResultSet empty;
        // A result set without rows tells a probe that the query ran and found nothing, which is
        // what makes the maintenance create the object.
        empty.HasResultSet = true;
        return empty;
    }

private:
    std::vector<std::string>& FStatements;
};

// The start-up maintenance runs exactly the fixed texts, each missing column
// added by its own Alter Table, whatever the other database needs instead.
TEST(SQLServerDialect, TheMaintenanceAddsEveryColumnWithItsFixedText) {
    // Declared before the TConexao, so it is destroyed after the connection that writes to it.
    std::vector<std::string> statements;
    data::TConnectionSettings settings;
    // Chooses the SQL Server side, while the factory below replaces only the connection itself.
    settings.Provider = data::TConnectionSettings::TProvider::SQLServer;
    data::TConexao conexao(settings);
    // Set before Open, so that the recorder is opened and no real server is contacted.
    conexao.SetConnectionFactory(
        [&](const data::TConnectionSettings&) { return std::make_unique<TRecordingServer>(statements); });
    conexao.Open();
    data::TGerenciar_Tabelas(conexao).Tabelas();

    // Only the alterations of the queue table are picked out, in the order they were sent; the
    // other recorded statements are checked by their openings further down.
    std::vector<std::string> alters;
    for (const auto& sql : statements)
        if (sql.rfind("Alter Table CV_Whatsapp_Fila", 0) == 0) alters.push_back(sql);
    // Built from the same column list the program uses, so the comparison proves one statement per
    // column in list order, with nothing missing, doubled or merged.
    std::vector<std::string> expected;
    for (const auto& f : data::kCamposFila)
        expected.push_back(std::string("Alter Table CV_Whatsapp_Fila add ") + f.Name + " " + f.TypeText);
    EXPECT_EQ(alters, expected);
    // Written out as a literal, because a changed entry in the shared list would alter both sides
    // of the comparison above and go unnoticed there. With fewer than two statements, at() throws
    // instead of reading past the end.
    EXPECT_EQ(alters.at(1), "Alter Table CV_Whatsapp_Fila add Data_Solicitacao DateTime Default GetDate()");
    // Any statement with another opening fails here and is printed, so text meant for another
    // database cannot slip into the maintenance.
    for (const auto& sql : statements) {
        const bool known = sql.rfind("SELECT * FROM ", 0) == 0 || sql.rfind("select tb.name as ", 0) == 0 ||
                           sql.rfind("Create Table ", 0) == 0 || sql.rfind("Alter Table ", 0) == 0 ||
                           sql.rfind("Create Unique Index ", 0) == 0 ||
                           sql.rfind(" SET DATEFORMAT dmy; ", 0) == 0;
        EXPECT_TRUE(known) << sql;
    }
}

TEST(SQLServerDialect, CapacityOfCaminhoPDF) {
    using data::TField;
    // The capacity arrives as an integer field and is returned as a number, here 250.
    EXPECT_EQ(kDialect.CapacityOf(TField(TField::TType::Integer, "250")), 250);
    // SQL Server reports the length of a varchar(max) column as -1, which must become "no limit"
    // and not a negative capacity.
    EXPECT_EQ(kDialect.CapacityOf(TField(TField::TType::Integer, "-1")), std::nullopt) << "varchar(max)";
    // An empty field gives no capacity either, so a caller has one case to handle for both.
    EXPECT_EQ(kDialect.CapacityOf(TField()), std::nullopt);
}

}  // namespace

// Eight digits without separators are read as year, month, day under every DATEFORMAT. The dashed
// form is not: under the dmy setting that the batches use, a datetime written 2024-03-05 is taken
// as 3 May.
TEST(SQLServerDialect, DatesAreBoundInTheFormEveryDateFormatReadsAlike) {
    data::TDateTime d;
    d.Year = 2024;
    d.Month = 3;
    d.Day = 5;
    d.Hour = 18;
    d.Minute = 7;
    d.Second = 9;
    // Month 3 and day 5 are padded to two digits, because the form depends on fixed positions. The
    // flag decides whether the time is added, so false drops 18:07:09.
    EXPECT_EQ(kDialect.DateParameterText(d, false), "20240305");
    EXPECT_EQ(kDialect.DateParameterText(d, true), "20240305 18:07:09");
    // SQLite gets the dashed form, which its date functions understand and which sorts by time
    // when compared as text.
    EXPECT_EQ(data::TSQLiteDialect().DateParameterText(d, true), "2024-03-05 18:07:09");
}
