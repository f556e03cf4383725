// Database faults in the middle of a tick never lose a request: it is either
// recorded or still pending afterwards, and the log says what happened.

#include <gtest/gtest.h>

#include "data/TQuery.h"
#include "reports/TFilaPDFPoller.h"
#include "support/PollerFixture.h"

namespace {

using data::EDatabaseError;
using testing_support::TBackend;
using testing_support::TFaultPlan;
using testing_support::TPollerFixture;

class PollerFault : public TPollerFixture {
protected:
    // The request carries identifier 1, the key under which the job's result is stored; with
    // another identifier the job would not answer "path".
    std::int64_t OnePending() {
        FJob.Results["1"] = "path";
        return Pending(1);
    }
};

TEST_P(PollerFault, LinkLostAtTheSelectIsReopenedAndTheTickGoesOn) {
    auto ordem = OnePending();
    // Only Match is given, so the fault keeps its defaults and acts as a lost link. It is used up
    // by the first select, and the select repeated after the reopening goes through.
    FPlan->Add({.Match = FDb->Conexao().Dialect().FilaPDFSelect()});
    Tick();
    // The whole log is compared: a link that could be reopened leaves no line of its own.
    EXPECT_EQ(FView.Lines, (std::vector<std::string>{"Fila " + N(ordem) + " OK - path"}));
    EXPECT_TRUE(FDb->Request(ordem).Handled);
}

TEST_P(PollerFault, LinkLostBeforeTheRecordingLeavesTheRequestPendingForTheNextTick) {
    auto ordem = OnePending();
    // This piece of text belongs to the recording's statement, so the claim and the job have gone
    // through when the link is lost.
    FPlan->Add({.Match = "Caminho_PDF = ?"});
    Tick();
    // The outcome comes first and the reason second. Unlike the select, a failed recording is not
    // tried again within the tick.
    ASSERT_EQ(FView.Lines.size(), 2u);
    EXPECT_EQ(FView.Lines[0], "Fila " + N(ordem) + " Falhou");
    EXPECT_EQ(FView.Lines[1], "Fila " + N(ordem) + " Erro: Communication link failure");
    EXPECT_FALSE(FDb->Request(ordem).Handled);
    Tick();
    EXPECT_EQ(FView.Lines.back(), "Fila " + N(ordem) + " OK - path");
    EXPECT_TRUE(FDb->Request(ordem).Handled);
    // The job's result is not kept between ticks, so the job runs a second time for the same
    // request.
    EXPECT_EQ(FJob.Calls.size(), 2u);
}

TEST_P(PollerFault, LinkLostBeforeTheRecordingWasCommittedLeavesNeitherRowChanged) {
    auto ordem = OnePending();
    // Both updates ran, the commit never came: the server drops the transaction with the link.
    FPlan->Add({.Match = "Caminho_PDF = ?", .When = TFaultPlan::TWhen::After});
    Tick();
    EXPECT_EQ(FView.Lines.at(0), "Fila " + N(ordem) + " Falhou");
    EXPECT_FALSE(FDb->Request(ordem).Handled);
    // The queue row is checked as well as the request row, since both updates had run by the time
    // the link was lost.
    EXPECT_FALSE(FDb->Fila(ordem).Agendado);
    Tick();
    EXPECT_EQ(FJob.Calls.size(), 2u) << "taken again";
    EXPECT_TRUE(FDb->Request(ordem).Handled);
    EXPECT_TRUE(FDb->Fila(ordem).Agendado);
}

TEST_P(PollerFault, LinkLostAfterTheRecordingWasCommittedLeavesItRecorded) {
    auto ordem = OnePending();
    // The claim and the recording commit with the same text, so the fault is added first and held
    // back with Times = 0 below. The job runs between the two commits and arms it, so only the
    // recording's commit is hit.
    FPlan->Add({.Match = FDb->Conexao().Dialect().CommitTransaction(), .When = TFaultPlan::TWhen::After});
    FJob.OnCall = [&] {
        // The claim's own commit has passed by now: the recording's is the next.
        FPlan->Faults.back().Times = 1;
    };
    // Must come before Tick, or the claim's commit would use up the fault. back() means this
    // fault, as no other is added after it.
    FPlan->Faults.back().Times = 0;
    Tick();
    // The log says the recording failed although the rows are there: the link went before the
    // answer came, so the poller could not know. The database decides what happens next, not the
    // log.
    EXPECT_EQ(FView.Lines.at(0), "Fila " + N(ordem) + " Falhou");
    EXPECT_TRUE(FDb->Request(ordem).Handled);
    EXPECT_EQ(FDb->Request(ordem).Caminho_PDF, "path");
    EXPECT_TRUE(FDb->Fila(ordem).Agendado);
    Tick();
    // The recorded row no longer counts as pending, so the next tick does not select it.
    EXPECT_EQ(FJob.Calls.size(), 1u) << "not run twice";
}

TEST_P(PollerFault, AServerAwayForSomeTicksIsLoggedEachTimeAndPollingResumes) {
    auto ordem = OnePending();
    FPlan->Add({.Match = FDb->Conexao().Dialect().FilaPDFSelect()});
    FPlan->FailingOpens = 3;  // the lost link's reopening, then two more ticks
    // Tick one loses the link and fails to reopen it, ticks two and three fail to open it, and
    // that uses up the three failing opens. The fourth tick, after the loop, gets through.
    for (int tick = 0; tick < 3; ++tick) {
        Tick();
        // rfind with position 0 looks at the start of the line only, so this asks whether the line
        // begins with "Erro ".
        EXPECT_EQ(FView.Lines.back().rfind("Erro ", 0), 0u) << FView.Lines.back();
        EXPECT_TRUE(FTimer.Enabled());
        EXPECT_EQ(FView.BalloonTitle, "Erro");
    }
    EXPECT_TRUE(FJob.Calls.empty());
    Tick();
    EXPECT_EQ(FView.Lines.back(), "Fila " + N(ordem) + " OK - path");
}

TEST_P(PollerFault, AResultLongerThanCaminhoPDFIsRecordedCutAndNotRunAgain) {
    // The table is rebuilt before the request is queued, as dropping it later would take the
    // request with it.
    FDb->DropTable("CV_Whatsapp_Gerar_PDF");
    FDb->CreateGerarPDF(60);
    // 159 characters: 5 + 150 + 4. Cut to 60, "Erro " and 55 of the m's remain and " fim" is lost,
    // so a log line holding the whole message can be told from the cut one.
    const std::string message = "Erro " + std::string(150, 'm') + " fim";
    FJob.Results["1"] = message;
    auto ordem = Pending(1);
    Tick();
    const std::string cut = message.substr(0, 60);
    ASSERT_EQ(FView.Lines.size(), 2u);
    EXPECT_EQ(FView.Lines[0], "Fila " + N(ordem) + " OK - " + cut);
    EXPECT_EQ(FView.Lines[1], "Fila " + N(ordem) + " resultado cortado em 60 caracteres: " + message)
        << "the whole text stays in the log";
    EXPECT_TRUE(FDb->Request(ordem).Handled);
    EXPECT_EQ(FDb->Request(ordem).Caminho_PDF, cut);
    for (int tick = 0; tick < 3; ++tick) Tick();
    EXPECT_EQ(FJob.Calls.size(), 1u) << "the request is not taken again";
}

// A path cut short would name a file that does not exist, so the request gets an error text in its
// place.
TEST_P(PollerFault, APathLongerThanCaminhoPDFIsRecordedAsAnError) {
    FDb->DropTable("CV_Whatsapp_Gerar_PDF");
    FDb->CreateGerarPDF(35);
    const std::string path = "/var/lib/corvalis/PDF/PDF240101120000.PDF";  // 41 characters
    FJob.Results["1"] = path;
    auto ordem = Pending(1);
    Tick();
    const auto row = FDb->Request(ordem);
    EXPECT_TRUE(row.Handled);
    // The words before the path already take 41 characters, so what is stored is "Erro Caminho_PDF
    // comporta 35 caract", with nothing of the path.
    EXPECT_EQ(row.Caminho_PDF, std::string("Erro Caminho_PDF comporta 35 caracteres: " + path).substr(0, 35));
    EXPECT_EQ(FView.Lines.at(0), "Fila " + N(ordem) + " OK - " + row.Caminho_PDF);
}

TEST_P(PollerFault, ARecordingFailureOfAFittingTextIsNotCut) {
    FDb->DropTable("CV_Whatsapp_Gerar_PDF");
    FDb->CreateGerarPDF(60);
    auto ordem = OnePending();
    // "path" fits easily into 60 characters, so a refused recording must not be taken for a text
    // that is too long: nothing is cut and the request waits.
    FPlan->Add({.Match = "Caminho_PDF = ?", .Kind = EDatabaseError::dekStatement, .Message = "deadlock victim"});
    Tick();
    EXPECT_EQ(FView.Lines.at(0), "Fila " + N(ordem) + " Falhou");
    EXPECT_FALSE(FDb->Request(ordem).Handled) << "still pending, to be recorded whole at the next tick";
}

INSTANTIATE_TEST_SUITE_P(Backends, PollerFault, ::testing::Values(TBackend::SQLite, TBackend::SQLServer),
                         testing_support::TBackendName());

TEST(PollerResultText, CutsOnCharacterBoundaries) {
    // The limit counts characters, not bytes. In UTF-8 the ç and the ã take two bytes each, so the
    // nine characters are eleven bytes, and a cut at eight bytes would stop at "Erro aç".
    EXPECT_EQ(reports::FitResultText("Erro ação", 8), "Erro açã");
    EXPECT_EQ(reports::CharacterCount("Erro ação"), 9u);
    EXPECT_EQ(reports::FitResultText("Erro curto", 60), "Erro curto");
    // A path is not shortened but replaced by the error text, which is then cut itself. This holds
    // even here, where the path has 8 characters and the limit is 12.
    EXPECT_EQ(reports::FitResultText("/a/b.PDF", 12), "Erro Caminho");
}

// SQLite only: the database file cannot grow while the result is recorded.
class PollerDiskFull : public TPollerFixture {
    // Wide enough for the 8005 characters of the test, so that the disk is what stops the
    // recording and not the column.
    int CaminhoSize() const override { return 100000; }
};

TEST_P(PollerDiskFull, AFullDiskLeavesTheRequestPendingAndTheLogSaysSo) {
    FJob.Results["1"] = "Erro " + std::string(8000, 'x');  // needs new pages
    auto ordem = Pending(1);
    auto pages = FDb->Exec("PRAGMA CV_PRINCIPAL.page_count").Rows.at(0).at(0).AsInteger();
    // With the limit set to the present size the file may reuse its pages but cannot get new ones.
    // The small claim still goes in, while the long result does not.
    FDb->Exec("PRAGMA CV_PRINCIPAL.max_page_count = " + std::to_string(pages));
    Tick();
    ASSERT_EQ(FView.Lines.size(), 2u);
    EXPECT_EQ(FView.Lines[0], "Fila " + N(ordem) + " Falhou");
    EXPECT_NE(FView.Lines[1].find("full"), std::string::npos) << FView.Lines[1];
    EXPECT_FALSE(FDb->Request(ordem).Handled);
    EXPECT_TRUE(FTimer.Enabled());
    FDb->Exec("PRAGMA CV_PRINCIPAL.max_page_count = 1000000");
    Tick();
    EXPECT_TRUE(FDb->Request(ordem).Handled);
    // 5 + 8000 characters: after the limit is lifted the result is stored whole, not cut to what
    // had fitted.
    EXPECT_EQ(FDb->Request(ordem).Caminho_PDF.size(), 8005u);
}

INSTANTIATE_TEST_SUITE_P(Backends, PollerDiskFull, ::testing::Values(TBackend::SQLite), testing_support::TBackendName());

}  // namespace
