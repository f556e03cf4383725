// One tick of the request poller and what it leaves behind, on real databases.

#include <gtest/gtest.h>

#include "data/TQuery.h"
#include "platform/Stream.h"
#include "reports/engine/PrintPages.h"
#include "support/PollerFixture.h"
#include "support/TestSupport.h"

namespace {

using testing_support::TBackend;
using testing_support::TPollerFixture;

class PollerTick : public TPollerFixture {};

// A result is recorded whatever it says, be it a path, an error text or nothing. The request is
// then done and the queue row gets its time and priority 0.
TEST_P(PollerTick, JobOutcomesAreRecordedAndLogged) {
    const std::string path = "/var/lib/corvalis/PDF/PDF240101120000.PDF";
    const std::string failure = "Erro TParameterList.GetItemForName: No parameter named, Filtro, exists";
    struct {
        const char* Case;
        std::string Result;
    } cases[] = {
        {"file written, row recorded", path},
        {"job failed in any step", failure},
        {"no layout row for the identifier", ""},
    };
    int id = 1;
    for (const auto& c : cases) {
        FJob.Results[std::to_string(id)] = c.Result;
        // The identifier is raised only after it has served as the key of the result, so each case
        // has its own: 1, 2 and 3.
        auto ordem = Pending(id++);
        // The log is emptied for each case because the check below compares all of it.
        FView.Lines.clear();
        Tick();
        EXPECT_EQ(FView.Lines, (std::vector<std::string>{"Fila " + N(ordem) + " OK - " + c.Result})) << c.Case;
        auto row = FDb->Request(ordem);
        EXPECT_TRUE(row.Handled) << c.Case;
        // An empty result is stored as an empty text and not as NULL, so a handled row can be told
        // from one never recorded.
        EXPECT_FALSE(row.CaminhoIsNull) << c.Case;
        EXPECT_EQ(row.Caminho_PDF, c.Result) << c.Case;
        auto fila = FDb->Fila(ordem);
        EXPECT_TRUE(fila.Agendado) << c.Case;
        EXPECT_EQ(fila.Prioridade, "0") << c.Case;
        EXPECT_TRUE(FTimer.Enabled()) << c.Case;
    }
    // An error text returned by the job is an ordinary result to the poller, so no balloon is
    // shown for it.
    EXPECT_EQ(FView.BalloonTitle, "");
    // Relies on the new database numbering its queue rows from 1, which makes the third case's row
    // number 3.
    EXPECT_EQ(FView.Lines.back(), "Fila " + N(3) + " OK - ") << "the line ends in a blank";
}

TEST_P(PollerTick, TheJobsWarningsFollowItsResultLine) {
    // The job prints a page with a character no installed font has (U+1FA70)
    // through the poller's job log.
    testing_support::TTempDir dir;
    const std::string pages = dir.File("p.json"), pdf = dir.File("p.pdf");
    platform::WriteFileBytes(pages, R"({"PDFSettings":{"FontEncoding":"feUnicode"},"pages":[{"DrawCommands":[
        {"class":"TDrawText","Left":10000,"Top":10000,"Width":90000,"Height":6000,"Text":"Sapatilha 🩰",
         "Font":{"Name":"DejaVu Sans"}}]}]})");
    FJob.Results["1"] = pdf;
    // Runs inside the job, the only time when FJob.Log is set.
    FJob.OnCall = [&] { reports::PrintPageFile(pages, pdf, FJob.Log); };
    auto ordem = Pending(1);
    Tick();
    // The warning arises while the job runs, before its result is known, yet it stands after the
    // result line: the poller holds it back until then.
    EXPECT_EQ(FView.Lines, (std::vector<std::string>{
                               "Fila " + N(ordem) + " OK - " + pdf,
                               "Fila " + N(ordem) + " aviso: font \"DejaVu Sans\": no installed font has \"🩰\" "
                                                    "(U+1FA70), on page 1; drawn as the font's missing glyph"}));
    EXPECT_FALSE(FJob.Log) << "the log is the poller's during the job only";
    EXPECT_PDF_VALID(pdf);
}

