// The poller with its set-up, as serve and the desktop window run it, on a real embedded database.

#include <gtest/gtest.h>

#include <fstream>

#include "data/TConnectionProfile.h"
#include "data/TDM.h"
#include "data/TSQLiteConnection.h"
#include "data/TGerenciar_Tabelas.h"
#include "reports/ITimer.h"
#include "reports/TFilaPDFPoller.h"
#include "reports/TPollerService.h"
#include "support/PollerFixture.h"

namespace {

using reports::TPollerService;
using testing_support::TBackend;
using testing_support::TManualClock;
using testing_support::TRecordingView;
using testing_support::TTempDir;
using testing_support::TTestDatabase;
using TRunEnd = TPollerService::TRunEnd;

// What follows "Fila" and the number in the log for the trivial job. "OK" says that a result was
// recorded, even when that result is an error text.
const std::string kTrivialResult = " OK - Erro report engine not available in this build";

// A database folder as the messaging program leaves it, closed; the service opens it itself.
class PollerService : public ::testing::Test {
protected:
    // FDb's own connection stays open after this so that a test can queue requests; Service()
    // closes it before the service opens the same folder.
    void SetUp() override {
        FDb.OpenFresh();
        data::TGerenciar_Tabelas(FDb.Conexao()).Tabelas();
        FDb.CreateGerarPDF();
        FDb.AddID_Relatorio();
    }
    // Pending requests made one minute apart, the newest first.
    std::vector<std::int64_t> AddRequests(int count) {
        std::vector<std::int64_t> ordens;
        for (int i = 0; i < count; ++i) {
            auto ordem = FDb.AddFila(1);
            // Request i is made at minute 50 - i: the first at 10:50, the second at 10:49. Up to
            // 41 requests keep the minute at two digits, which the text form of the time needs.
            FDb.AddRequest(ordem, "2024-01-01 10:" + std::to_string(50 - i) + ":00");
            ordens.push_back(ordem);
        }
        return ordens;
    }
    // Returns a service that is connected and has its tables looked after, but does not poll yet;
    // the test calls StartPolling. Queue the requests first, since FDb's connection is closed
    // here, and open it again to look at the rows.
    std::unique_ptr<TPollerService> Service(bool untilIdle) {
        FDb.Conexao().Close();
        TPollerService::TOptions options;
        options.Job = "trivial";  // the poller itself, without layouts
        options.UntilIdle = untilIdle;
        // The service gets the address of the fixture's clock, so no test waits in real time; the
        // clock lives in the fixture and outlasts the service.
        options.Clock = &FClock;
        options.ProgramFileName = FProgramDir.File("gerador-pdf");
        auto service = std::make_unique<TPollerService>(options, FView);
        TPollerService::TConnection connection;
        connection.Kind = TPollerService::TConnection::TKind::SQLite;
        connection.Target = FDb.Folder();
        service->Connect(connection);
        service->MaintainTables();
        return service;
    }
    // A wait that lets the clock run to the due time, noting each wait asked for.
    TPollerService::TWait WaitOut() {
        // Returning false lets the run go on; true would stop it, as the next-but-one test does
        // with its own wait.
        return [this](std::int64_t ms) {
            FWaits.push_back(ms);
            FClock.Advance(ms);
            return false;
        };
    }
    static std::string N(std::int64_t ordem) { return std::to_string(ordem); }

