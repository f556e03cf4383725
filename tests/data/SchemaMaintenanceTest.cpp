// Start-up maintenance of the registry and the queue table, on real databases.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>

#include <strings.h>

#include "data/SchemaRoutines.h"
#include "data/SqlText.h"
#include "data/SchemaTables.h"
#include "data/TGerenciar_Tabelas.h"
#include "data/TSchemaBuilder.h"
#include "support/TestDatabase.h"

namespace {

using testing_support::TBackend;
using testing_support::TTestDatabase;

const char* const kFila = "CV_Whatsapp_Fila";
const char* const kRegistry = "CV_Atualizacoes_Tabelas";

// Ordem is put in front because it is not an entry of kCamposFila. The rest is read from that
// list, so a column added there is expected here without a change to the tests.
std::vector<std::string> ExpectedFilaColumns() {
    std::vector<std::string> names = {"Ordem"};
    for (const auto& f : data::kCamposFila) names.push_back(f.Name);
    return names;
}

// A statement that only reads: a probe.
bool IsRead(std::string sql) {
    // Some reads come with the date format set in front. The searched text is 19 characters long,
    // so "SET DATEFORMAT dmy; Select 1" becomes " Select 1" and, once trimmed, counts as a read.
    auto set = sql.find("SET DATEFORMAT dmy;");
    if (set != std::string::npos) sql.erase(0, set + 19);
    sql = data::TrimBlanks(sql);
    return sql.size() >= 6 && strncasecmp(sql.c_str(), "select", 6) == 0;
}

class SchemaMaintenance : public ::testing::TestWithParam<TBackend> {
protected:
    void SetUp() override {
        FDb = std::make_unique<TTestDatabase>(GetParam());
        // The skip returns from SetUp at once, so OpenFresh is not tried on a backend that cannot
        // be reached, and the test body does not run either.
        if (!FDb->Available()) GTEST_SKIP() << FDb->SkipReason();
        FDb->OpenFresh();
    }
    data::TConexao& Conexao() { return FDb->Conexao(); }
    void RunMaintenance() { data::TGerenciar_Tabelas(Conexao()).Tabelas(); }
    // A queue table as an older version of the program left it.
    void CreateOldFila() {
        // Cria_Tabela and Cria_Campo are given no database name and work in the current one, so
        // the connection is moved to CV_Principal first and put back to T8_Real at the end, where
        // a start of the maintenance begins.
        Conexao().SetDatabase("CV_Principal");
        data::Cria_Tabela(Conexao(), kFila);
        data::Cria_Campo(Conexao(), kFila, "ID_Sessao", "Varchar(20)");
        data::Cria_Campo(Conexao(), kFila, "Data_Solicitacao", "DateTime Default GetDate()");
        data::Cria_Campo(Conexao(), kFila, "Mensagem", "Int");  // another type than today's Varchar(Max)
        FDb->Exec("INSERT INTO " + FDb->Table(kFila) + " (ID_Sessao, Mensagem) VALUES ('s1', 7)");
        Conexao().SetDatabase("T8_Real");
    }
    // Builds the registry without rows, so that a test can choose between adding an old row itself
    // and leaving the queue table unrecorded.
    void CreateRegistry() {
        Conexao().SetDatabase("CV_Principal");
        data::Cria_Tabela(Conexao(), kRegistry);
        data::Cria_Campo(Conexao(), kRegistry, "Tabela", "Varchar(50)");
        data::Cria_Campo(Conexao(), kRegistry, "Data_Hora", "DateTime");
        Conexao().SetDatabase("T8_Real");
    }
    void ExpectRecentTime(const data::TField& field) {
        // A failed ASSERT leaves this helper and not the calling test; it is needed here because a
        // null time would otherwise be read as the earliest one.
        ASSERT_FALSE(field.IsNull());
        auto time = field.AsDateTime();
        EXPECT_GT(time, data::TDateTime::ParseDayFirst(data::kVersaoFila));
        if (FDb->IsSQLite()) {
            // The server is this machine: its local time.
            std::time_t now = std::time(nullptr);
            std::tm local{};
            localtime_r(&now, &local);
            // tm_year counts from 1900 and tm_mon from 0, hence the two offsets. The time of day
            // is left at zero, so the check below asks for a stamp of today, not for an exact
            // moment.
            data::TDateTime today{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, 0, 0, 0, 0};
            EXPECT_GE(time, today);
        }
    }