TEST_P(PollerTick, TheJobGetsTheRequestValuesInItsOrder) {
    // All the values differ, so two that were swapped on the way to the job would show.
    auto ordem = FDb->AddFila(7, "5511988887777", "PEDIDO", "1234", "LOJA 2");
    FDb->AddRequest(ordem, "2024-01-01 10:00:00");
    Tick();
    ASSERT_EQ(FJob.Calls.size(), 1u);
    const auto& call = FJob.Calls[0];
    EXPECT_EQ(call.Ordem_Fila, N(ordem));
    EXPECT_EQ(call.Fone_Contato, "5511988887777");
    EXPECT_EQ(call.ID_Relatorio, "7");
    EXPECT_EQ(call.Rotina_Origem, "PEDIDO");
    EXPECT_EQ(call.Ordem_Registro, "1234");
    EXPECT_EQ(call.Filtro, "LOJA 2");
    EXPECT_EQ(FPoller->UniQryFilaPDF().Rows.size(), 1u) << "the queue grid shows the selected request";
}

TEST_P(PollerTick, NullQueueValuesReachTheJobAsEmptyTexts) {
    auto ordem = FDb->AddFila(3);
    // The values are set to NULL by a separate update, after AddFila has made the row.
    FDb->Exec("UPDATE " + FDb->Table("CV_Whatsapp_Fila") +
                  " SET Fone_Contato = NULL, Rotina_Origem = NULL, Ordem_Registro = NULL, Filtro = NULL WHERE Ordem = ?",
              {data::TParam(ordem)});
    FDb->AddRequest(ordem, "2024-01-01 10:00:00");
    Tick();
    ASSERT_EQ(FJob.Calls.size(), 1u);
    const auto& call = FJob.Calls[0];
    // The joined text is empty only when all four parts are.
    EXPECT_EQ(call.Fone_Contato + call.Rotina_Origem + call.Ordem_Registro + call.Filtro, "");
}

// An idle tick is no event: it writes no line, runs no job and leaves the timer on for the next
// one.
TEST_P(PollerTick, NoPendingRequestLeavesNothingBehind) {
    Tick();
    EXPECT_TRUE(FView.Lines.empty());
    EXPECT_TRUE(FJob.Calls.empty());
    EXPECT_TRUE(FTimer.Enabled());
    EXPECT_FALSE(FPoller->LastTickHadRequest());
    EXPECT_TRUE(FPoller->UniQryFilaPDF().Rows.empty());
}

TEST_P(PollerTick, OldestRequestFirstAndTheNextOneAtTheNextTick) {
    // The newer request is queued first, so serving in order of arrival would pick the wrong one.
    auto newer = Pending(1, "2024-01-01 10:00:00");
    auto older = Pending(1, "2024-01-01 09:00:00");
    FJob.Results["1"] = "path";
    // The job takes three seconds; the timer is off meanwhile.
    bool timerOffDuringJob = false;
    FJob.OnCall = [&] {
        // Read from inside the job, since the timer is on again by the time Tick returns.
        timerOffDuringJob = !FTimer.Enabled();
        FClock.Advance(3000);
    };
    Tick();
    EXPECT_TRUE(timerOffDuringJob);
    EXPECT_EQ(FView.Lines, (std::vector<std::string>{"Fila " + N(older) + " OK - path"}));
    EXPECT_FALSE(FDb->Request(newer).Handled);
    // The next tick is due ten seconds after the end of this one.
    EXPECT_EQ(FTimer.DueAtMs(), FClock.NowMs() + 10000);
    FClock.Advance(9999);
    EXPECT_FALSE(FTimer.Due());
    FClock.Advance(1);
    EXPECT_TRUE(FTimer.Due());
    Tick();
    EXPECT_EQ(FView.Lines.back(), "Fila " + N(newer) + " OK - path");
    EXPECT_TRUE(FDb->Request(newer).Handled);
    Tick();
    EXPECT_EQ(FView.Lines.size(), 2u);
}

