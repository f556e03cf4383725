// A queue table of an older version, with rows and without the newer columns,
// brought up to date on the embedded database: SQLite adds a column with a
// computed default to such a table only by rebuilding it.

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

#include "data/EDatabaseError.h"
#include "data/SchemaTables.h"
#include "data/TGerenciar_Tabelas.h"
#include "data/TSQLiteDialect.h"
#include "support/TestDatabase.h"

namespace {

using testing_support::TBackend;
using testing_support::TTestDatabase;

const char* const kFila = "CV_Whatsapp_Fila";

// Every column value of every row, with its type, in row and column order.
std::vector<std::string> Values(TTestDatabase& db, const std::string& columns) {
    auto r = db.Exec("SELECT " + columns + " FROM " + db.Table(kFila) + " ORDER BY Ordem");
    std::vector<std::string> values;
    for (const auto& row : r.Rows) {
        std::string line;
        for (const auto& f : row) line += std::to_string(static_cast<int>(f.Type())) + ":" + f.AsBytes() + "|";
        values.push_back(line);
    }
    return values;
}

class SQLiteColumnRebuild : public ::testing::Test {
protected:
    void SetUp() override {
        FDb.OpenFresh();
        FDb.Conexao().SetDatabase("CV_Principal");  // attaches it
        FDb.Conexao().SetDatabase("T8_Real");
        // The queue as an older program left it: fewer columns, one the program
        // does not know, rows of every kind of value, an index, a trigger, a
        // view, and a counter past the last row (the last one was deleted).
        const std::string fila = FDb.Table(kFila);
        FDb.Exec("CREATE TABLE " + fila +
                 " (Ordem INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, ID_Sessao Varchar(20), Fone_Contato Varchar(20),"
                 " Mensagem Text, Rotina_Origem Varchar(20), Anexo Blob, Antiga Int)");
        FDb.Exec("CREATE INDEX CV_PRINCIPAL.Fila_Fone ON " + std::string(kFila) + " (Fone_Contato)");
        FDb.Exec("CREATE TABLE CV_PRINCIPAL.Fila_Log (Ordem Int)");
        FDb.Exec("CREATE TRIGGER CV_PRINCIPAL.Fila_Insert AFTER INSERT ON " + std::string(kFila) +
                 " BEGIN INSERT INTO Fila_Log (Ordem) VALUES (NEW.Ordem); END");
        FDb.Exec("CREATE VIEW CV_PRINCIPAL.Fila_Pendente AS SELECT Ordem, Mensagem FROM " + std::string(kFila));
        const std::string insert = "INSERT INTO " + fila +
                                   " (ID_Sessao, Fone_Contato, Mensagem, Rotina_Origem, Anexo, Antiga) VALUES (?, ?, ?, ?, ?, ?)";
        FDb.Exec(insert, {"s1", "5511999990001", "Olá, “pedido” nº 1", "VENDA", data::TParam::Blob(std::string("\0\x01\xFF", 3)), 7});
        FDb.Exec(insert, {data::TParam(), "5511999990002", "", data::TParam(), data::TParam(), -2});
        FDb.Exec(insert, {"s3", "5511999990003", "Linha 1\nLinha 2", "OS", data::TParam(), data::TParam(3.5)});
        FDb.Exec(insert, {"s4", "x", "removida", "x", data::TParam(), 0});
        FDb.Exec("DELETE FROM " + fila + " WHERE Ordem = 4");
        FOldColumns = "Ordem, ID_Sessao, Fone_Contato, Mensagem, Rotina_Origem, Anexo, Antiga";
        FBefore = Values(FDb, FOldColumns);
        ASSERT_EQ(FBefore.size(), 3u);
    }
    void RunMaintenance() { data::TGerenciar_Tabelas(FDb.Conexao()).Tabelas(); }
    void ExpectRecentTime(const data::TField& field) {
        ASSERT_FALSE(field.IsNull());
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        EXPECT_GE(field.AsDateTime(), (data::TDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, 0, 0, 0, 0}));
    }
    // The queue's objects as the database keeps them (the registry is made by the maintenance).
    std::string Schema() {
        return FDb.Exec("SELECT group_concat(type || name || sql, ';') FROM CV_PRINCIPAL.sqlite_master "
                        "WHERE name <> 'CV_Atualizacoes_Tabelas'")
            .Rows[0][0]
            .AsString();
    }
    std::int64_t Pragma(const std::string& name) { return FDb.Exec("PRAGMA " + name).Rows.at(0).at(0).AsInteger(); }

    TTestDatabase FDb{TBackend::SQLite};
    std::string FOldColumns;
    std::vector<std::string> FBefore;
};

