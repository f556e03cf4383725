// Each step of a tick failed in turn — the link lost before or after the
// statement, the statement refused, the disk full, the process killed — over
// many runs: every request ends recorded once or still pending, never with
// only one of its two rows recorded, and a clean generator records the
// pending ones afterwards, each exactly once.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <iostream>
#include <map>
#include <sstream>

#include "data/TQuery.h"
#include "reports/TFilaPDFPoller.h"
#include "support/PollerFixture.h"

namespace {

using data::EDatabaseError;
using data::ISQLDialect;
using testing_support::TBackend;
using testing_support::TFaultPlan;
using testing_support::TPollerFixture;

// Match takes the dialect because statement texts come from the backend's dialect, so the text is
// asked for only when a fault is set up.
struct TStep {
    const char* Name;
    std::function<std::string(const ISQLDialect&)> Match;  // empty: the job itself
    // A tick sends the same start and commit text twice, first for the claim and then for the
    // recording. With Skip = 1 the claim's statement passes and the recording's is hit.
    int Skip = 0;                                           // matching statements of the tick before it
};

// Ten statements and the job make eleven steps. The test names the "record: both updates" row by
// its text, so renaming it here alone would drop the midway case without a failure.
const std::vector<TStep>& Steps() {
    static const std::vector<TStep> steps = {
        {"claim: transaction start", [](const ISQLDialect& d) { return d.StartTransaction(); }},
        {"claim: queue query", [](const ISQLDialect& d) { return d.FilaPDFSelect(); }},
        {"claim: holder", [](const ISQLDialect& d) { return d.ClaimHolder(); }},
        {"claim: take a row", [](const ISQLDialect& d) { return d.ClaimUpdate(); }},
        {"claim: add a row", [](const ISQLDialect& d) { return d.ClaimInsert(); }},
        {"claim: commit", [](const ISQLDialect& d) { return d.CommitTransaction(); }},
        {"job", nullptr},
        {"record: transaction start", [](const ISQLDialect& d) { return d.StartTransaction(); }, 1},
        {"record: end the claim", [](const ISQLDialect& d) { return d.ClaimRelease(); }},
        {"record: both updates", [](const ISQLDialect& d) { return d.RecordResult(); }},
        {"record: commit", [](const ISQLDialect& d) { return d.CommitTransaction(); }, 1},
    };
    return steps;
}

// Rows in Faults() are filled by position, so the order of the fields matters. A row that stops
// early keeps the defaults: the two lost-link rows get "Communication link failure" and no kill.
struct TFaultKind {
    const char* Name;
    EDatabaseError::TKind Kind = EDatabaseError::dekConnectionLost;
    TFaultPlan::TWhen When = TFaultPlan::TWhen::Before;
    const char* Message = "Communication link failure";
    bool Kill = false;
    bool Midway = false;
};

// Four kinds fail a statement while the generator lives on; three kill the process. Ten statement
// steps with six kinds, the job with two kills and the single midway case make 63 cases.
const std::vector<TFaultKind>& Faults() {
    static const std::vector<TFaultKind> faults = {
        {"connection lost before", EDatabaseError::dekConnectionLost, TFaultPlan::TWhen::Before},
        {"connection lost after", EDatabaseError::dekConnectionLost, TFaultPlan::TWhen::After},
        {"statement refused", EDatabaseError::dekStatement, TFaultPlan::TWhen::Before, "refused by the server"},
        {"disk full", EDatabaseError::dekDiskFull, TFaultPlan::TWhen::Before, "database or disk is full"},
        {"kill before", EDatabaseError::dekStatement, TFaultPlan::TWhen::Before, "", true},
        {"kill after", EDatabaseError::dekStatement, TFaultPlan::TWhen::After, "", true},
        {"kill midway", EDatabaseError::dekStatement, TFaultPlan::TWhen::Before, "", true, true},
    };
    return faults;
}

class PollerFaultMatrix : public TPollerFixture {
protected:
    // With 63 cases this gives 252 faulty ticks, and with two requests for each run, 504 requests.
    static constexpr int kRunsPerCase = 4;

    void SetUp() override {
        TPollerFixture::SetUp();
        // A skip in the fixture's SetUp returns from that function only, so without this check the
        // set-up below would still run for a skipped test.
        if (IsSkipped()) return;
        // "path" is also the text that the last query of ExpectWholeOrNothing looks for, so the
        // two must change together.
        FJob.Results["1"] = "path";
        // The number of times each request row is recorded, as the database sees it.
        FDb->Exec("CREATE TABLE CV_PRINCIPAL.Gravacoes (Ordem_Fila int)");
        // The trigger fires on an update that sets Data_Hora_Gerado, even to the value it already
        // has, so a second recording shows up as a second row. Its insert belongs to the same
        // transaction as the update, so a recording that is rolled back leaves no trace here.
        FDb->Exec("CREATE TRIGGER CV_PRINCIPAL.conta_gravacao AFTER UPDATE OF Data_Hora_Gerado ON "
                  "CV_Whatsapp_Gerar_PDF WHEN NEW.Data_Hora_Gerado IS NOT NULL BEGIN "
                  "INSERT INTO Gravacoes (Ordem_Fila) VALUES (NEW.Ordem_Fila); END");
    }

