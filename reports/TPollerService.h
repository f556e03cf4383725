#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/DefaultPaths.h"
#include "reports/TTextTable.h"

namespace data {
class TConexao;
class TDM;
struct TConnectionProfile;
}  // namespace data
namespace platform {
class IClock;
}

namespace reports {

class IPollerView;
class TDMRel;
class IReportJob;
class ITimer;
class TFilaPDFPoller;
class TPollerTimer;

// The request poller with what it runs on: the data module and its shared
// connection, the start-up table maintenance, the report job and the queue
// timer. A window front end connects, brings the tables up to date, starts
// polling on its own window timer and calls Tick from that timer; `serve`
// starts polling on a clock timer and lets Run drive the ticks.
class TPollerService {
public:
    // The shared connection: the embedded database or SQL Server through ODBC.
    struct TConnection {
        enum class TKind { SQLite, ODBC };
        TKind Kind = TKind::ODBC;
        // SQLite: the folder of the database files; ODBC: the server as "host,port".
        std::string Target;
        std::string User = "sa";
        // Unset: the installation's default password. Never shown nor logged.
        std::optional<std::string> Password;
        std::string ODBCDriver = "FreeTDS";
    };

    struct TOptions {
        // The report job run for each request; see HasJob.
        std::string Job = "report";
        // Where the report job writes its PDF files (ending in a separator); it must exist.
        std::string OutputFolder = platform::kDefaultPDFFolder;
        // The report job also writes each job's pages beside its PDF as a page file.
        bool DumpPages = false;
        // From the end of one tick to the next, on the clock timer.
        std::int64_t IntervalMs = 10000;
        // Run ends after the first tick that finds no pending request.
        bool UntilIdle = false;
        // The clock timer's clock; none: the steady clock.
        const platform::IClock* Clock = nullptr;
        // The data module's program file; empty: the running program.
        std::string ProgramFileName;
    };

    enum class TRunEnd {
        Stopped,           // the wait asked to stop
        Idle,              // until idle: a tick found no pending request
        Failed,            // until idle: the tick that found none failed (its error is in the log)
        ConnectionClosed,  // a tick found the connection closed; polling is over
    };

    // Waits up to `ms` milliseconds (0: only looks) for a reason to stop and
    // answers true to stop. It runs only between ticks, so a stop never cuts
    // a tick short; waking early does no harm.
    using TWait = std::function<bool(std::int64_t ms)>;

    // Raises when the job is not one HasJob knows.
    TPollerService(TOptions options, IPollerView& view);
    ~TPollerService();
    TPollerService(const TPollerService&) = delete;
    TPollerService& operator=(const TPollerService&) = delete;

    // Whether `name` is a report job of this build: "report", the report job
    // (TReportConsulta), or "trivial", which records every request with the
    // text "Erro report engine not available in this build" (for measuring
    // and trying the poller without layouts).
    static bool HasJob(const std::string& name);

    // Opens the shared connection on the database T8_Real of `connection`.
    // Raises when it cannot be opened; the connection then stays closed, and
    // Connect may be called again with other settings.
    void Connect(const TConnection& connection);
    // Opens it with a network of the profile file (a Tipo of SQLITE: the
    // embedded database in the folder Servidor), after copying its server,
    // user and password into the data module's fields, as the chooser does.
    void Connect(const data::TConnectionProfile& profile, const std::string& odbcDriver = "FreeTDS");
    // The connection a profile stands for.
    static TConnection ConnectionOf(const data::TConnectionProfile& profile, const std::string& odbcDriver = "FreeTDS");
    // The same for any closed shared connection (render uses it without polling).
    static void Connect(data::TConexao& conexao, const TConnection& connection);
    bool Connected() const;
    // The start-up maintenance of the program's own tables; raises on a failure,
    // after which polling must not start.
    void MaintainTables();

    // Switches the clock timer on: the first tick is due one interval later.
    void StartPolling();
    // Polls on a window's timer instead; the window calls Tick when it fires.
    void StartPolling(ITimer& windowTimer);
    // The queue timer's handler: one tick of the poller.
    void Tick();
    // Runs the ticks of the clock timer as they fall due, waiting with `wait`
    // in between, until a reason to end.
    TRunEnd Run(const TWait& wait);

    data::TDM& DM() { return *FDM; }
    // The report module; created with the data module.
    TDMRel& DMRel() { return *FDMRel; }
    // The poller once polling has started (the window's queue grid shows its query).
    const TFilaPDFPoller& Poller() const;
    // The queue query's row as texts: the request the last tick selected (no
    // rows before polling starts and when there was none).
    TTextTable UniQryFilaPDF() const;

private:
    void Start(ITimer& timer);

    TOptions FOptions;
    const platform::IClock& FClock;
    IPollerView& FView;
    std::unique_ptr<data::TDM> FDM;
    std::unique_ptr<TDMRel> FDMRel;
    std::unique_ptr<IReportJob> FJob;
    std::unique_ptr<TPollerTimer> FClockTimer;
    std::unique_ptr<TFilaPDFPoller> FPoller;
};

}  // namespace reports