// The four unusable requests are all older than the valid one. If the select let them through, one
// of them would be taken first, and the valid one would wait behind it.
TEST_P(PollerTick, RequestsWithoutALayoutOrQueueRowAreSkippedWithoutBlockingOthers) {
    FDb->AddRequest(999999, "2024-01-01 08:00:00");  // no queue row
    auto nullId = Pending(std::nullopt, "2024-01-01 08:01:00");
    auto zeroId = Pending(0, "2024-01-01 08:02:00");
    auto negativeId = Pending(-1, "2024-01-01 08:03:00");
    auto valid = Pending(5, "2024-01-01 09:00:00");
    Tick();
    EXPECT_EQ(FView.Lines, (std::vector<std::string>{"Fila " + N(valid) + " OK - "}));
    // Nothing is left that can be served, so the second tick adds no line although four requests
    // are still open.
    Tick();
    EXPECT_EQ(FView.Lines.size(), 1u);
    for (auto ordem : {std::int64_t(999999), nullId, zeroId, negativeId}) {
        EXPECT_FALSE(FDb->Request(ordem).Handled) << ordem;
        EXPECT_TRUE(FDb->Request(ordem).CaminhoIsNull) << ordem;
    }
    // Request 999999 is missing from this list because it has no queue row to look at.
    for (auto ordem : {nullId, zeroId, negativeId}) EXPECT_FALSE(FDb->Fila(ordem).Agendado) << ordem;
}

TEST_P(PollerTick, ATimerMessageLetThroughDuringATickStartsNoSecondTick) {
    auto ordem = Pending(1);
    // The window may let a timer message through while a tick runs. The inner call has to return
    // before it processes messages itself, or the two would call each other without end.
    FView.OnProcessMessages = [&] { Tick(); };
    Tick();
    EXPECT_EQ(FJob.Calls.size(), 1u);
    EXPECT_EQ(FView.Lines, (std::vector<std::string>{"Fila " + N(ordem) + " OK - "}));
}

// A closed connection is not logged as an error. The timer stays off, so the poller does not come
// back until polling is started again.
TEST_P(PollerTick, AClosedConnectionEndsPollingSilently) {
    Pending(1);
    FDb->Conexao().Close();
    Tick();
    EXPECT_TRUE(FView.Lines.empty());
    EXPECT_TRUE(FJob.Calls.empty());
    EXPECT_FALSE(FTimer.Enabled()) << "no further tick";
    // Messages are still let through once, even though the tick finds nothing it can do.
    EXPECT_EQ(FView.MessagesProcessed, 1);
}

TEST_P(PollerTick, RecordingFailureIsLoggedWithItsReasonAndTheRequestIsTakenAgain) {
    auto ordem = Pending(1);
    FJob.Results["1"] = "path";
    // Here the server refuses the statement and the link stays up; the outcome for the request is
    // the same as with a lost link.
    FPlan->Add({.Match = "Caminho_PDF = ?", .Kind = data::EDatabaseError::dekStatement,
                .Message = "Lock request time out period exceeded."});
    Tick();
    EXPECT_EQ(FView.Lines, (std::vector<std::string>{"Fila " + N(ordem) + " Falhou",
                                                      "Fila " + N(ordem) + " Erro: Lock request time out period exceeded."}));
    EXPECT_FALSE(FDb->Request(ordem).Handled);
    EXPECT_TRUE(FTimer.Enabled());
    Tick();
    EXPECT_EQ(FJob.Calls.size(), 2u);
    EXPECT_EQ(FView.Lines.back(), "Fila " + N(ordem) + " OK - path");
    EXPECT_TRUE(FDb->Request(ordem).Handled);
}

