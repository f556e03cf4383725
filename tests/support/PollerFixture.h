/*
 * Test doubles and a parameterised fixture for running TFilaPDFPoller against each database
 * backend a suite is instantiated with. SetUp builds the tables, then a poller wired to a scripted
 * job, a timer on a manual clock and a recording view. A test queues rows with Pending, runs one
 * pass with Tick, and then reads what the job and the view noted down.
 */
#pragma once

// The request poller on a real database with a scripted report job (header-only).

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/TGerenciar_Tabelas.h"
#include "reports/IPollerView.h"
#include "reports/IReportJob.h"
#include "reports/TFilaPDFPoller.h"
#include "reports/TPollerTimer.h"
#include "support/TestDatabase.h"

namespace testing_support {

// The log panel and the balloon texts.
class TRecordingView : public reports::IPollerView {
public:
    void AppendLog(const std::string& line) override { Lines.push_back(line); }
    void SetBalloon(const std::string& title, const std::string& text) override {
        BalloonTitle = title;
        BalloonText = text;
    }
    void ProcessMessages() override {
        ++MessagesProcessed;
        // The count is raised before the hook runs, so a hook can read MessagesProcessed to tell
        // which call it is in.
        if (OnProcessMessages) OnProcessMessages();
    }
    std::function<void()> OnProcessMessages;

    std::vector<std::string> Lines;
    std::string BalloonTitle, BalloonText;
    int MessagesProcessed = 0;
};

// A report job answering a fixed text per layout identifier.
class TScriptedJob : public reports::IReportJob {
public:
    struct TCall {
        std::string Ordem_Fila, Fone_Contato, ID_Relatorio, Rotina_Origem, Ordem_Registro, Filtro;
    };
    std::string gerarPDF(const std::string& pOrdem_Fila, const std::string& pFone_Contato,
                         const std::string& pID_Relatorio, const std::string& pRotina_Origem,
                         const std::string& pOrdem_Registro, const std::string& pFiltro) override {
        Calls.push_back({pOrdem_Fila, pFone_Contato, pID_Relatorio, pRotina_Origem, pOrdem_Registro, pFiltro});
        // The call is already in Calls when the hook runs, and Results is searched afterwards, so
        // the hook may still change the answer to this very call.
        if (OnCall) OnCall();
        auto it = Results.find(pID_Relatorio);
        return it == Results.end() ? std::string() : it->second;
    }
    void SetJobLog(pdf::TJobLog log) override { Log = std::move(log); }
    std::map<std::string, std::string> Results;
    std::vector<TCall> Calls;
    std::function<void()> OnCall;
    pdf::TJobLog Log;  // what the poller gave the job for its warnings
};

class TPollerFixture : public ::testing::TestWithParam<TBackend> {
protected:
    void SetUp() override {
        FDb = std::make_unique<TTestDatabase>(GetParam());
        // GTEST_SKIP returns from SetUp, so for an unavailable backend FPlan and FPoller stay null
        // and the test body does not run.
        if (!FDb->Available()) GTEST_SKIP() << FDb->SkipReason();
        FPlan = TFaultyConnection::Install(FDb->Conexao());
        FDb->OpenFresh();
        data::TGerenciar_Tabelas(FDb->Conexao()).Tabelas();
        // The two virtual functions let a derived fixture choose another column size or leave
        // ID_Relatorio out before the poller is built.
        FDb->CreateGerarPDF(CaminhoSize());
        if (WithID_Relatorio()) FDb->AddID_Relatorio();
        FPoller = std::make_unique<reports::TFilaPDFPoller>(FDb->Conexao(), FJob, FTimer, FView);
        FTimer.SetEnabled(true);  // as the opening sequence leaves it
    }
    virtual int CaminhoSize() const { return 250; }
    virtual bool WithID_Relatorio() const { return true; }

    void Tick() { FPoller->TimeFilaPDFTimer(); }
    // A queue row for layout `id` with a pending request made at `dataHora`.
    std::int64_t Pending(std::optional<int> id, const std::string& dataHora = "2024-01-01 10:00:00") {
        auto ordem = FDb->AddFila(id);
        FDb->AddRequest(ordem, dataHora);
        return ordem;
    }
    static std::string N(std::int64_t ordem) { return std::to_string(ordem); }

    std::unique_ptr<TTestDatabase> FDb;
    std::shared_ptr<TFaultPlan> FPlan;
    TManualClock FClock;
    // Declared after FClock because it is constructed from it.
    reports::TPollerTimer FTimer{FClock, reports::TFilaPDFPoller::kIntervalMs};
    TRecordingView FView;
    TScriptedJob FJob;
    // Declared last, so it is destroyed before the timer, view, job and database it was built on.
    std::unique_ptr<reports::TFilaPDFPoller> FPoller;
};

}  // namespace testing_support
