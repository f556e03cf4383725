#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/DefaultPaths.h"
#include "platform/TSecret.h"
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
        // Unset: the installation's default password. Never shown nor logged,
        // and held in a secret; the connection keeps the one copy that
        // reopening a broken link needs.
        std::optional<platform::TSecret> Password;
        std::string ODBCDriver = "FreeTDS";
        // ODBC: refuse a server that offers no encryption (by default it is
        // used whenever the server offers it).
        bool RequireEncryption = false;
        // ODBC: how long the login and each statement may take, in seconds.
        int LoginTimeoutSeconds = 15;
        int QueryTimeoutSeconds = 120;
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
        // How long a generator's claim holds a request (see TFilaPDFPoller).
        int ClaimSeconds = 600;
        // The trivial job appends the request number of each run to this
        // file, one line per run (empty: none).
        std::string JobRunsFile;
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
    // Connect may be called again with other settings. Before an ODBC
    // connection the driver's dump variables are removed from the
    // environment, and the log says so.
    void Connect(const TConnection& connection);
    // Opens it with a network of the profile file (a Tipo of SQLITE: the
    // embedded database in the folder Servidor), after copying its server,
    // user and password into the data module's fields, as the chooser does
    // (the password is wiped from its field once connected); `link` gives the
    // ODBC driver, the encryption and the timeouts.
    void Connect(const data::TConnectionProfile& profile, const std::string& odbcDriver = "FreeTDS");
    void Connect(const data::TConnectionProfile& profile, const TConnection& link);
    // The connection a profile stands for.
    static TConnection ConnectionOf(const data::TConnectionProfile& profile, const std::string& odbcDriver = "FreeTDS");
    static TConnection ConnectionOf(const data::TConnectionProfile& profile, const TConnection& link);
    // The same for any closed shared connection (render uses it without polling).
    static void Connect(data::TConexao& conexao, const TConnection& connection);
    bool Connected() const;
    // The start-up maintenance of the program's own tables; raises on a failure,
    // after which polling must not start.
    void MaintainTables();
    // For a start without a person watching: while another process holds a
    // lock on the embedded database, the log says so and `step` (one of the
    // above) is tried again after a growing delay, waiting with `wait`. False
    // when the wait asked to stop; other failures raise as above.
    bool WhileLocked(const std::function<void()>& step, const TWait& wait);

    // Switches the clock timer on: the first tick is due one interval later.
    void StartPolling();
    // Polls on a window's timer instead; the window calls Tick when it fires.
    void StartPolling(ITimer& windowTimer);
    // The queue timer's handler: one tick of the poller.
    void Tick();
    // Runs the ticks of the clock timer as they fall due, waiting with `wait`
    // in between, until a reason to end.
    TRunEnd Run(const TWait& wait);
    // Cuts what runs on the connection short, from any thread (a stop that
    // cannot wait for the tick's end): see TFilaPDFPoller::Interrupt.
    void Interrupt();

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
    std::atomic<TFilaPDFPoller*> FRunningPoller{nullptr};
};

// Wipes a profile's password once the connection has taken its own copy.
void WipeSenha(data::TConnectionProfile& profile);

// Reads a password file's first line (without its line end) into `password`;
// false when the file cannot be read. Every buffer it passed through is wiped.
bool ReadPasswordFile(const std::string& file, platform::TSecret& password);

}  // namespace reports