    std::int64_t Recordings(std::int64_t ordem) {
        return FDb->Exec("SELECT COUNT(*) FROM CV_PRINCIPAL.Gravacoes WHERE Ordem_Fila = ?", {data::TParam(ordem)})
            .Rows.at(0)
            .at(0)
            .AsInteger();
    }

    // Calls step.Match, which throws for the job's empty one. Both callers see to that first:
    // KilledTick tests Match, and the matrix skips the job for kinds that do not kill.
    TFaultPlan::TFault FaultFor(const TStep& step, const TFaultKind& kind) {
        TFaultPlan::TFault fault;
        fault.Match = step.Match(FDb->Conexao().Dialect());
        fault.Skip = step.Skip;
        fault.Kind = kind.Kind;
        fault.When = kind.When;
        fault.Message = kind.Message;
        fault.Kill = kind.Kill;
        fault.Midway = kind.Midway;
        return fault;
    }

    // One tick of a generator of its own in a child process that dies at the
    // step; false when it did not die there.
    bool KilledTick(const TStep& step, const TFaultKind& kind) {
        // Text still buffered at the fork would be copied into the child and could come out twice.
        std::cout.flush();
        const pid_t pid = fork();
        if (pid == 0) {
            // The child opens a connection of its own from the settings, since an SQLite
            // connection must not be used across a fork.
            data::TConexao conexao(FDb->Settings());
            auto plan = testing_support::TFaultyConnection::Install(conexao);
            conexao.Open();
            conexao.SetDatabase("T8_Real");
            testing_support::TScriptedJob job;
            job.Results["1"] = "path";
            // The job has no statement to match, so the child kills itself from inside the job.
            // When plays no part there: "kill before" and "kill after" do the same.
            if (step.Match)
                plan->Add(FaultFor(step, kind));
            else
                job.OnCall = [] { raise(SIGKILL); };
            testing_support::TManualClock clock;
            reports::TPollerTimer timer(clock, 0);
            testing_support::TRecordingView view;
            reports::TFilaPDFPoller::TOptions options;
            options.ClaimSeconds = 0;  // a dead generator's claim has run out at once
            reports::TFilaPDFPoller poller(conexao, job, timer, view, options);
            poller.TimeFilaPDFTimer();
            // Reached only when the tick came back alive. _exit skips the destructors and exit
            // handlers copied from the parent, and the normal exit makes KilledTick return false.
            _exit(3);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // Death by another signal, such as a crash, gives false as well, so it cannot pass for the
        // planned kill.
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    std::int64_t Count(const std::string& sql) { return FDb->Exec(sql).Rows.at(0).at(0).AsInteger(); }

    // Every request's two rows agree, none was recorded twice, and each
    // recorded one holds the job's result.
    void ExpectWholeOrNothing(const std::string& where) {
        // Each IS NULL yields 0 or 1, so <> finds the pairs that disagree: a request with its time
        // set (0) whose queue row has none (1) is counted, while 0 and 0 or 1 and 1 are not.
        EXPECT_EQ(Count("SELECT COUNT(*) FROM CV_PRINCIPAL.CV_Whatsapp_Gerar_PDF PDF JOIN CV_PRINCIPAL.CV_Whatsapp_Fila "
                        "Fila ON Fila.Ordem = PDF.Ordem_Fila WHERE (PDF.Data_Hora_Gerado IS NULL) <> "
                        "(Fila.Data_Agendado IS NULL)"),
                  0)
            << where << ": half-recorded requests";
        EXPECT_EQ(Count("SELECT COUNT(*) FROM (SELECT Ordem_Fila FROM CV_PRINCIPAL.Gravacoes GROUP BY Ordem_Fila "
                        "HAVING COUNT(*) > 1)"),
                  0)
            << where << ": requests recorded twice";
        // IS NOT also counts a recorded row whose Caminho_PDF is NULL; with <> the comparison
        // would be NULL and the row would slip through.
        EXPECT_EQ(Count("SELECT COUNT(*) FROM CV_PRINCIPAL.CV_Whatsapp_Gerar_PDF WHERE Data_Hora_Gerado IS NOT NULL "
                        "AND Caminho_PDF IS NOT 'path'"),
                  0)
            << where;
    }
};

// Each run queues two requests, lets one tick fail, checks the rows, then lets clean ticks finish
// the work and checks again. Because a run ends with nothing pending, the next one starts from a
// known state.
TEST_P(PollerFaultMatrix, EveryStepOfATickFailedInTurnLeavesEachRequestRecordedOnceOrPending) {
    struct TFigures {
        int Runs = 0, Recorded = 0, Pending = 0;
    };
    std::map<std::string, TFigures> byFault;
    // Holds every request queued so far, over all cases; its size is the number of recordings
    // expected at the end of a run.
    std::vector<std::int64_t> ordens;
    int minute = 0;
    for (const auto& step : Steps()) {
        for (const auto& kind : Faults()) {
            if (!step.Match && !kind.Kill) continue;         // a job fails only by dying
            if (kind.Midway && !step.Match) continue;
            // Only this statement carries two updates to be killed between. The std::string makes
            // the comparison one of text and not of pointers.
            if (kind.Midway && step.Name != std::string("record: both updates")) continue;
            const std::string where = std::string(step.Name) + " / " + kind.Name;
            for (int run = 0; run < kRunsPerCase; ++run) {
                char when[32];
                // Each run gets the next minute: minute 75 becomes 01:15, and the last one, 251,
                // becomes 04:11.
                std::snprintf(when, sizeof when, "2024-02-01 %02d:%02d:00", minute / 60 % 24, minute % 60);
                ++minute;
                const auto taken = Pending(1, when);
                ordens.push_back(taken);
                // The second request is dated at the end of the year, so the faulty tick, which
                // serves the oldest first, meets the one in taken. It shows that a fault on one
                // request does not hold up another.
                ordens.push_back(Pending(1, "2024-12-31 23:59:00"));
                if (kind.Kill) {
                    ASSERT_TRUE(KilledTick(step, kind)) << where << ": the fault was not reached";
                } else {
                    // Here the fault strikes the fixture's own poller, which lives on and must
                    // recover by itself. The plan is emptied after the tick so that a fault not
                    // used up cannot hit the clean ticks.
                    FPlan->Add(FaultFor(step, kind));
                    Tick();
                    FPlan->Faults.clear();
                }
                ExpectWholeOrNothing(where + ", after the fault");
                auto& figures = byFault[kind.Name];
                ++figures.Runs;
                // Both outcomes are right after a fault: a link lost after the recording's commit
                // leaves the request recorded, one lost before it leaves it pending.
                ++(FDb->Request(taken).Handled ? figures.Recorded : figures.Pending);

                // A clean generator goes on: every request recorded, each once.
                for (int tick = 0; tick < 10; ++tick) {
                    Tick();
                    // A tick that failed may also report no request, so the error must be empty
                    // too before the queue counts as done. At most two requests are pending, so
                    // ten ticks leave room to spare.
                    if (!FPoller->LastTickHadRequest() && FPoller->LastTickError().empty()) break;
                }
                ExpectWholeOrNothing(where + ", afterwards");
                ASSERT_EQ(Count("SELECT COUNT(*) FROM CV_PRINCIPAL.CV_Whatsapp_Gerar_PDF WHERE Data_Hora_Gerado IS NULL"),
                          0)
                    << where << ": left pending";
                // No request has two recordings, as checked just above, so an equal total means
                // that each one has exactly one. The total grows by two with each run.
                ASSERT_EQ(Count("SELECT COUNT(*) FROM CV_PRINCIPAL.Gravacoes"), std::int64_t(ordens.size())) << where;
            }
        }
    }
    std::ostringstream report;
    int runs = 0;
    // The runs differ by kind: 40 for each of the four that do not kill, 44 for "kill before" and
    // "kill after", which include the job, and 4 for "kill midway".
    for (const auto& [fault, figures] : byFault) {
        report << fault << ": " << figures.Runs << " runs, " << figures.Recorded << " recorded, " << figures.Pending
               << " pending after the fault; ";
        runs += figures.Runs;
    }
    std::cout << "[ figures  ] " << runs << " faulty ticks over " << ordens.size() << " requests: " << report.str()
              << "none half-recorded, every one recorded once afterwards\n";
    RecordProperty("figures", report.str());
}

// The midway case alone, ten times, with the rows looked at one by one: the first update had run
// when the process died, so only the transaction keeps it from being seen.
TEST_P(PollerFaultMatrix, AKillBetweenTheTwoUpdatesLeavesNeitherRowRecorded) {
    const TStep step{"record: both updates", [](const ISQLDialect& d) { return d.RecordResult(); }};
    const TFaultKind kill{"kill midway", EDatabaseError::dekStatement, TFaultPlan::TWhen::Before, "", true, true};
    for (int run = 0; run < 10; ++run) {
        auto ordem = Pending(1);
        ASSERT_TRUE(KilledTick(step, kill));
        EXPECT_FALSE(FDb->Request(ordem).Handled) << run;
        EXPECT_FALSE(FDb->Fila(ordem).Agendado) << run;
        // The counting trigger's row is gone along with the update that fired it.
        EXPECT_EQ(Recordings(ordem), 0) << run;
        // The fixture's poller can take the request straight away, because the dead child's claim
        // was made for zero seconds.
        Tick();
        EXPECT_TRUE(FDb->Request(ordem).Handled) << run;
        EXPECT_TRUE(FDb->Fila(ordem).Agendado) << run;
    }
}

// The counting trigger and the IS NOT comparison with a text are written in SQLite's SQL, so the
// suite runs on that backend alone.
INSTANTIATE_TEST_SUITE_P(Backends, PollerFaultMatrix, ::testing::Values(TBackend::SQLite),
                         testing_support::TBackendName());

}  // namespace
