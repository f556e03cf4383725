// gerador-pdf-cli serve: the unattended poller on the embedded database.

#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <sstream>

#include "data/TGerenciar_Tabelas.h"
#include "support/TServeProcess.h"
#include "support/TestDatabase.h"

namespace {

using testing_support::CliPath;
using testing_support::RunCommand;
using testing_support::TBackend;
using testing_support::TServeProcess;
using testing_support::TTestDatabase;

// Keeps the order of the output, so callers can check in which order requests were served as well
// as how many.
std::vector<std::string> LinesStartingWith(const std::string& output, const std::string& prefix) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    return lines;
}

// A database folder as the messaging program leaves it: the program's tables,
// the request table and `count` pending requests, the newest first.
class ServeCommand : public ::testing::Test {
protected:
    // Runs before each test on a new fixture object, so the tests do not build on each other's
    // rows. The connection stays open afterwards; tests that let serve work on this database close
    // it first.
    void SetUp() override {
        FDb.OpenFresh();
        data::TGerenciar_Tabelas(FDb.Conexao()).Tabelas();
        FDb.CreateGerarPDF();
        FDb.AddID_Relatorio();
    }
    std::vector<std::int64_t> AddRequests(int count) {
        std::vector<std::int64_t> ordens;
        for (int i = 0; i < count; ++i) {
            auto ordem = FDb.AddFila(1);
            char when[32];
            // Each request is one minute older than the one before: i = 0 gives 23:59, i = 60
            // gives 22:59 and i = 149 gives 21:30. The pattern holds for up to 1440 requests, the
            // minutes of one day.
            std::snprintf(when, sizeof when, "2024-01-01 %02d:%02d:00", 23 - i / 60, 59 - i % 60);
            FDb.AddRequest(ordem, when);
            ordens.push_back(ordem);
        }
        return ordens;
    }
    TTestDatabase FDb{TBackend::SQLite};
};

