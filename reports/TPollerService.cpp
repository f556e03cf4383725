#include "reports/TPollerService.h"

#include <algorithm>
#include <stdexcept>

#include "data/TConnectionProfile.h"
#include "data/TDM.h"
#include "data/TGerenciar_Tabelas.h"
#include "platform/Clock.h"
#include "platform/Exception.h"
#include "reports/TDMRel.h"
#include "reports/TFilaPDFPoller.h"
#include "reports/TPollerTimer.h"
#include "reports/TReportConsulta.h"
#include "reports/TTrivialReportJob.h"

namespace reports {

static_assert(TPollerService::TOptions{}.IntervalMs == TFilaPDFPoller::kIntervalMs);

namespace {

std::unique_ptr<data::TDM> MakeDM(const std::string& programFileName) {
    return programFileName.empty() ? std::make_unique<data::TDM>() : std::make_unique<data::TDM>(programFileName);
}

}  // namespace

TPollerService::TPollerService(TOptions options, IPollerView& view)
    : FOptions(std::move(options)),
      FClock(FOptions.Clock ? *FOptions.Clock : platform::SteadyClock()),
      FView(view),
      FDM(MakeDM(FOptions.ProgramFileName)),
      FDMRel(std::make_unique<TDMRel>(FDM->Conexao)) {
    if (!HasJob(FOptions.Job)) throw platform::Exception("unknown report job \"" + FOptions.Job + "\"");
    if (FOptions.Job == "trivial")
        FJob = std::make_unique<TTrivialReportJob>();
    else {
        auto job = std::make_unique<TReportConsulta>(FDM->Conexao, *FDMRel, FOptions.OutputFolder);
        job->SetDumpPages(FOptions.DumpPages);
        FJob = std::move(job);
    }
}

TPollerService::~TPollerService() = default;

bool TPollerService::HasJob(const std::string& name) { return name == "report" || name == "trivial"; }

void TPollerService::Connect(const TConnection& connection) { Connect(FDM->Conexao, connection); }

void TPollerService::Connect(data::TConexao& conexao, const TConnection& connection) {
    auto settings = conexao.Settings();
    settings.Database = "T8_Real";
    settings.Server = connection.Target;
    if (connection.Kind == TConnection::TKind::SQLite) {
        settings.Provider = data::TConnectionSettings::TProvider::SQLite;
    } else {
        settings.Provider = data::TConnectionSettings::TProvider::SQLServer;
        settings.Username = connection.User;
        settings.ODBCDriver = connection.ODBCDriver;
        if (connection.Password) settings.Password = *connection.Password;
    }
    conexao.SetSettings(settings);
    conexao.Open();
}

TPollerService::TConnection TPollerService::ConnectionOf(const data::TConnectionProfile& profile,
                                                         const std::string& odbcDriver) {
    TConnection connection;
    connection.Target = profile.Servidor;
    if (profile.IsSQLite()) {
        connection.Kind = TConnection::TKind::SQLite;
    } else {
        connection.Kind = TConnection::TKind::ODBC;
        connection.User = profile.Usuario;
        connection.Password = profile.Senha;
        connection.ODBCDriver = odbcDriver;
    }
    return connection;
}

void TPollerService::Connect(const data::TConnectionProfile& profile, const std::string& odbcDriver) {
    FDM->Servidor = profile.Servidor;
    FDM->Usuario_Banco = profile.Usuario;
    FDM->Senha_Banco = profile.Senha;
    Connect(ConnectionOf(profile, odbcDriver));
}

bool TPollerService::Connected() const { return FDM->Conexao.Connected(); }

void TPollerService::MaintainTables() { data::TGerenciar_Tabelas(FDM->Conexao).Tabelas(); }

void TPollerService::StartPolling() {
    if (FPoller) throw std::logic_error("polling has already started");
    FClockTimer = std::make_unique<TPollerTimer>(FClock, FOptions.IntervalMs);
    Start(*FClockTimer);
}

void TPollerService::StartPolling(ITimer& windowTimer) {
    if (FPoller) throw std::logic_error("polling has already started");
    Start(windowTimer);
}

void TPollerService::Start(ITimer& timer) {
    FPoller = std::make_unique<TFilaPDFPoller>(FDM->Conexao, *FJob, timer, FView);
    timer.SetEnabled(true);
}

void TPollerService::Tick() {
    if (!FPoller) throw std::logic_error("polling has not started");
    FPoller->TimeFilaPDFTimer();
}

TPollerService::TRunEnd TPollerService::Run(const TWait& wait) {
    if (!FClockTimer) throw std::logic_error("Run drives the clock timer: start polling without a window timer");
    for (;;) {
        if (!FClockTimer->Enabled()) return TRunEnd::ConnectionClosed;
        if (wait(std::max<std::int64_t>(0, FClockTimer->DueAtMs() - FClock.NowMs()))) return TRunEnd::Stopped;
        if (!FClockTimer->Due()) continue;  // woken early
        Tick();
        if (FOptions.UntilIdle && FClockTimer->Enabled() && !FPoller->LastTickHadRequest())
            return FPoller->LastTickError().empty() ? TRunEnd::Idle : TRunEnd::Failed;
    }
}

const TFilaPDFPoller& TPollerService::Poller() const {
    if (!FPoller) throw std::logic_error("polling has not started");
    return *FPoller;
}

TTextTable TPollerService::UniQryFilaPDF() const {
    TTextTable table;
    if (!FPoller) return table;
    const auto& result = FPoller->UniQryFilaPDF();
    table.Columns = result.Columns;
    for (const auto& row : result.Rows) {
        std::vector<std::string> texts;
        for (const auto& field : row) texts.push_back(field.AsString());
        table.Rows.push_back(std::move(texts));
    }
    return table;
}

}  // namespace reports
