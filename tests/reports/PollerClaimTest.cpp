// Several generators on one queue, claims that run out, requests whose
// recording keeps failing, and what counts as a layout identifier.

#include <gtest/gtest.h>

#include <algorithm>
#include <latch>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include "data/SchemaTables.h"
#include "data/TQuery.h"
#include "reports/TFilaPDFPoller.h"
#include "support/PollerFixture.h"

namespace {

using testing_support::TBackend;
using testing_support::TManualClock;
using testing_support::TPollerFixture;
using testing_support::TRecordingView;

// Gives the tests direct access to the reservation table, to read, plant or expire claims between
// the poller's ticks. Expiry is judged by the database server's clock, so tests move Livre_Em
// instead of waiting or turning a clock of their own.
class PollerClaim : public TPollerFixture {
protected:
    std::string Reserva() const { return FDb->Table(data::kTabelaReserva); }
    // The reservation row of a request: its generator, failed recordings, and
    // whether it is free now on the server's clock. Empty when there is none.
    struct TReserva {
        bool Exists = false;
        std::string Gerador;
        std::int64_t Tentativas = 0;
        bool Free = false;
    };
    // The server itself compares Livre_Em with its present time, and a null Livre_Em counts as
    // free. Without a row, Free stays false, so a true Free also proves that the row exists.
    TReserva ReservaOf(std::int64_t ordem) {
        const std::string now = FDb->IsSQLite() ? data::TSQLiteDialect::kUtcNow : "GetUTCDate()";
        auto r = FDb->Exec("SELECT Gerador, Tentativas, CASE WHEN Livre_Em IS NULL OR Livre_Em <= " + now +
                               " THEN 1 ELSE 0 END FROM " + Reserva() + " WHERE Ordem_Fila = ?",
                           {data::TParam(ordem)});
        TReserva row;
        if (r.Rows.empty()) return row;
        row.Exists = true;
        row.Gerador = r.Rows[0][0].AsString();
        row.Tentativas = r.Rows[0][1].IsNull() ? 0 : r.Rows[0][1].AsInteger();
        row.Free = r.Rows[0][2].AsInteger() == 1;
        return row;
    }
    // Another generator's claim on a request, running out `seconds` from now (negative: run out).
    void HeldBy(std::int64_t ordem, const std::string& gerador, int seconds) {
        // The SQLite format has milliseconds, like the fixed date in FreeNow, so the stored texts
        // sort in time order. The sign of the number carries over: 600 gives '600 seconds', -5
        // gives '-5 seconds'.
        const std::string until = FDb->IsSQLite()
                                      ? "strftime('%Y-%m-%d %H:%M:%f', 'now', '" + std::to_string(seconds) + " seconds')"
                                      : "DateAdd(second, " + std::to_string(seconds) + ", GetUTCDate())";
        // Removes whatever claim the request has, including the poller's own when this is called
        // from inside a running job, so that the new row replaces it.
        FDb->Exec("DELETE FROM " + Reserva() + " WHERE Ordem_Fila = ?", {data::TParam(ordem)});
        FDb->Exec("INSERT INTO " + Reserva() + " (Ordem_Fila, Gerador, Livre_Em, Tentativas) VALUES (?, ?, " + until +
                      ", 0)",
                  {data::TParam(ordem), gerador});
    }
    // Moves the expiry alone. Gerador and Tentativas stay, so a takeover can still name the former
    // holder and the count of failed recordings goes on from where it was.
    void FreeNow(std::int64_t ordem) {
        const std::string past = FDb->IsSQLite() ? "'2000-01-01 00:00:00.000'" : "CONVERT(datetime, '2000-01-01', 120)";
        FDb->Exec("UPDATE " + Reserva() + " SET Livre_Em = " + past + " WHERE Ordem_Fila = ?", {data::TParam(ordem)});
    }
    // The request row refuses to be recorded for this one request.
    void RefuseRecording(std::int64_t ordem) {
        // The trigger aborts an update of this one request's row; other requests are recorded as
        // usual. The claim lives in another table and is not touched by it.
        if (FDb->IsSQLite()) {
            FDb->Exec("CREATE TRIGGER CV_PRINCIPAL.refused BEFORE UPDATE ON CV_Whatsapp_Gerar_PDF WHEN OLD.Ordem_Fila = " +
                      N(ordem) + " BEGIN SELECT RAISE(ABORT, 'recording refused'); END");
        } else {
            // SQL Server creates a trigger in the current database and accepts no database name
            // before it, so the connection switches over and then back to the one the fixture
            // works in.
            FDb->Conexao().SetDatabase("CV_Principal");
            FDb->Exec("CREATE TRIGGER refused ON CV_Whatsapp_Gerar_PDF AFTER UPDATE AS IF EXISTS (SELECT 1 FROM "
                      "inserted WHERE Ordem_Fila = " + N(ordem) +
                      ") BEGIN RAISERROR('recording refused', 16, 1); ROLLBACK TRANSACTION; END");
            FDb->Conexao().SetDatabase("T8_Real");
        }
    }
};

TEST_P(PollerClaim, TheClaimEndsWithTheRecording) {
    FJob.Results["1"] = "path";
    auto ordem = Pending(1);
    // Starts false and is set inside the callback, so the test also fails when the job is never
    // called.
    bool heldDuringJob = false;
    FJob.OnCall = [&] {
        // The job runs outside any transaction, with the request held by this generator.
        EXPECT_FALSE(FDb->Conexao().InTransaction());
        auto held = ReservaOf(ordem);
        heldDuringJob = held.Exists && !held.Free && held.Gerador == FPoller->Options().Gerador;
    };
    Tick();
    EXPECT_TRUE(heldDuringJob);
    EXPECT_TRUE(FDb->Request(ordem).Handled);
    EXPECT_FALSE(ReservaOf(ordem).Exists) << "removed in the recording's transaction";
}

TEST_P(PollerClaim, ARequestAnotherGeneratorHoldsIsLeftToItUntilItsClaimRunsOut) {
    FJob.Results["1"] = "path";
    // The held request is the older one. Without the foreign claim it would go first, so the line
    // for the other request shows that it was passed over.
    auto held = Pending(1, "2024-01-01 09:00:00");
    auto next = Pending(1, "2024-01-01 10:00:00");
    HeldBy(held, "elsewhere:77:cafe", 600);
    Tick();
    EXPECT_EQ(FView.Lines, (std::vector<std::string>{"Fila " + N(next) + " OK - path"})) << "the next one goes first";
    // Only the held request is left: the tick adds no line and reports that it had no request,
    // though one is still unrecorded.
    Tick();
    EXPECT_EQ(FView.Lines.size(), 1u);
    EXPECT_FALSE(FPoller->LastTickHadRequest());
    EXPECT_FALSE(FDb->Request(held).Handled);

    // The other generator died: once its claim has run out, the request is taken over.
    FreeNow(held);
    Tick();
    EXPECT_EQ(FView.Lines.at(1), "Fila " + N(held) + " retomada: a reserva de elsewhere:77:cafe expirou");
    EXPECT_EQ(FView.Lines.at(2), "Fila " + N(held) + " OK - path");
    EXPECT_TRUE(FDb->Request(held).Handled);
    // One call for each request: the takeover ran the held one once, and the ticks before it did
    // not start it.
    EXPECT_EQ(FJob.Calls.size(), 2u);
}

TEST_P(PollerClaim, AClaimTakenOverMeanwhileIsNotRecordedASecondTime) {
    // This generator's claim ran out during a long job and another generator
    // took the request over: this one's result is not recorded.
    FJob.Results["1"] = "path";
    auto ordem = Pending(1);
    // Swaps the holder while the job is running, after this poller has made its claim. The result
    // "path" then arrives when the claim belongs to someone else.
    FJob.OnCall = [&] { HeldBy(ordem, "elsewhere:78:beef", 600); };
    Tick();
    ASSERT_EQ(FView.Lines.size(), 2u);
    EXPECT_EQ(FView.Lines[0], "Fila " + N(ordem) + " Falhou");
    EXPECT_NE(FView.Lines[1].find("another generator holds request " + N(ordem)), std::string::npos) << FView.Lines[1];
    EXPECT_FALSE(FDb->Request(ordem).Handled);
    // Neither the request row nor the queue row is marked, so the request stays pending for its
    // new holder.
    EXPECT_FALSE(FDb->Fila(ordem).Agendado);
    auto reserva = ReservaOf(ordem);
    EXPECT_EQ(reserva.Gerador, "elsewhere:78:beef") << "the other generator's claim is left alone";
    EXPECT_FALSE(reserva.Free);
}

TEST_P(PollerClaim, ARequestWhoseRecordingKeepsFailingWaitsLongerEachTimeAndTheOthersGoOn) {
    FJob.Results["1"] = "path";
    auto failing = Pending(1, "2024-01-01 09:00:00");
    auto next = Pending(1, "2024-01-01 10:00:00");
    RefuseRecording(failing);
    // The first two failures bring no delay, and the failing request is older, so it is picked
    // again ahead of the other. The third failure sets a wait of 10 seconds, which is what the
    // checks after the loop see.
    for (int tick = 1; tick <= 3; ++tick) {
        Tick();
        EXPECT_EQ(FJob.Calls.back().Ordem_Fila, N(failing)) << "taken again at once: tick " << tick;
    }
    EXPECT_EQ(FView.Lines.back(), "Fila " + N(failing) +
                                      ": a gravação falhou 3 vezes; nova tentativa em 10 s, as seguintes vão antes");
    EXPECT_EQ(ReservaOf(failing).Tentativas, 3);
    EXPECT_FALSE(ReservaOf(failing).Free);
    Tick();
    EXPECT_EQ(FJob.Calls.back().Ordem_Fila, N(next));
    EXPECT_TRUE(FDb->Request(next).Handled);
    Tick();
    // Three runs of the failing request and one of the other make four. The last tick found
    // nothing free, as the wait was still on.
    EXPECT_EQ(FJob.Calls.size(), 4u) << "the failing one waits";
    EXPECT_FALSE(FPoller->LastTickHadRequest());

    // Tentativas is still 3 after this, so the next failure is the fourth and doubles the wait
    // from 10 to 20 seconds instead of starting over.
    FreeNow(failing);  // its delay has passed
    Tick();
    EXPECT_EQ(FJob.Calls.size(), 5u);
    EXPECT_EQ(FView.Lines.back(), "Fila " + N(failing) +
                                      ": a gravação falhou 4 vezes; nova tentativa em 20 s, as seguintes vão antes");
    EXPECT_FALSE(FDb->Request(failing).Handled);
    EXPECT_FALSE(FDb->Fila(failing).Agendado);
}

TEST_P(PollerClaim, OwnClaimLeftByAFailedTickIsTakenAgainAtOnce) {
    // The link broke after the claim was made, at the claim and at its repetition:
    // the same generator takes the request again at the next tick instead of
    // waiting for its claim to run out.
    FJob.Results["1"] = "path";
    auto ordem = Pending(1);
    // With After, the commit takes effect before the link fails: the claim is stored although the
    // poller gets an error. Two times covers the first attempt and the repetition within the tick,
    // so the tick ends in an error.
    FPlan->Add({.Match = FDb->Conexao().Dialect().CommitTransaction(),
                .When = testing_support::TFaultPlan::TWhen::After,
                .Times = 2});
    Tick();
    // rfind from position 0 asks whether the line begins with "Erro ". The job has not run at this
    // point, but the row already carries this poller's name.
    EXPECT_EQ(FView.Lines.back().rfind("Erro ", 0), 0u) << FView.Lines.back();
    EXPECT_EQ(ReservaOf(ordem).Gerador, FPoller->Options().Gerador);
    EXPECT_FALSE(ReservaOf(ordem).Free);
    EXPECT_TRUE(FJob.Calls.empty());
    Tick();
    EXPECT_EQ(FView.Lines.back(), "Fila " + N(ordem) + " OK - path");
    EXPECT_EQ(FJob.Calls.size(), 1u);
}

TEST_P(PollerClaim, AClaimThatLostTheLinkIsMadeAgainWithinTheTick) {
    FJob.Results["1"] = "path";
    auto ordem = Pending(1);
    // The fault strikes the insert of the claim, not the commit. One OK line and nothing else
    // means that the repetition succeeded without being reported.
    FPlan->Add({.Match = FDb->Conexao().Dialect().ClaimInsert()});
    Tick();
    EXPECT_EQ(FView.Lines, (std::vector<std::string>{"Fila " + N(ordem) + " OK - path"}));
}

TEST_P(PollerClaim, AnInterruptedJobIsGivenBackUnrecordedAndTakenAgain) {
    // A stop that could not wait for the job: whatever it answered is not recorded.
    FJob.Results["1"] = "Erro interrupted";
    auto ordem = Pending(1);
    // The interruption comes while the job is running, so the poller learns of it only once the
    // job has answered.
    FJob.OnCall = [&] { FPoller->Interrupt(); };
    Tick();
    EXPECT_EQ(FView.Lines, (std::vector<std::string>{"Fila " + N(ordem) + " interrompida: continua pendente"}));
    EXPECT_FALSE(FDb->Request(ordem).Handled);
    auto reserva = ReservaOf(ordem);
    // The row is kept but freed, and the failure count stays at 0, so interruptions do not add to
    // the delay of later retries.
    EXPECT_TRUE(reserva.Free);
    EXPECT_EQ(reserva.Tentativas, 0) << "not a failed recording";
    // Without this, the second run would interrupt the poller again and the request would stay
    // pending.
    FJob.OnCall = nullptr;
    FJob.Results["1"] = "path";
    Tick();
    EXPECT_EQ(FView.Lines.back(), "Fila " + N(ordem) + " OK - path");
}

INSTANTIATE_TEST_SUITE_P(Backends, PollerClaim, ::testing::Values(TBackend::SQLite, TBackend::SQLServer),
                         testing_support::TBackendName());

TEST(PollerRetryDelay, GrowsFromTheFirstDelayAndStaysWithinTheLimit) {
    // The connection is never opened: the delay is worked out from the number of failures alone.
    data::TConexao conexao;
    TManualClock clock;
    reports::TPollerTimer timer(clock, 0);
    TRecordingView view;
    testing_support::TScriptedJob job;
    reports::TFilaPDFPoller poller(conexao, job, timer, view);
    // From the third failure on, the delay is 10 seconds doubled for each further one, up to 3600.
    // The 11th gives 10 * 256 = 2560; the 12th would give 5120 and is cut to 3600. At 400 a plain
    // doubling would overflow an int, so the limit has to hold there too.
    const std::pair<int, int> cases[] = {{1, 0}, {2, 0}, {3, 10}, {4, 20}, {5, 40}, {11, 2560}, {12, 3600}, {400, 3600}};
    for (auto [failures, seconds] : cases) EXPECT_EQ(poller.RetryDelaySeconds(failures), seconds) << failures;
    // Two calls must give different names. A poller takes a claim under its own name again at
    // once, so generators sharing a name would take each other's requests.
    EXPECT_NE(reports::TFilaPDFPoller::DefaultGerador(), reports::TFilaPDFPoller::DefaultGerador());
}

// SQLite keeps whatever a row was given, whatever the column's type.
class PollerLayoutIdentifier : public TPollerFixture {};

TEST_P(PollerLayoutIdentifier, OnlyWholeNumbersAreLayoutIdentifiers) {
    std::vector<std::int64_t> hostile;
    for (auto value : {data::TParam("1 OR 1=1"), data::TParam::Blob("\x01\x02"), data::TParam(1.5),
                       data::TParam("1.5"), data::TParam(""), data::TParam("x'01'")}) {
        // The queue row is first made with a valid identifier and then overwritten, so the
        // identifier is the one thing wrong with it.
        auto ordem = FDb->AddFila(1);
        FDb->Exec("UPDATE " + FDb->Table("CV_Whatsapp_Fila") + " SET ID_Relatorio = ? WHERE Ordem = ?",
                  {value, data::TParam(ordem)});
        // These requests are an hour older than the valid one below, so any of them that passed as
        // a layout identifier would be run before it.
        FDb->AddRequest(ordem, "2024-01-01 08:00:00");
        hostile.push_back(ordem);
    }
    auto number = FDb->AddFila(1);
    FDb->Exec("UPDATE " + FDb->Table("CV_Whatsapp_Fila") + " SET ID_Relatorio = '7' WHERE Ordem = ?",
              {data::TParam(number)});  // the int column keeps the text as the number 7
    FDb->AddRequest(number, "2024-01-01 09:00:00");
    // The valid request needs a single tick. The second gives the others another chance to be
    // picked, which would show as a further call of the job.
    Tick();
    Tick();
    ASSERT_EQ(FJob.Calls.size(), 1u);
    EXPECT_EQ(FJob.Calls[0].ID_Relatorio, "7");
    for (auto ordem : hostile) {
        EXPECT_FALSE(FDb->Request(ordem).Handled) << ordem;
        EXPECT_FALSE(FDb->Fila(ordem).Agendado) << ordem;
    }
}

// SQLite alone, since an int column of SQL Server could not hold these values as they were given.
INSTANTIATE_TEST_SUITE_P(Backends, PollerLayoutIdentifier, ::testing::Values(TBackend::SQLite),
                         testing_support::TBackendName());

// Generators on threads of their own, each with its connection, as processes
// on one machine or many would run.
class PollerGenerators : public TPollerFixture {
protected:
    static constexpr int kRequests = 500;

