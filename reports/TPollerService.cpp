/*
 * Owns everything a polling run needs and takes it through its stages: connect, maintain the
 * tables, start polling, then tick. All stages share the data module's one connection, which the
 * report module and the report job also use. Polling starts once per service, on a clock timer or
 * on a window's timer; only the clock timer can be driven by Run, while a window calls Tick
 * itself. Interrupt may come from another thread and reaches the poller through an atomic pointer.
 */
#include "reports/TPollerService.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

#include "data/EDatabaseError.h"
#include "data/TConnectionProfile.h"
#include "data/TDM.h"
#include "data/TGerenciar_Tabelas.h"
#include "data/TODBCConnection.h"
#include "platform/Clock.h"
#include "platform/Exception.h"
#include "reports/TDMRel.h"
#include "reports/TFilaPDFPoller.h"
#include "reports/TPollerTimer.h"
#include "reports/TReportConsulta.h"
#include "reports/TTrivialReportJob.h"

namespace reports {

// The header only declares TFilaPDFPoller, so its default interval is a literal of its own. The
// build stops here if the two values drift apart.
static_assert(TPollerService::TOptions{}.IntervalMs == TFilaPDFPoller::kIntervalMs);

namespace {

std::unique_ptr<data::TDM> MakeDM(const std::string& programFileName) {
    return programFileName.empty() ? std::make_unique<data::TDM>() : std::make_unique<data::TDM>(programFileName);
}

}  // namespace

// Initialisation follows the order of the members in the class: the clock is picked from FOptions,
// and the report module takes the connection of FDM, so both must come first. Destruction runs
// backwards, which ends the poller before the job, and the job before the modules it refers to. A
// clock given in the options is held by reference and must outlive the service.
TPollerService::TPollerService(TOptions options, IPollerView& view)
    : FOptions(std::move(options)),
      FClock(FOptions.Clock ? *FOptions.Clock : platform::SteadyClock()),
      FView(view),
      FDM(MakeDM(FOptions.ProgramFileName)),
      FDMRel(std::make_unique<TDMRel>(FDM->Conexao)) {
    // After this check the name is "report" or "trivial", so the else branch below can only mean
    // "report". A new job name needs a change in HasJob and a branch here.
    if (!HasJob(FOptions.Job)) throw platform::Exception("unknown report job \"" + FOptions.Job + "\"");
    if (FOptions.Job == "trivial") {
        auto job = std::make_unique<TTrivialReportJob>();
        if (!FOptions.JobRunsFile.empty()) job->SetRunsFile(FOptions.JobRunsFile);
        FJob = std::move(job);
    } else {
        auto job = std::make_unique<TReportConsulta>(FDM->Conexao, *FDMRel, FOptions.OutputFolder);
        job->SetDumpPages(FOptions.DumpPages);
        FJob = std::move(job);
    }
}

// Defined here because the header only declares the owned types, and unique_ptr needs them
// complete to delete them.
TPollerService::~TPollerService() = default;

bool TPollerService::HasJob(const std::string& name) { return name == "report" || name == "trivial"; }

void TPollerService::Connect(const TConnection& connection) {
    if (connection.Kind == TConnection::TKind::ODBC)
        for (const auto& name : data::TODBCConnection::ClearDumpVariables())
            FView.AppendLog(name + " removida do ambiente: o driver ODBC gravaria nela tudo o que envia, a senha inclusive");
    Connect(FDM->Conexao, connection);
}

void TPollerService::Connect(data::TConexao& conexao, const TConnection& connection) {
    // Starts from the connection's present settings, so whatever is not assigned below is kept.
    // That is how an unset password leaves the one already there in force.
    auto settings = conexao.Settings();
    settings.Database = "T8_Real";
    settings.Server = connection.Target;
    if (connection.Kind == TConnection::TKind::SQLite) {
        settings.Provider = data::TConnectionSettings::TProvider::SQLite;
    } else {
        settings.Provider = data::TConnectionSettings::TProvider::SQLServer;
        settings.Username = connection.User;
        settings.ODBCDriver = connection.ODBCDriver;
        settings.Encryption = connection.RequireEncryption ? data::TConnectionSettings::TEncryption::Require
                                                           : data::TConnectionSettings::TEncryption::Request;
        settings.LoginTimeoutSeconds = connection.LoginTimeoutSeconds;
        settings.QueryTimeoutSeconds = connection.QueryTimeoutSeconds;
        if (connection.Password) settings.Password = *connection.Password;
    }
    conexao.SetSettings(settings);
    conexao.Open();
}

bool TPollerService::WhileLocked(const std::function<void()>& step, const TWait& wait) {
    // The delay doubles from 1 s to a ceiling of 60 s: 1, 2, 4, 8, 16, 32, then 60 for every
    // further try. The whole step is run again each time, so it must bear repeating. Errors other
    // than a busy database leave the loop at once.
    std::int64_t delayMs = 1000;
    for (;;) {
        try {
            step();
            return true;
        } catch (const data::EDatabaseError& e) {
            if (e.Kind() != data::EDatabaseError::dekBusy) throw;
            FView.AppendLog(std::string("Banco de dados bloqueado por outro processo (") + e.what() +
                            "); nova tentativa em " + std::to_string(delayMs / 1000) + " s");
        }
        if (wait(delayMs)) return false;
        delayMs = std::min<std::int64_t>(delayMs * 2, 60000);
    }
}

TPollerService::TConnection TPollerService::ConnectionOf(const data::TConnectionProfile& profile,
                                                         const std::string& odbcDriver) {
    TConnection link;
    link.ODBCDriver = odbcDriver;
    return ConnectionOf(profile, link);
}

TPollerService::TConnection TPollerService::ConnectionOf(const data::TConnectionProfile& profile,
                                                         const TConnection& link) {
    TConnection connection = link;
    // A password in `link` is never carried over: an ODBC profile brings its own, and for SQLite
    // it stays unset. The driver, encryption and timeouts of `link` do remain.
    connection.Password.reset();
    connection.Target = profile.Servidor;
    if (profile.IsSQLite()) {
        connection.Kind = TConnection::TKind::SQLite;
    } else {
        connection.Kind = TConnection::TKind::ODBC;
        connection.User = profile.Usuario;
        connection.Password = profile.Senha;
    }
    return connection;
}

void TPollerService::Connect(const data::TConnectionProfile& profile, const std::string& odbcDriver) {
    TConnection link;
    link.ODBCDriver = odbcDriver;
    Connect(profile, link);
}

void TPollerService::Connect(const data::TConnectionProfile& profile, const TConnection& link) {
    FDM->Servidor = profile.Servidor;
    FDM->Usuario_Banco = profile.Usuario;
    FDM->Senha_Banco = profile.Senha;
    Connect(ConnectionOf(profile, link));
    // Nothing reads the field once connected; the connection keeps the one copy reopening needs.
    platform::Wipe(FDM->Senha_Banco);
}

bool TPollerService::Connected() const { return FDM->Conexao.Connected(); }

void TPollerService::MaintainTables() { data::TGerenciar_Tabelas(FDM->Conexao).Tabelas(); }

void TPollerService::StartPolling() {
    if (FPoller) throw std::logic_error("polling has already started");
    // Only this overload creates the clock timer, and Run uses its presence to tell that it may
    // drive the ticks.
    FClockTimer = std::make_unique<TPollerTimer>(FClock, FOptions.IntervalMs);
    Start(*FClockTimer);
}

void TPollerService::StartPolling(ITimer& windowTimer) {
    if (FPoller) throw std::logic_error("polling has already started");
    Start(windowTimer);
}

void TPollerService::Start(ITimer& timer) {
    TFilaPDFPoller::TOptions options;
    options.ClaimSeconds = FOptions.ClaimSeconds;
    FPoller = std::make_unique<TFilaPDFPoller>(FDM->Conexao, *FJob, timer, FView, options);
    // Published only once the poller is fully built, so Interrupt on another thread sees either
    // null or a usable object. The timer is enabled last, when a tick has something to run on.
    FRunningPoller = FPoller.get();
    timer.SetEnabled(true);
}

void TPollerService::Interrupt() {
    if (TFilaPDFPoller* poller = FRunningPoller) {
        poller->Interrupt();
    } else {
        // Before polling starts there is no poller to ask, so a stop during connecting or table
        // maintenance goes to the connection itself.
        FDM->Conexao.Interrupt();
    }
}

void TPollerService::Tick() {
    if (!FPoller) throw std::logic_error("polling has not started");
    FPoller->TimeFilaPDFTimer();
}

TPollerService::TRunEnd TPollerService::Run(const TWait& wait) {
    if (!FClockTimer) throw std::logic_error("Run drives the clock timer: start polling without a window timer");
    for (;;) {
        // Looked at before every wait: a timer found disabled here means that a tick has ended
        // polling.
        if (!FClockTimer->Enabled()) return TRunEnd::ConnectionClosed;
        // A tick due at 15000 with the clock at 12000 waits 3000 ms. An overdue tick waits 0 ms,
        // yet `wait` is still called, so a stop is noticed even when ticks follow one another
        // without a pause.
        if (wait(std::max<std::int64_t>(0, FClockTimer->DueAtMs() - FClock.NowMs()))) return TRunEnd::Stopped;
        if (!FClockTimer->Due()) continue;  // woken early
        Tick();
        // A disabled timer is left for the top of the loop, so a closed connection is not reported
        // as Idle or Failed.
        if (FOptions.UntilIdle && FClockTimer->Enabled() && !FPoller->LastTickHadRequest())
            return FPoller->LastTickError().empty() ? TRunEnd::Idle : TRunEnd::Failed;
    }
}

void WipeSenha(data::TConnectionProfile& profile) { platform::Wipe(profile.Senha); }

bool ReadPasswordFile(const std::string& file, platform::TSecret& password) {
    // Cleared first, so a file that cannot be opened leaves no earlier password behind.
    password.Clear();
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[512];
    bool ok = true, lineEnded = false;
    while (!lineEnded) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0) break;
        std::string_view chunk(buffer, static_cast<std::size_t>(n));
        // Reading ends at the first line feed, and later bytes of the chunk are not appended. A
        // file without one is taken whole, and an empty file gives an empty password and true.
        if (auto end = chunk.find('\n'); end != std::string_view::npos) {
            chunk = chunk.substr(0, end);
            lineEnded = true;
        }
        password.Append(chunk);
    }
    // Comes before the result is tested, so the buffer is wiped after a failed read too.
    platform::Wipe(buffer, sizeof buffer);
    close(fd);
    if (!ok) {
        password.Clear();
        return false;
    }
    // A line ended by CR LF still has its CR here: "abc\r" becomes "abc".
    if (!password.empty() && password.View().back() == '\r') password = password.View().substr(0, password.size() - 1);
    return true;
}

const TFilaPDFPoller& TPollerService::Poller() const {
    if (!FPoller) throw std::logic_error("polling has not started");
    return *FPoller;
}

TTextTable TPollerService::UniQryFilaPDF() const {
    TTextTable table;
    // Unlike Poller, this answers an empty table before polling starts, so a grid can be filled at
    // any time.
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