TEST_F(ServeCommand, HelpAndUsageErrors) {
    auto help = RunCommand({CliPath(), "serve", "--help"});
    EXPECT_EQ(help.ExitCode, 0);
    for (const char* option :
         {"--profiles", "--profile", "--sqlite", "--odbc", "--password-file", "--job", "--output-dir", "--interval",
          "--until-idle"})
        EXPECT_NE(help.Output.find(option), std::string::npos) << option;
    // The folders and files named here need not exist, as a usage error has to be reported before
    // serve tries to open them. Some messages are only the start of the full text.
    struct {
        std::vector<std::string> Args;
        const char* Message;
    } cases[] = {
        {{"--sqlite", "a", "--job", "magic"}, "unknown job \"magic\" (report or trivial)"},
        {{"--sqlite", "a", "--odbc", "b", "--job", "trivial"}, "give one of --profiles FILE, --sqlite DIR or --odbc SERVER"},
        {{"--profiles", "p", "--sqlite", "a", "--job", "trivial"}, "give one of --profiles FILE"},
        {{"--sqlite", "a", "--profile", "Loja", "--job", "trivial"}, "--profile chooses a network of --profiles FILE"},
        {{"--profiles", "p", "--user", "sa", "--job", "trivial"}, "--user and --password-file go with --odbc"},
        {{"--sqlite", "a", "--job", "trivial", "--interval", "soon"}, "--interval needs"},
        {{"--sqlite", "a", "--job", "trivial", "--interval", ""}, "--interval needs"},
        {{"--sqlite"}, "--sqlite needs a value"},
        {{"--frobnicate"}, "unknown argument \"--frobnicate\""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv = {CliPath(), "serve"};
        argv.insert(argv.end(), c.Args.begin(), c.Args.end());
        auto r = RunCommand(argv);
        EXPECT_EQ(r.ExitCode, 2) << c.Message;
        EXPECT_NE(r.Output.find(c.Message), std::string::npos) << r.Output;
    }
}

TEST_F(ServeCommand, ServesPendingRequestsOldestFirstUntilIdle) {
    auto ordens = AddRequests(3);
    FDb.Conexao().Close();
    // --until-idle makes serve end by itself once nothing is pending; without it RunCommand would
    // wait on a poller that keeps running.
    auto r = RunCommand({CliPath(), "serve", "--sqlite", FDb.Folder(), "--job", "trivial", "--interval", "1",
                         "--until-idle"});
    EXPECT_EQ(r.ExitCode, 0) << r.Output;
    // The trivial job stores this text in place of a PDF's path, and the request still counts as
    // handled. The part after "OK - " is what AStopNeverCutsATickShort finds in Caminho_PDF.
    const std::string result = " OK - Erro report engine not available in this build";
    // AddRequests goes back in time, so the order of service is the reverse of insertion:
    // ordens[2] is from 23:57 and ordens[0] from 23:59.
    EXPECT_EQ(LinesStartingWith(r.Output, "Fila "),
              (std::vector<std::string>{"Fila " + std::to_string(ordens[2]) + result,
                                        "Fila " + std::to_string(ordens[1]) + result,
                                        "Fila " + std::to_string(ordens[0]) + result}));
    FDb.Conexao().Open();
    for (auto ordem : ordens) EXPECT_TRUE(FDb.Request(ordem).Handled);
}

// A shop that updates from an older version: its queue table has rows and
// lacks the newer columns, one of them with a computed default.
TEST_F(ServeCommand, AnOlderQueueTableWithRowsIsBroughtUpToDateAndServed) {
    FDb.DropTable("CV_Whatsapp_Fila");
    FDb.Exec("DELETE FROM " + FDb.Table("CV_Atualizacoes_Tabelas"));
    FDb.Exec("CREATE TABLE " + FDb.Table("CV_Whatsapp_Fila") +
             " (Ordem INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, ID_Relatorio int, Fone_Contato Varchar(20),"
             " Rotina_Origem Varchar(20), Ordem_Registro Int, Filtro Varchar(30))");
    FDb.Exec("INSERT INTO " + FDb.Table("CV_Whatsapp_Fila") +
             " (ID_Relatorio, Fone_Contato, Rotina_Origem, Ordem_Registro, Filtro) VALUES (1, '5511999990000', 'VENDA', 42, 'F1')");
    // The queue row above gets Ordem 1, because dropping a table in SQLite also clears its
    // AUTOINCREMENT counter.
    FDb.AddRequest(1, "2024-01-01 10:00:00");
    FDb.Conexao().Close();
    auto r = RunCommand({CliPath(), "serve", "--sqlite", FDb.Folder(), "--job", "trivial", "--interval", "1",
                         "--until-idle"});
    EXPECT_EQ(r.ExitCode, 0) << r.Output;
    EXPECT_EQ(LinesStartingWith(r.Output, "Fila "),
              std::vector<std::string>{"Fila 1 OK - Erro report engine not available in this build"});
    FDb.Conexao().Open();
    EXPECT_TRUE(FDb.Request(1).Handled);
    auto row = FDb.Exec("SELECT Fone_Contato, Filtro, Data_Solicitacao FROM " + FDb.Table("CV_Whatsapp_Fila"));
    ASSERT_EQ(row.Rows.size(), 1u);
    EXPECT_EQ(row.Rows[0][0].AsString(), "5511999990000");
    EXPECT_EQ(row.Rows[0][1].AsString(), "F1");
    // SQLite does not add a column with a computed default to a table that has rows, so the update
    // must fill the old row in some other way. A null here means that it was missed.
    EXPECT_FALSE(row.Rows[0][2].IsNull());
}

TEST_F(ServeCommand, DatabaseFailuresEndWithStatusOne) {
    // There is no --until-idle here: serve has to give up by itself when the connection fails.
    auto missing = RunCommand({CliPath(), "serve", "--sqlite", FDb.Folder() + "/missing", "--job", "trivial"});
    EXPECT_EQ(missing.ExitCode, 1);
    EXPECT_NE(missing.Output.find("cannot connect"), std::string::npos) << missing.Output;

    // Without the request table the poll fails. serve must then report the error once and end with
    // 1 rather than repeat it at every interval.
    FDb.DropTable("CV_Whatsapp_Gerar_PDF");
    FDb.Conexao().Close();
    auto refused = RunCommand({CliPath(), "serve", "--sqlite", FDb.Folder(), "--job", "trivial", "--interval", "1",
                               "--until-idle"});
    EXPECT_EQ(refused.ExitCode, 1);
    EXPECT_EQ(LinesStartingWith(refused.Output, "Erro ").size(), 1u) << refused.Output;
}

TEST_F(ServeCommand, ThePasswordIsNeverShown) {
    const std::string secret = "TopSecret-4711";
    const std::string file = FDb.Folder() + "/password";
    std::ofstream(file) << secret << "\n";
    // Nothing is expected to answer on port 1, so the connection fails and the output holds the
    // error text, a place where connection settings could be repeated.
    auto r = RunCommand({CliPath(), "serve", "--odbc", "127.0.0.1,1", "--user", "sa", "--password-file", file, "--job",
                         "trivial"});
    EXPECT_EQ(r.ExitCode, 1) << r.Output;
    EXPECT_EQ(r.Output.find(secret), std::string::npos) << r.Output;
    // A password file that cannot be read counts as a usage error, status 2, and not as a failed
    // connection, status 1.
    auto unreadable = RunCommand({CliPath(), "serve", "--odbc", "h,1", "--password-file", file + "x", "--job", "trivial"});
    EXPECT_EQ(unreadable.ExitCode, 2);
}

TEST_F(ServeCommand, SigtermAndSigintStopItCleanly) {
    FDb.Conexao().Close();
    for (int signal : {SIGTERM, SIGINT}) {
        TServeProcess serve({CliPath(), "serve", "--sqlite", FDb.Folder(), "--job", "trivial"});
        // The signal is sent only after this line appears. Sent earlier, it could reach serve
        // before it is ready to handle it, and the default action would end the process.
        ASSERT_TRUE(serve.WaitFor("polling every 10000 ms")) << serve.Output();
        EXPECT_EQ(serve.Stop(signal), 0) << serve.Output();
        EXPECT_NE(serve.Output().find(signal == SIGTERM ? "stopped by SIGTERM" : "stopped by SIGINT"),
                  std::string::npos)
            << serve.Output();
    }
}

TEST_F(ServeCommand, AStopNeverCutsATickShort) {
    // So many requests make it likely that the signal arrives while serve is still working; the
    // test also passes if all are done by then.
    auto ordens = AddRequests(150);
    FDb.Conexao().Close();
    TServeProcess serve({CliPath(), "serve", "--sqlite", FDb.Folder(), "--job", "trivial", "--interval", "0"});
    ASSERT_TRUE(serve.WaitFor("Fila ")) << serve.Output();
    EXPECT_EQ(serve.Stop(SIGTERM), 0) << serve.Output();
    // Every request is either fully recorded and logged, or still pending.
    const auto logged = LinesStartingWith(serve.Output(), "Fila ");
    FDb.Conexao().Open();
    std::size_t handled = 0;
    for (auto ordem : ordens) {
        auto row = FDb.Request(ordem);
        if (!row.Handled) continue;
        ++handled;
        EXPECT_EQ(row.Caminho_PDF, "Erro report engine not available in this build");
        EXPECT_TRUE(FDb.Fila(ordem).Agendado) << ordem;
    }
    // A request recorded but not logged makes the left side larger, one logged but not recorded
    // the right side. The check after it keeps the test from passing with nothing served.
    EXPECT_EQ(handled, logged.size());
    EXPECT_GE(handled, 1u);
}

}  // namespace