    std::unique_ptr<TTestDatabase> FDb;
};

TEST_P(SchemaMaintenance, FirstStartCreatesRegistryAndQueueTableWithAllColumns) {
    RunMaintenance();
    EXPECT_EQ(Conexao().Database(), "T8_Real");
    EXPECT_EQ(FDb->ColumnNames(kRegistry), (std::vector<std::string>{"Ordem", "Tabela", "Data_Hora"}));
    EXPECT_EQ(FDb->ColumnNames(kFila), ExpectedFilaColumns());
    auto times = FDb->RegistryTimes(kFila);
    ASSERT_EQ(times.size(), 1u);
    ExpectRecentTime(times[0]);
    EXPECT_TRUE(FDb->RegistryTimes(kRegistry).empty()) << "the registry keeps no row for itself";

    // The column defaults work as on the server.
    FDb->Exec("INSERT INTO " + FDb->Table(kFila) + " (ID_Sessao) VALUES ('x')");
    auto row = FDb->Exec("SELECT Data_Solicitacao, GerarPDF, Prioridade, Interpretar FROM " + FDb->Table(kFila));
    ExpectRecentTime(row.Rows.at(0)[0]);
    EXPECT_EQ(row.Rows[0][1].AsInteger(), 0);
    EXPECT_EQ(row.Rows[0][2].AsInteger(), 1);
    EXPECT_EQ(row.Rows[0][3].AsInteger(), 0);
}

TEST_P(SchemaMaintenance, SecondStartFindsStatusZeroAndRunsOnlyProbes) {
    RunMaintenance();
    std::vector<std::string> statements;
    // Set after the first run, so the list holds the statements of the second run alone.
    Conexao().SetTrace([&](const std::string& sql) { statements.push_back(sql); });
    RunMaintenance();
    // The trace refers to the local list and would also record the checks that follow, so it is
    // taken off before anything else runs.
    Conexao().SetTrace(nullptr);
    // With an empty list the loop below would pass without having checked anything.
    ASSERT_FALSE(statements.empty());
    for (const auto& sql : statements) EXPECT_TRUE(IsRead(sql)) << sql;
    EXPECT_EQ(FDb->RegistryTimes(kFila).size(), 1u);
    // Both status functions look in the current database, and the maintenance has gone back to
    // T8_Real.
    Conexao().SetDatabase("CV_Principal");
    EXPECT_EQ(data::Verifica_Tabela(Conexao(), kFila, data::kVersaoFila), 0);
    EXPECT_EQ(data::TSchemaBuilder(Conexao()).TableSatusCode(kFila, data::kVersaoFila), 0);
}

TEST_P(SchemaMaintenance, OlderRegistryRowAddsMissingColumnsAndKeepsExistingOnes) {
    CreateRegistry();
    CreateOldFila();
    FDb->Exec("INSERT INTO " + FDb->Table(kRegistry) + " (Tabela, Data_Hora) VALUES ('CV_Whatsapp_Fila', " +
                  FDb->DateParam() + ")",
              {"2023-03-10 22:41:59"});
    Conexao().SetDatabase("CV_Principal");
    // Status 1 means the table is there but its registry time is older than the wanted version; 0
    // means up to date, and 2 that the table has to be created.
    EXPECT_EQ(data::Verifica_Tabela(Conexao(), kFila, data::kVersaoFila), 1);
    Conexao().SetDatabase("T8_Real");

    RunMaintenance();
    // New columns are added behind the existing ones, so their order can differ from that of a new
    // table, and the number is compared instead of the list.
    EXPECT_EQ(FDb->ColumnNames(kFila).size(), ExpectedFilaColumns().size());
    for (const auto& c : FDb->Columns(kFila)) {
        if (c.Name == "Mensagem") {
            EXPECT_EQ(strcasecmp(c.Type.c_str(), "int"), 0) << "left with its type: " << c.Type;
        }
    }
    auto kept = FDb->Exec("SELECT ID_Sessao, Mensagem FROM " + FDb->Table(kFila));
    ASSERT_EQ(kept.Rows.size(), 1u);
    EXPECT_EQ(kept.Rows[0][0].AsString(), "s1");
    EXPECT_EQ(kept.Rows[0][1].AsInteger(), 7);
    auto times = FDb->RegistryTimes(kFila);
    ASSERT_EQ(times.size(), 1u) << "the row is updated, not added";
    ExpectRecentTime(times[0]);
}

// The table exists but nothing says how old it is. The run must fill in the missing columns and
// insert a row, where the test above has a row to update.
TEST_P(SchemaMaintenance, TableWithoutRegistryRowGetsItsColumnsAndARow) {
    CreateRegistry();
    CreateOldFila();
    RunMaintenance();
    EXPECT_EQ(FDb->ColumnNames(kFila).size(), ExpectedFilaColumns().size());
    auto times = FDb->RegistryTimes(kFila);
    ASSERT_EQ(times.size(), 1u);
    ExpectRecentTime(times[0]);
}

// A missing table outweighs its registry row: the status is 2 although the row is current. That
// status leads to an insert, so the old row stays and the new one makes two.
TEST_P(SchemaMaintenance, DroppedTableWithItsRowKeptIsCreatedAgainWithASecondRow) {
    RunMaintenance();
    FDb->DropTable(kFila);
    Conexao().SetDatabase("CV_Principal");
    EXPECT_EQ(data::Verifica_Tabela(Conexao(), kFila, data::kVersaoFila), 2);
    Conexao().SetDatabase("T8_Real");
    RunMaintenance();
    EXPECT_EQ(FDb->ColumnNames(kFila), ExpectedFilaColumns());
    EXPECT_EQ(FDb->RegistryTimes(kFila).size(), 2u);
}

TEST_P(SchemaMaintenance, TheFirstRegistryRowReturnedDecides) {
    RunMaintenance();
    FDb->Exec("UPDATE " + FDb->Table(kRegistry) + " SET Data_Hora = NULL WHERE Tabela = 'CV_Whatsapp_Fila'");
    // This second row holds the present time and by itself would give status 0, so the 1 expected
    // below can come from the first row alone.
    FDb->Exec("INSERT INTO " + FDb->Table(kRegistry) + " (Tabela, Data_Hora) VALUES ('CV_Whatsapp_Fila', " +
              FDb->Now() + ")");
    Conexao().SetDatabase("CV_Principal");
    EXPECT_EQ(data::Verifica_Tabela(Conexao(), kFila, data::kVersaoFila), 1) << "a null time is the earliest";
}

TEST_P(SchemaMaintenance, AnErrorStopsTheMaintenanceInCVPrincipalAndTheNextStartFinishesIt) {
    // The connection is closed, given the faulty link and opened again in this order, so the
    // statements that follow pass through the fault plan.
    FDb->Conexao().Close();
    auto plan = testing_support::TFaultyConnection::Install(Conexao());
    Conexao().Open();
    // The fault hits the first statement naming the Mensagem column, in the middle of adding
    // columns. It fires once, which is why the second run below gets through.
    plan->Add({.Match = "Mensagem", .When = testing_support::TFaultPlan::TWhen::Before,
               .Kind = data::EDatabaseError::dekStatement, .Message = "refused by the server"});
    try {
        RunMaintenance();
        FAIL() << "the refused column must stop the maintenance";
    } catch (const data::EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "refused by the server");
    }
    EXPECT_EQ(Conexao().Database(), "CV_Principal");
    // With no row written, the next start cannot take the half-built table for a finished one and
    // goes on adding the columns that are missing.
    EXPECT_TRUE(FDb->RegistryTimes(kFila).empty()) << "nothing is recorded before the columns exist";
    RunMaintenance();
    EXPECT_EQ(FDb->ColumnNames(kFila), ExpectedFilaColumns());
    EXPECT_EQ(FDb->RegistryTimes(kFila).size(), 1u);
    // The second run began in CV_Principal, where the error had left the connection, and still has
    // to end in T8_Real.
    EXPECT_EQ(Conexao().Database(), "T8_Real");
}