TEST_F(SQLiteColumnRebuild, EveryRowAndColumnIsKeptAndTheColumnsGetTheirDefaults) {
    FDb.Exec("PRAGMA foreign_keys = ON");
    RunMaintenance();

    std::vector<std::string> expected = {"Ordem", "ID_Sessao", "Fone_Contato", "Mensagem", "Rotina_Origem", "Anexo",
                                         "Antiga"};
    for (const auto& f : data::kCamposFila)
        if (std::find(expected.begin(), expected.end(), f.Name) == expected.end()) expected.push_back(f.Name);
    EXPECT_EQ(FDb.ColumnNames(kFila), expected);
    EXPECT_EQ(Values(FDb, FOldColumns), FBefore) << "every row and value as it was";

    // The rows that existed get each default, the computed one included.
    auto old = FDb.Exec("SELECT Data_Solicitacao, GerarPDF, Prioridade, Interpretar, Data_Agendado FROM " +
                        FDb.Table(kFila) + " ORDER BY Ordem");
    ASSERT_EQ(old.Rows.size(), 3u);
    for (const auto& row : old.Rows) {
        ExpectRecentTime(row[0]);
        EXPECT_EQ(row[1].AsInteger(), 0);
        EXPECT_EQ(row[2].AsInteger(), 1);
        EXPECT_EQ(row[3].AsInteger(), 0);
        EXPECT_TRUE(row[4].IsNull());
    }

    // A new row gets them too, a number never handed out before, and the trigger still runs.
    FDb.Exec("INSERT INTO " + FDb.Table(kFila) + " (ID_Sessao) VALUES ('novo')");
    auto added = FDb.Exec("SELECT Ordem, Data_Solicitacao, GerarPDF, Prioridade FROM " + FDb.Table(kFila) +
                          " WHERE ID_Sessao = 'novo'");
    ASSERT_EQ(added.Rows.size(), 1u);
    EXPECT_EQ(added.Rows[0][0].AsInteger(), 5);
    ExpectRecentTime(added.Rows[0][1]);
    EXPECT_EQ(added.Rows[0][2].AsInteger(), 0);
    EXPECT_EQ(added.Rows[0][3].AsInteger(), 1);
    auto log = FDb.Exec("SELECT Ordem FROM CV_PRINCIPAL.Fila_Log ORDER BY rowid");
    ASSERT_EQ(log.Rows.size(), 5u);
    EXPECT_EQ(log.Rows[4][0].AsInteger(), 5);

    EXPECT_EQ(FDb.Indexes(kFila), std::vector<std::string>{"Fila_Fone"});
    EXPECT_EQ(FDb.Exec("SELECT count(*) FROM CV_PRINCIPAL.Fila_Pendente").Rows[0][0].AsInteger(), 4);
    EXPECT_EQ(FDb.Exec("SELECT name FROM CV_PRINCIPAL.sqlite_master WHERE name LIKE '%rebuild%'").Rows.size(), 0u);
    EXPECT_EQ(FDb.Exec("PRAGMA CV_PRINCIPAL.integrity_check").Rows[0][0].AsString(), "ok");
    EXPECT_EQ(Pragma("foreign_keys"), 1) << "the connection's switches are restored";
    EXPECT_EQ(Pragma("legacy_alter_table"), 0);
    EXPECT_EQ(FDb.RegistryTimes(kFila).size(), 1u);

    // The next start finds the table up to date.
    RunMaintenance();
    EXPECT_EQ(Values(FDb, FOldColumns).size(), 4u);
}

TEST_F(SQLiteColumnRebuild, AFailureHalfWayLeavesTheTableAsItWas) {
    const std::string schemaBefore =
        Schema();
    const auto sequenceBefore = FDb.Exec("SELECT seq FROM CV_PRINCIPAL.sqlite_sequence").Rows.at(0).at(0).AsInteger();
    FDb.Conexao().Close();
    auto plan = testing_support::TFaultyConnection::Install(FDb.Conexao());
    FDb.Conexao().Open();
    // The old table is already gone when the renaming fails.
    plan->Add({.Match = "RENAME TO", .Kind = data::EDatabaseError::dekStatement, .Message = "disk I/O error"});
    EXPECT_THROW(RunMaintenance(), data::EDatabaseError);

    EXPECT_EQ(Schema(),
              schemaBefore);
    EXPECT_EQ(Values(FDb, FOldColumns), FBefore);
    EXPECT_EQ(FDb.Exec("SELECT seq FROM CV_PRINCIPAL.sqlite_sequence").Rows.at(0).at(0).AsInteger(), sequenceBefore);
    EXPECT_EQ(Pragma("legacy_alter_table"), 0);
    EXPECT_TRUE(FDb.RegistryTimes(kFila).empty());

    RunMaintenance();  // the next start finishes the job
    EXPECT_EQ(Values(FDb, FOldColumns), FBefore);
    EXPECT_EQ(FDb.ColumnNames(kFila).size(), 7u + 12u);  // four of the sixteen were there
}

TEST(SQLiteColumnDefaults, OnlyAnExpressionDefaultNeedsARebuild) {
    const struct {
        const char* Type;
        bool Computed;
    } cases[] = {{"DateTime Default GetDate()", true}, {"Bit Default 0", false}, {"Int Default 1", false},
                 {"Varchar(Max)", false},              {"DateTime", false},      {"datetime default getdate()", true}};
    for (const auto& c : cases) EXPECT_EQ(data::TSQLiteDialect::HasComputedDefault(c.Type), c.Computed) << c.Type;
}

}  // namespace