TEST_P(PollerTick, AFailingQueueRowUpdateLeavesTheRequestRowUnchangedToo) {
    // The queue row refuses the change: the request row's update, made before
    // it in the same transaction, is undone with it, and the request is
    // taken again (recorded once the queue row accepts it).
    auto ordem = Pending(1);
    FJob.Results["1"] = "path";
    if (FDb->IsSQLite()) {
        // RAISE(ABORT) undoes the refused statement but leaves the transaction open, so the poller
        // has to roll back the request row's update itself.
        FDb->Exec("CREATE TRIGGER CV_PRINCIPAL.fila_locked BEFORE UPDATE ON CV_Whatsapp_Fila "
                  "BEGIN SELECT RAISE(ABORT, 'queue row locked'); END");
    } else {
        // SQL Server creates a trigger in the current database and takes no database name before
        // it, so the connection moves there and then back to T8_Real, where the poller works.
        FDb->Conexao().SetDatabase("CV_Principal");
        // Unlike the SQLite trigger, this one rolls back the whole transaction itself, so the
        // poller meets a transaction that is already gone.
        FDb->Exec("CREATE TRIGGER fila_locked ON CV_Whatsapp_Fila AFTER UPDATE AS "
                  "BEGIN RAISERROR('queue row locked', 16, 1); ROLLBACK TRANSACTION; END");
        FDb->Conexao().SetDatabase("T8_Real");
    }
    Tick();
    ASSERT_EQ(FView.Lines.size(), 2u);
    EXPECT_EQ(FView.Lines[0], "Fila " + N(ordem) + " Falhou");
    // Looks for a part of the line, since each backend puts its own words around the trigger's
    // message.
    EXPECT_NE(FView.Lines[1].find("queue row locked"), std::string::npos) << FView.Lines[1];
    EXPECT_FALSE(FDb->Request(ordem).Handled) << "neither row is recorded";
    EXPECT_TRUE(FDb->Request(ordem).CaminhoIsNull);
    EXPECT_FALSE(FDb->Fila(ordem).Agendado);
    if (FDb->IsSQLite()) {
        // Without the trigger the next tick can record; the job then runs a second time, as its
        // first result was not kept.
        FDb->Exec("DROP TRIGGER CV_PRINCIPAL.fila_locked");
    } else {
        FDb->Conexao().SetDatabase("CV_Principal");
        FDb->Exec("DROP TRIGGER fila_locked");
        FDb->Conexao().SetDatabase("T8_Real");
    }
    Tick();
    EXPECT_EQ(FJob.Calls.size(), 2u);
    EXPECT_TRUE(FDb->Request(ordem).Handled);
    EXPECT_TRUE(FDb->Fila(ordem).Agendado);
}

INSTANTIATE_TEST_SUITE_P(Backends, PollerTick, ::testing::Values(TBackend::SQLite, TBackend::SQLServer),
                         testing_support::TBackendName());

// The queue table lacks ID_Relatorio: the server refuses the select.
class PollerWithoutLayoutColumn : public TPollerFixture {
    // Makes the fixture build the queue table without the column that the select asks for.
    bool WithID_Relatorio() const override { return false; }
};

// The same error is logged again at each tick and not held back as a repeat, so the log shows how
// long the trouble lasts.
TEST_P(PollerWithoutLayoutColumn, ARefusedSelectIsLoggedAtEveryTickAndPollingGoesOn) {
    for (int tick = 0; tick < 3; ++tick) {
        Tick();
        // Exactly one line more for each tick: 1, 2, then 3.
        ASSERT_EQ(FView.Lines.size(), std::size_t(tick + 1));
        EXPECT_EQ(FView.Lines.back().rfind("Erro ", 0), 0u) << FView.Lines.back();
        EXPECT_NE(FView.Lines.back().find("ID_Relatorio"), std::string::npos) << FView.Lines.back();
        EXPECT_TRUE(FTimer.Enabled());
    }
    EXPECT_EQ(FView.BalloonTitle, "Erro");
    // The balloon carries the error text without the leading "Erro ", which is its title already;
    // put together they give the log line.
    EXPECT_EQ("Erro " + FView.BalloonText, FView.Lines.back());
    EXPECT_TRUE(FJob.Calls.empty());
}

INSTANTIATE_TEST_SUITE_P(Backends, PollerWithoutLayoutColumn, ::testing::Values(TBackend::SQLite, TBackend::SQLServer),
                         testing_support::TBackendName());

}  // namespace