TEST_P(SchemaMaintenance, TableCreationTreatsAFailedProbeAsMissingAndLetsTheCreationErrorThrough) {
    RunMaintenance();
    FDb->Conexao().Close();
    auto plan = testing_support::TFaultyConnection::Install(Conexao());
    Conexao().Open();
    Conexao().SetDatabase("CV_Principal");
    // The text is taken from the dialect so that the fault matches the same probe on either
    // backend.
    const std::string probe = Conexao().Dialect().TableProbe("CV_Principal", kFila);
    plan->Add({.Match = probe, .Kind = data::EDatabaseError::dekStatement, .Message = "probe refused"});
    // The table exists, so the creation that follows the failed probe fails itself.
    EXPECT_THROW(data::Cria_Tabela(Conexao(), kFila), data::EDatabaseError);
    // The first fault was used up by Cria_Tabela, so the same one is added again for the builder.
    plan->Add({.Match = probe, .Kind = data::EDatabaseError::dekStatement, .Message = "probe refused"});
    data::TSchemaBuilder builder(Conexao());
    EXPECT_THROW(builder.CreateTable(kFila), data::EDatabaseError);
}

// Verifica_Tabela and the builder's TableSatusCode agree when nothing fails and when the probe
// fails, which both report as 2, a missing table. When the registry cannot be read, the first
// still answers 2 while the second lets the error out. Callers that move from one to the other
// must be ready for that.
TEST_P(SchemaMaintenance, StatusFamiliesDifferOnlyInRegistryReadErrors) {
    RunMaintenance();
    Conexao().SetDatabase("CV_Principal");
    data::TSchemaBuilder builder(Conexao());
    struct {
        const char* Case;
        bool FailProbe, FailRegistry;
        int Plain, Builder;  // -1: raises
    } cases[] = {
        {"nothing fails", false, false, 0, 0},
        {"probe fails", true, false, 2, 2},
        {"registry read fails", false, true, 2, -1},
    };
    for (const auto& c : cases) {
        // A new plan is installed for each case, so a fault left over from one case cannot reach
        // the next.
        FDb->Conexao().Close();
        auto plan = testing_support::TFaultyConnection::Install(Conexao());
        Conexao().Open();
        // Called before both status checks, because a fault fires once and the first check uses it
        // up.
        auto arm = [&] {
            if (c.FailProbe)
                plan->Add({.Match = Conexao().Dialect().StatusProbe("CV_Principal", kFila),
                           .Kind = data::EDatabaseError::dekStatement, .Message = "probe refused"});
            if (c.FailRegistry)
                plan->Add({.Match = Conexao().Dialect().RegistryRead("CV_Principal", kFila),
                           .Kind = data::EDatabaseError::dekStatement, .Message = "registry refused"});
        };
        arm();
        EXPECT_EQ(data::Verifica_Tabela(Conexao(), kFila, data::kVersaoFila), c.Plain) << c.Case;
        arm();
        if (c.Builder < 0) {
            EXPECT_THROW(builder.TableSatusCode(kFila, data::kVersaoFila), data::EDatabaseError) << c.Case;
        } else {
            EXPECT_EQ(builder.TableSatusCode(kFila, data::kVersaoFila), c.Builder) << c.Case;
        }
        // The faults of this case are spent by now, so this call meets the real table and gives
        // true in all three cases.
        EXPECT_EQ(builder.VerifyCreatedTable(kFila, "not used"), true) << c.Case;
    }
}

TEST_P(SchemaMaintenance, RecordingWithAnotherCodeChangesNothing) {
    RunMaintenance();
    Conexao().SetDatabase("CV_Principal");
    // The code is the status found before: 1 leads to an updated row and 2 to an inserted one.
    // With 0 or 3 the number of rows must stay at one.
    data::Atualizar_Tabela(Conexao(), 0, kFila);
    data::Atualizar_Tabela(Conexao(), 3, kFila);
    EXPECT_EQ(FDb->RegistryTimes(kFila).size(), 1u);
}

// Each test above runs once per backend, and a backend that is not available shows up as skipped,
// not as failed.
INSTANTIATE_TEST_SUITE_P(Backends, SchemaMaintenance, ::testing::Values(TBackend::SQLite, TBackend::SQLServer),
                         testing_support::TBackendName());

}  // namespace