    // The job's own record of its runs: which generator ran which request.
    struct TRuns {
        // Guards Runs while the generator threads are working. After the threads are joined it is
        // read without the lock.
        std::mutex Mutex;
        std::vector<std::pair<int, std::string>> Runs;
    };
    // Each thread has its own job, but they share one TRuns, which must outlive them. The returned
    // path contains the request number, so the recorded path can later be checked against its row.
    class TRecordingJob : public reports::IReportJob {
    public:
        TRecordingJob(TRuns& runs, int generator) : FRuns(runs), FGenerator(generator) {}
        std::string gerarPDF(const std::string& pOrdem_Fila, const std::string&, const std::string&,
                             const std::string&, const std::string&, const std::string&) override {
            std::lock_guard lock(FRuns.Mutex);
            FRuns.Runs.emplace_back(FGenerator, pOrdem_Fila);
            return "/var/lib/corvalis/PDF/PDF" + pOrdem_Fila + ".PDF";
        }

    private:
        TRuns& FRuns;
        int FGenerator;
    };

    // Fills the queue, lets the given number of pollers empty it at the same time, then compares
    // the job's record with the tables.
    void RunGenerators(int generators) {
        // Made in shuffled order, so that the oldest first is not the lowest number first.
        std::vector<int> minutes(kRequests);
        for (int i = 0; i < kRequests; ++i) minutes[i] = i;
        // The fixed seed repeats the same order from run to run. Each minute from 0 to 499 occurs
        // once, so no two requests have the same age.
        std::shuffle(minutes.begin(), minutes.end(), std::mt19937(42));
        std::map<std::string, int> madeAt;
        // One transaction for the whole filling, committed before the threads start, so that their
        // connections find the full queue.
        FDb->Exec(FDb->IsSQLite() ? "BEGIN" : "BEGIN TRANSACTION");
        for (int i = 0; i < kRequests; ++i) {
            char when[32];
            // Minute 499 becomes "2024-01-01 08:19:00": 499 / 60 is 8 and the remainder is 19. The
            // day moves on only from minute 1440.
            std::snprintf(when, sizeof when, "2024-01-%02d %02d:%02d:00", 1 + minutes[i] / 1440, minutes[i] / 60 % 24,
                          minutes[i] % 60);
            madeAt[N(Pending(1, when))] = minutes[i];
        }
        FDb->Exec(FDb->IsSQLite() ? "COMMIT" : "COMMIT TRANSACTION");

        TRuns runs;
        std::latch ready(generators);
        std::vector<std::thread> threads;
        std::vector<std::string> errors(generators);
        for (int g = 0; g < generators; ++g) {
            // g is captured by value because the loop goes on changing it; the shared objects are
            // captured by reference and live until the joins.
            threads.emplace_back([&, g] {
                // Tells the handler whether this thread has already counted on the latch. A thread
                // that fails during setup must count down there, or the others would wait forever;
                // one that fails later must not count twice.
                bool arrived = false;
                try {
                    data::TConexao conexao(FDb->Settings());
                    conexao.Open();
                    conexao.SetDatabase("T8_Real");
                    TManualClock clock;
                    reports::TPollerTimer timer(clock, 0);
                    TRecordingView view;
                    TRecordingJob job(runs, g);
                    reports::TFilaPDFPoller poller(conexao, job, timer, view);
                    arrived = true;
                    ready.arrive_and_wait();  // all at once
                    // The bound of 2000 ticks turns a queue that never empties into a test failure
                    // instead of a hang.
                    for (int tick = 0; tick < 4 * kRequests; ++tick) {
                        poller.TimeFilaPDFTimer();
                        // A tick that failed may also report no request, so the queue counts as
                        // empty only when there was no error either. A generator may leave while
                        // another is still busy with its last request.
                        if (!poller.LastTickHadRequest() && poller.LastTickError().empty()) return;
                    }
                    errors[g] = "still busy after " + std::to_string(4 * kRequests) + " ticks";
                } catch (const std::exception& e) {
                    errors[g] = e.what();
                    if (!arrived) ready.count_down();
                }
            });
        }
        // Joining comes first: after it, errors and runs are no longer written and can be read
        // freely.
        for (auto& t : threads) t.join();
        for (int g = 0; g < generators; ++g) EXPECT_EQ(errors[g], "") << "generator " << g;

        // Every request ran exactly once, by the job's own record, and every one is recorded.
        std::map<std::string, int> count;
        std::vector<int> lastBy(generators, -1);
        std::vector<int> share(generators, 0);
        for (const auto& [generator, ordem] : runs.Runs) {
            ++count[ordem];
            ++share[generator];
            // The order holds within one generator, not across them: one may log minute 5 before
            // another logs minute 4. Starting from -1 lets minute 0 pass as a first run.
            EXPECT_GT(madeAt.at(ordem), lastBy[generator]) << "oldest first for generator " << generator;
            lastBy[generator] = madeAt.at(ordem);
        }
        // 500 runs over 500 different requests already means one run each; the loop after it names
        // the request that breaks this.
        EXPECT_EQ(runs.Runs.size(), std::size_t(kRequests));
        EXPECT_EQ(count.size(), std::size_t(kRequests));
        for (const auto& [ordem, times] : count) EXPECT_EQ(times, 1) << "request " << ordem;
        // The job's record shows what ran, these queries what was stored: no request without a
        // generation time, no queue row without a schedule time, and each path belonging to its
        // own request.
        auto pending = FDb->Exec("SELECT COUNT(*) FROM " + FDb->Table("CV_Whatsapp_Gerar_PDF") +
                                 " WHERE Data_Hora_Gerado IS NULL");
        EXPECT_EQ(pending.Rows.at(0).at(0).AsInteger(), 0);
        auto unscheduled = FDb->Exec("SELECT COUNT(*) FROM " + FDb->Table("CV_Whatsapp_Fila") +
                                     " WHERE Data_Agendado IS NULL");
        EXPECT_EQ(unscheduled.Rows.at(0).at(0).AsInteger(), 0);
        auto paths = FDb->Exec("SELECT Ordem_Fila, Caminho_PDF FROM " + FDb->Table("CV_Whatsapp_Gerar_PDF"));
        for (const auto& row : paths.Rows)
            EXPECT_EQ(row[1].AsString(), "/var/lib/corvalis/PDF/PDF" + row[0].AsString() + ".PDF");
        std::string shares;
        for (int g = 0; g < generators; ++g) shares += (g ? ", " : "") + std::to_string(share[g]);
        // How the work was shared depends on thread scheduling, so it is noted in the test report
        // and not checked.
        RecordProperty("requests_per_generator", shares);
    }
};

TEST_P(PollerGenerators, TwoGeneratorsRunEachOfFiveHundredRequestsOnce) { RunGenerators(2); }

TEST_P(PollerGenerators, FourGeneratorsRunEachOfFiveHundredRequestsOnce) { RunGenerators(4); }

INSTANTIATE_TEST_SUITE_P(Backends, PollerGenerators, ::testing::Values(TBackend::SQLite, TBackend::SQLServer),
                         testing_support::TBackendName());

}  // namespace