    TTestDatabase FDb{TBackend::SQLite};
    TTempDir FProgramDir;
    TManualClock FClock;
    TRecordingView FView;
    std::vector<std::int64_t> FWaits;
};

// The run ends by itself at the first tick that finds nothing. The log shows ordens[1] before
// ordens[0] because AddRequests lists the newest first.
TEST_F(PollerService, UntilIdleServesOldestFirstOneIntervalApart) {
    auto ordens = AddRequests(2);
    auto service = Service(true);
    service->StartPolling();
    EXPECT_EQ(service->Run(WaitOut()), TRunEnd::Idle);
    EXPECT_EQ(FView.Lines, (std::vector<std::string>{"Fila " + N(ordens[1]) + kTrivialResult,
                                                      "Fila " + N(ordens[0]) + kTrivialResult}));
    // Two requests and the idle tick, each one interval after the previous tick.
    EXPECT_EQ(FWaits, (std::vector<std::int64_t>{10000, 10000, 10000}));
    // FDb looks at the rows through its own connection, so it sees what the service has really
    // committed.
    FDb.Conexao().Open();
    for (auto ordem : ordens) EXPECT_TRUE(FDb.Request(ordem).Handled) << ordem;
}

TEST_F(PollerService, AnEarlyWakeIsNoTickAndAStopComesOnlyBetweenTicks) {
    auto ordens = AddRequests(2);
    auto service = Service(false);
    service->StartPolling();
    std::vector<std::size_t> linesAtWait;
    int calls = 0;
    const auto end = service->Run([&](std::int64_t ms) {
        FWaits.push_back(ms);
        linesAtWait.push_back(FView.Lines.size());
        // The first wait comes back after 4000 of 10000 ms. Run must see that the tick is not due
        // and ask for the remaining 6000 ms.
        if (++calls == 1) {
            FClock.Advance(4000);  // woken early
            return false;
        }
        FClock.Advance(ms);
        // The fifth wait brings the clock to the due time and asks for a stop at once; the stop
        // wins, and the run ends without another tick.
        return calls == 5;
    });
    EXPECT_EQ(end, TRunEnd::Stopped);
    // Without --until-idle an idle tick goes on polling.
    EXPECT_EQ(FWaits, (std::vector<std::int64_t>{10000, 6000, 10000, 10000, 10000}));
    // Lines in the log as each wait begins: none before the first, none after the early wake, then
    // one for each request served. The fourth wait leads to an idle tick, which adds nothing.
    EXPECT_EQ(linesAtWait, (std::vector<std::size_t>{0, 0, 1, 2, 2}));
    FDb.Conexao().Open();
    for (auto ordem : ordens) EXPECT_TRUE(FDb.Request(ordem).Handled) << ordem;
}

TEST_F(PollerService, TheRunEndsWhenATickFindsTheConnectionClosedOrFails) {
    {
        AddRequests(1);
        auto service = Service(false);
        service->StartPolling();
        EXPECT_EQ(service->Run([&](std::int64_t ms) {
            // Closed during the wait, so the next tick is the one to find it. That tick logs
            // nothing, and the end of the run is told by its result alone.
            service->DM().Conexao.Close();
            FClock.Advance(ms);
            return false;
        }),
                  TRunEnd::ConnectionClosed);
        EXPECT_TRUE(FView.Lines.empty());
    }
    // Until idle, a tick that finds no request because the select failed is a failure.
    FDb.Conexao().Open();
    // The service's table maintenance does not bring this table back, so its first select is
    // refused.
    FDb.DropTable("CV_Whatsapp_Gerar_PDF");
    auto service = Service(true);
    service->StartPolling();
    // Without a look at the error, a tick with no request would pass for an empty queue and the
    // run would end as Idle.
    EXPECT_EQ(service->Run(WaitOut()), TRunEnd::Failed);
    ASSERT_EQ(FView.Lines.size(), 1u);
    EXPECT_EQ(FView.Lines[0].rfind("Erro ", 0), 0u) << FView.Lines[0];
    EXPECT_EQ(FView.BalloonTitle, "Erro");
}

// A window's timer: the window fires it, the service only switches it.
class TWindowTimer : public reports::ITimer {
public:
    // Notes each call, including one that sets the state it already has, so a test can check the
    // exact order of switches.
    void SetEnabled(bool enabled) override {
        FEnabled = enabled;
        Switches.push_back(enabled);
    }
    bool Enabled() const override { return FEnabled; }
    std::vector<bool> Switches;

private:
    bool FEnabled = false;
};

TEST_F(PollerService, AWindowTimerDrivesTheTicks) {
    auto ordens = AddRequests(1);
    auto service = Service(false);
    TWindowTimer timer;
    service->StartPolling(timer);
    EXPECT_EQ(timer.Switches, (std::vector<bool>{true}));
    // Called directly, as the window would do when its timer fires.
    service->Tick();
    // On at the start, then off while the tick works and on again at its end, so the window's
    // timer cannot fire into a running tick.
    EXPECT_EQ(timer.Switches, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(FView.Lines, (std::vector<std::string>{"Fila " + N(ordens[0]) + kTrivialResult}));
    EXPECT_EQ(service->Poller().UniQryFilaPDF().Rows.size(), 1u) << "the queue grid shows the request";
    EXPECT_THROW(service->Run(WaitOut()), std::logic_error) << "the window's timer is not the service's to run";
    // Polling has been started with the window's timer, and a second start is refused.
    EXPECT_THROW(service->StartPolling(), std::logic_error);
}

TEST_F(PollerService, ConnectionSettingsAndFailures) {
    TPollerService::TOptions options;
    options.ProgramFileName = FProgramDir.File("gerador-pdf");
    TPollerService service(options, FView);

    TPollerService::TConnection missing;
    missing.Kind = TPollerService::TConnection::TKind::SQLite;
    missing.Target = FDb.Folder() + "/missing";
    // A folder that does not exist is an error; no new database is made in its place.
    EXPECT_ANY_THROW(service.Connect(missing));
    EXPECT_FALSE(service.Connected());

    TPollerService::TConnection odbc;
    // Port 1 on the local machine, where no server is expected, so the attempt fails. The short
    // login timeout limits the wait.
    odbc.Target = "127.0.0.1,1";
    odbc.User = "gerador";
    odbc.Password = "TopSecret-4711";
    odbc.RequireEncryption = true;
    odbc.LoginTimeoutSeconds = 3;
    odbc.QueryTimeoutSeconds = 7;
    odbc.ODBCDriver = "ODBC Driver 18 for SQL Server";
    try {
        service.Connect(odbc);
    } catch (const std::exception& e) {
        // The message of a failed connection ends up before users and in logs, so the password
        // must not be part of it.
        EXPECT_EQ(std::string(e.what()).find("TopSecret-4711"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(service.Connected());
    // The settings can still be read after the failure, which shows how each field of the
    // connection was carried over.
    const auto& settings = service.DM().Conexao.Settings();
    EXPECT_EQ(settings.Provider, data::TConnectionSettings::TProvider::SQLServer);
    EXPECT_EQ(settings.Server, "127.0.0.1,1");
    // Not given in the connection above: the service puts this name in itself.
    EXPECT_EQ(settings.Database, "T8_Real");
    EXPECT_EQ(settings.Username, "gerador");
    EXPECT_EQ(settings.Password, "TopSecret-4711");
    EXPECT_EQ(settings.ODBCDriver, "ODBC Driver 18 for SQL Server");
    EXPECT_EQ(settings.Encryption, data::TConnectionSettings::TEncryption::Require);
    EXPECT_EQ(settings.LoginTimeoutSeconds, 3);
    EXPECT_EQ(settings.QueryTimeoutSeconds, 7);

    // Another choice after a failure, as the profile chooser allows.
    TPollerService::TConnection embedded;
    embedded.Kind = TPollerService::TConnection::TKind::SQLite;
    embedded.Target = FDb.Folder();
    FDb.Conexao().Close();
    // The same service object is used again, so nothing of the failed server connection may stay
    // behind, the provider included.
    service.Connect(embedded);
    EXPECT_TRUE(service.Connected());
    EXPECT_EQ(service.DM().Conexao.Settings().Provider, data::TConnectionSettings::TProvider::SQLite);
}

TEST_F(PollerService, ADatabaseLockedAtStartIsTriedAgainAfterADelay) {
    FDb.Conexao().Close();
    TPollerService::TOptions options;
    options.ProgramFileName = FProgramDir.File("gerador-pdf");
    TPollerService::TConnection connection;
    connection.Kind = TPollerService::TConnection::TKind::SQLite;
    connection.Target = FDb.Folder();

    // Another program holds the queue's database exclusively.
    TTempDir elsewhere;
    data::TSQLiteConnection other;
    data::TConnectionSettings settings;
    // The second connection has its main files in a folder of its own; the attached queue database
    // is the only one it shares with the service.
    settings.Server = elsewhere.Path();
    other.Open(settings);
    other.Execute("ATTACH DATABASE ? AS held",
                  {data::TParam(data::TSQLiteConnection::DatabaseFile(FDb.Folder(), "CV_PRINCIPAL"))});
    // In this mode SQLite keeps the file lock after a commit until the connection gives it up, so
    // later on the COMMIT alone would not free the database.
    other.Execute("PRAGMA held.locking_mode = EXCLUSIVE", {});
    other.Execute("BEGIN EXCLUSIVE", {});
    // Sets the column to itself: a real write to the held file that changes no value.
    other.Execute("UPDATE held.CV_Atualizacoes_Tabelas SET Tabela = Tabela", {});

    {
        // A stop while waiting ends the start.
        TPollerService stopped(options, FView);
        // A wait that returns true means stop: WhileLocked gives false and the action is not tried
        // again. The line about the lock was logged before the wait, which is why two lines are
        // expected below.
        EXPECT_FALSE(stopped.WhileLocked([&] { stopped.Connect(connection); }, [](std::int64_t) { return true; }));
        EXPECT_FALSE(stopped.Connected());
    }
    TPollerService service(options, FView);
    // The lock is released inside the wait, so the first attempt must fail and the second succeed,
    // which makes one wait of 1000 ms.
    ASSERT_TRUE(service.WhileLocked([&] { service.Connect(connection); },
                                    [&](std::int64_t ms) {
                                        FWaits.push_back(ms);
                                        other.Execute("COMMIT", {});
                                        // The close is what frees the file; the COMMIT before it
                                        // ends the transaction but not the exclusive mode.
                                        other.Close();
                                        return false;
                                    }));
    EXPECT_TRUE(service.Connected());
    EXPECT_EQ(FWaits, (std::vector<std::int64_t>{1000}));
    ASSERT_EQ(FView.Lines.size(), 2u) << "one for each service";
    for (const auto& line : FView.Lines) {
        // The words in brackets are SQLite's own error text, carried into the line.
        EXPECT_EQ(line.rfind("Banco de dados bloqueado por outro processo (database is locked", 0), 0u) << line;
        EXPECT_NE(line.find("nova tentativa em 1 s"), std::string::npos) << line;
    }
    // With no lock in the way the action runs at once and the answer is true.
    EXPECT_TRUE(service.WhileLocked([&] { service.MaintainTables(); }, WaitOut()));

    // Other failures are not waited for.
    TPollerService::TConnection missing = connection;
    missing.Target = FDb.Folder() + "/missing";
    TPollerService again(options, FView);
    // A missing folder will not mend itself by waiting, so the exception reaches the caller where
    // a lock would have led to another try.
    EXPECT_THROW(again.WhileLocked([&] { again.Connect(missing); }, WaitOut()), std::exception);
}

// Server and user name stay in the data module after connecting, and only the password is emptied.
TEST_F(PollerService, AProfilesPasswordLeavesTheDataModuleOnceConnected) {
    FDb.Conexao().Close();
    TPollerService::TOptions options;
    options.ProgramFileName = FProgramDir.File("gerador-pdf");
    TPollerService service(options, FView);
    data::TConnectionProfile profile;
    profile.Tipo = "SQLITE";
    profile.Servidor = FDb.Folder();
    profile.Usuario = "gerente";
    profile.Senha = "Senha-da-rede";
    service.Connect(profile);
    EXPECT_TRUE(service.Connected());
    EXPECT_EQ(service.DM().Servidor, FDb.Folder());
    EXPECT_EQ(service.DM().Usuario_Banco, "gerente");
    EXPECT_EQ(service.DM().Senha_Banco, "") << "the connection holds the one copy it needs";
}

// The first line is taken without its line end, be it \n or \r\n. An empty file is no failure: it
// gives an empty password and true.
TEST_F(PollerService, APasswordFileGivesItsFirstLine) {
    struct {
        const char* Case;
        std::string Content;
        std::string Expected;
    } cases[] = {
        {"a line", "Pa55word\n", "Pa55word"},
        {"a Windows line", "Pa55word\r\nnext\n", "Pa55word"},
        {"no line end", "only", "only"},
        {"empty", "", ""},
        {"longer than a read", std::string(2000, 'k') + "\nx", std::string(2000, 'k')},
    };
    for (const auto& c : cases) {
        const std::string file = FProgramDir.File("password");
        // Binary mode keeps the \r\n as written, and trunc removes the text of the case before.
        // The stream is a temporary, so it is closed and its data is in the file before the next
        // statement reads it.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.Content;
        // Starts with a text so that a read which added to the old value, or left it for the empty
        // file, would be seen.
        platform::TSecret password("left over");
        EXPECT_TRUE(reports::ReadPasswordFile(file, password)) << c.Case;
        EXPECT_EQ(password, c.Expected) << c.Case;
    }
    platform::TSecret password;
    // Only a file that cannot be read gives false, which lets a caller tell it from an empty one.
    EXPECT_FALSE(reports::ReadPasswordFile(FProgramDir.File("none"), password));
}

TEST_F(PollerService, OnlyTheJobsOfThisBuild) {
    EXPECT_TRUE(TPollerService::HasJob("trivial"));
    EXPECT_TRUE(TPollerService::HasJob("report"));
    EXPECT_FALSE(TPollerService::HasJob(""));
    EXPECT_EQ(TPollerService::TOptions().Job, "report");
    TPollerService::TOptions options;
    options.Job = "reports";
    options.ProgramFileName = FProgramDir.File("gerador-pdf");
    // An unknown job is refused when the service is made, before a connection or a tick. "reports"
    // is one letter away from a valid name, so near matches do not count.
    EXPECT_ANY_THROW(TPollerService(options, FView));
}

}  // namespace
