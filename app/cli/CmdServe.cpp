/*
 * Runs the polling service as a console process: it parses the options, chooses a connection,
 * brings the tables up to date and then polls until a signal, an idle queue or a failure ends it.
 * The main thread drives the service while a detached thread waits for SIGINT and SIGTERM, and the
 * two meet in the shared TStopState. The signals must be blocked before the watcher or the service
 * starts a thread. WaitForStop is passed to the service as its wait, so that a stop also ends the
 * pauses between ticks and the waits for a locked database.
 */
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "app/cli/Commands.h"
#include "reports/IPollerView.h"
#include "reports/TConnectionProfiles.h"
#include "reports/TPollerService.h"

namespace app {

namespace {

// The stop times quoted here follow from kStopGrace, and the exit statuses from the returns in
// CmdServe; a change to either needs a change to this text.
const char* const kServeUsage =
    "usage: gerador-pdf-cli serve [--profiles FILE [--profile NAME] | --sqlite DIR | --odbc SERVER]\n"
    "                             [options]\n"
    "\n"
    "Polls the request table CV_PRINCIPAL..CV_Whatsapp_Gerar_PDF, runs the report job of the\n"
    "oldest pending request at each tick and records its result in the request and queue rows.\n"
    "At start it brings the program's own tables up to date. Each log line goes to standard\n"
    "output. SIGINT or SIGTERM stops it after the tick under way; a tick that has not ended\n"
    "1.5 s later is cut short (its request stays pending), and 3 s after the signal it stops\n"
    "in any case. Any number of serve processes, on one machine or many, may share one\n"
    "database: each request is run by one of them.\n"
    "\n"
    "connection (one of; without any, the default profile file):\n"
    "  --profiles FILE       a network of the shop-management product's profile file (default:\n"
    "                        /etc/tarn8/ArqID8.txt); a network whose <Tipo> is SQLITE is the\n"
    "                        embedded database in the folder its <Servidor> names\n"
    "  --profile NAME        the network to use, by its description or its server; needed when\n"
    "                        the file lists several (serve lists them when it is missing)\n"
    "  --sqlite DIR          the embedded database: DIR holds one SQLite file per database\n"
    "                        (T8_Real.sqlite, CV_PRINCIPAL.sqlite); missing files are created;\n"
    "                        while another process holds it locked at start, serve waits\n"
    "  --odbc SERVER         SQL Server at \"host,port\", through ODBC\n"
    "  --user NAME           database user (default: sa)\n"
    "  --password-file FILE  the database password is FILE's first line (default: the\n"
    "                        installation's setting TELLARO_DB_DEFAULT_PASSWORD); passwords\n"
    "                        are never taken from the command line nor shown, and while serve\n"
    "                        holds one it writes no core file\n"
    "  --odbc-driver NAME    ODBC driver as named in odbcinst.ini (default: FreeTDS)\n"
    "  --require-encryption  refuse a server that offers no encryption (by default the link\n"
    "                        is encrypted whenever the server offers it)\n"
    "  --login-timeout S     seconds the login may take (default: 15)\n"
    "  --query-timeout S     seconds a statement may take (default: 120)\n"
    "\n"
    "report job:\n"
    "  --output-dir DIR      the folder of the PDF files (default: /var/lib/corvalis/PDF/); it\n"
    "                        must exist: the job does not create it\n"
    "  --job NAME            report (default): run the request's stored layout into a PDF file;\n"
    "                        trivial: record every request as failed with the text \"Erro report\n"
    "                        engine not available in this build\" (for trying the poller alone)\n"
    "  --job-runs FILE       the trivial job appends the number of each request it runs to FILE\n"
    "\n"
    "polling:\n"
    "  --interval MS         from the end of one tick to the next (default: 10000)\n"
    "  --until-idle          stop after the first tick that finds no pending request\n"
    "  --claim-timeout S     seconds a request stays this process's once taken (default: 600):\n"
    "                        if the process dies meanwhile, another one takes it after that\n"
    "\n"
    "exit status: 0 stopped by a signal or idle, 1 database failure, 2 usage or profile file error\n";

// The stop signals are taken by a thread of their own, so that a stop is
// seen in every state: between ticks it ends the wait; a tick under way gets
// a moment to end, is then cut short, and when even that does not end it (a
// login or a statement the server never answers, a job that computes), the
// process ends without it. A cut tick loses nothing: its request stays pending.
struct TStopState {
    // Guards Signal, Finished and Service, which both threads use.
    std::mutex Mutex;
    // Signalled in both directions: by the watcher when a signal has come, and by the main thread
    // when it is done. Each waiter therefore tests its own condition after waking.
    std::condition_variable Changed;
    // 0 until a stop signal has been taken, then its number.
    int Signal = 0;
    bool Finished = false;  // the main thread is done with the service
    // Null before the service is built and again before it is destroyed, so the watcher must test
    // it under the mutex.
    reports::TPollerService* Service = nullptr;
};

// Never deleted, because the detached watcher may still use the mutex while the process exits and
// static objects are destroyed.
TStopState& StopState() {
    static TStopState* state = new TStopState;  // outlives every thread
    return *state;
}

// Used twice in a row by the watcher: 1.5 s until the tick is interrupted, and 1.5 s more until
// the process is ended, which makes 3 s after the signal.
constexpr auto kStopGrace = std::chrono::milliseconds(1500);

const char* SignalName(int signal) { return signal == SIGINT ? "SIGINT" : "SIGTERM"; }

// Body of the watcher thread: it takes one stop signal, announces it, and then presses harder in
// two stages unless the main thread reports that it has finished.
void WatchStopSignals(sigset_t signals) {
    int signal = 0;
    // sigwait returns nonzero on an error, and the loop then waits again, as it does for a signal
    // other than the two.
    while (sigwait(&signals, &signal) != 0 || (signal != SIGINT && signal != SIGTERM)) {
    }
    auto& state = StopState();
    std::unique_lock lock(state.Mutex);
    if (state.Finished) return;
    state.Signal = signal;
    state.Changed.notify_all();
    // wait_for releases the mutex while it sleeps; without that the main thread could neither see
    // Signal nor set Finished. True means it finished in time, and the watcher has nothing left to
    // do.
    if (state.Changed.wait_for(lock, kStopGrace, [&] { return state.Finished; })) return;
    // Called with the mutex held. TFinish needs the same mutex to clear Service, so the service
    // cannot be destroyed during this call. Interrupt must therefore not wait for anything that
    // takes this mutex, such as WaitForStop.
    if (state.Service) state.Service->Interrupt();
    if (state.Changed.wait_for(lock, kStopGrace, [&] { return state.Finished; })) return;
    const std::string message = std::string("gerador-pdf-cli serve: stopped by ") + SignalName(signal) +
                                "; the work under way did not end and was abandoned\n";
    // Written straight to the descriptor, because the stuck thread might hold a stdio lock and
    // make fprintf wait for it. A failed write changes nothing: the process ends either way.
    if (write(STDERR_FILENO, message.data(), message.size()) < 0) {
    }
    // Ends the process without running destructors or exit handlers, which could wait for the work
    // that is stuck. The status is 0, as for any stop by a signal.
    _exit(0);
}

// Waits up to `ms` for a stop signal; true when one came.
bool WaitForStop(std::int64_t ms) {
    auto& state = StopState();
    std::unique_lock lock(state.Mutex);
    // The condition is tested before sleeping, so a signal that came earlier is not missed and
    // returns true at once. With 0 ms the call just asks whether one has come.
    return state.Changed.wait_for(lock, std::chrono::milliseconds(ms), [&] { return state.Signal != 0; });
}

// Accepts a whole number from 0 to 31,536,000 (86400 * 365, one year), which fits an int. "15"
// gives 15; "15s" is refused because strtol stops at the 's', and an empty text by its own test.
// On failure seconds keeps its value.
bool ReadSeconds(const std::string& text, int& seconds) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end || value < 0 || value > 86400 * 365) return false;
    seconds = static_cast<int>(value);
    return true;
}

// Gives the service its view on a console: log lines go to standard output, while this command's
// own messages go to standard error, so the two can be redirected apart.
class TStdoutView : public reports::IPollerView {
public:
    void AppendLog(const std::string& line) override {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        // The flush also matters at a forced stop, since _exit drops whatever is still in the
        // stdio buffer.
        std::fflush(stdout);
    }
    void SetBalloon(const std::string&, const std::string&) override {}  // no notification area here
};

int ProfileError(std::string message) {
    // The messages that end in a network list already have a line end, which would otherwise leave
    // an empty line.
    if (!message.empty() && message.back() == '\n') message.pop_back();
    std::fprintf(stderr, "gerador-pdf-cli serve: %s\n", message.c_str());
    return 2;
}

// The networks as the operator tells them apart; passwords are never listed.
std::string NetworkList(const std::vector<const reports::TConnectionProfile*>& profiles) {
    std::string list;
    for (const auto* p : profiles) list += "  " + p->Descricao + "  (" + p->Servidor + ")\n";
    return list;
}

// Gives all networks in the form that Named returns, so that NetworkList serves both. The pointers
// lead into the profiles' own items, so profiles must outlive the result.
std::vector<const reports::TConnectionProfile*> All(const reports::TConnectionProfiles& profiles) {
    std::vector<const reports::TConnectionProfile*> all;
    for (const auto& p : profiles.Items()) all.push_back(&p);
    return all;
}

// The network serve connects with, or the exit status of a failure.
int ChooseProfile(const std::string& fileName, const std::string& name, reports::TConnectionProfile& chosen) {
    reports::TConnectionProfiles profiles;
    try {
        profiles = reports::TConnectionProfiles::Load(fileName);
    } catch (const reports::EProfileFileError& e) {
        return ProfileError(e.what());
    }
    // A missing file and an empty one each have their own message, and both are ruled out before
    // front() is used below.
    if (!profiles.FileExists()) return ProfileError("the profile file \"" + fileName + "\" does not exist");
    if (profiles.Empty()) return ProfileError("the profile file \"" + fileName + "\" lists no network");
    const std::string listed = "the profile file \"" + fileName + "\" lists " + std::to_string(profiles.Items().size()) +
                               " networks; choose one with --profile (its description or its server):\n" +
                               NetworkList(All(profiles));
    if (name.empty()) {
        // Without a name the choice must be plain: a single network is taken, but with two or more
        // the operator gets the list instead of a guess.
        if (profiles.Items().size() > 1) return ProfileError(listed);
        chosen = profiles.Items().front();
        return 0;
    }
    const auto named = profiles.Named(name);
    if (named.empty()) return ProfileError("no network is named \"" + name + "\"; " + listed);
    // A name can match several networks, for example when two of them share a server. The error
    // then lists just the matches.
    if (named.size() > 1)
        return ProfileError("\"" + name + "\" names " + std::to_string(named.size()) +
                            " networks; choose one by its description:\n" + NetworkList(named));
    // Copied, because the pointer leads into the local profiles object, which ends with this
    // function.
    chosen = *named.front();
    return 0;
}

int UsageError(const std::string& message) {
    std::fprintf(stderr, "gerador-pdf-cli serve: %s\n\n%s", message.c_str(), kServeUsage);
    return 2;
}

}  // namespace

int CmdServe(int argc, char** argv) {
    using TConnection = reports::TPollerService::TConnection;
    std::string sqliteFolder, odbcServer, passwordFile, job = "report", outputDir, profilesFile, profileName, user;
    bool profilesGiven = false;
    TConnection connection;
    reports::TPollerService::TOptions options;
    // Starts from the service's default, so that writing it back after the loop changes nothing
    // when --interval is not given.
    long intervalMs = options.IntervalMs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& target) {
            if (i + 1 >= argc) return false;
            target = argv[++i];
            return true;
        };
        // Maps the options that take seconds to their int fields. It is null for other arguments,
        // which are then sorted out by the branches below.
        int* seconds = arg == "--login-timeout"   ? &connection.LoginTimeoutSeconds
                       : arg == "--query-timeout" ? &connection.QueryTimeoutSeconds
                       : arg == "--claim-timeout" ? &options.ClaimSeconds
                                                  : nullptr;
        if (arg == "--help" || arg == "-h") {
            std::fputs(kServeUsage, stdout);
            return 0;
        } else if (arg == "--until-idle") {
            options.UntilIdle = true;
        } else if (arg == "--require-encryption") {
            connection.RequireEncryption = true;
        } else if (arg == "--interval") {
            std::string text;
            char* end = nullptr;
            // The order matters: the value is fetched, an empty text is refused, and the comma
            // operator makes strtol set end before *end is read. "500" gives 500, while "5s"
            // leaves 's' and is refused.
            if (!value(text) || text.empty() || (intervalMs = std::strtol(text.c_str(), &end, 10), *end) || intervalMs < 0)
                return UsageError("--interval needs a number of milliseconds");
        } else if (seconds) {
            std::string text;
            if (!value(text) || !ReadSeconds(text, *seconds)) return UsageError(arg + " needs a number of seconds");
        } else {
            std::string* target = arg == "--sqlite"          ? &sqliteFolder
                                  : arg == "--odbc"          ? &odbcServer
                                  : arg == "--profiles"      ? &profilesFile
                                  : arg == "--profile"       ? &profileName
                                  : arg == "--user"          ? &user
                                  : arg == "--password-file" ? &passwordFile
                                  : arg == "--odbc-driver"   ? &connection.ODBCDriver
                                  : arg == "--job"           ? &job
                                  : arg == "--output-dir"    ? &outputDir
                                  : arg == "--job-runs"      ? &options.JobRunsFile
                                                             : nullptr;
            if (!target) return UsageError("unknown argument \"" + arg + "\"");
            // Unlike a missing option, an empty value is an error here. The checks below can
            // therefore read an empty string as "not given".
            if (!value(*target) || target->empty()) return UsageError(arg + " needs a value");
            if (target == &profilesFile) profilesGiven = true;
        }
    }
    const bool direct = !sqliteFolder.empty() || !odbcServer.empty();
    // Each term counts as 0 or 1: --sqlite with --odbc gives 1 + 1 + 0 = 2 and is refused. A sum
    // of 0 is allowed and leads to the default profile file.
    if (!sqliteFolder.empty() + !odbcServer.empty() + profilesGiven > 1)
        return UsageError("give one of --profiles FILE, --sqlite DIR or --odbc SERVER");
    if (direct && !profileName.empty()) return UsageError("--profile chooses a network of --profiles FILE");
    if (odbcServer.empty() && (!user.empty() || !passwordFile.empty()))
        return UsageError("--user and --password-file go with --odbc SERVER; a profile carries its own");
    // An unknown job is refused here, before the password file is read or a connection is tried.
    if (!reports::TPollerService::HasJob(job)) return UsageError("unknown job \"" + job + "\" (report or trivial)");
    options.Job = job;
    // The folder is kept with a slash at its end: "/tmp/pdf" becomes "/tmp/pdf/", and "/tmp/pdf/"
    // stays as it is.
    if (!outputDir.empty()) options.OutputFolder = outputDir.back() == '/' ? outputDir : outputDir + "/";
    options.IntervalMs = intervalMs;

    if (!user.empty()) connection.User = user;
    reports::TConnectionProfile profile;
    if (!direct) {
        if (!profilesGiven) profilesFile = reports::TConnectionProfiles::DefaultFileName();
        // A nonzero status means that ChooseProfile has already printed the reason, so it is just
        // passed on.
        if (int status = ChooseProfile(profilesFile, profileName, profile)) return status;
        std::fprintf(stderr, "gerador-pdf-cli serve: network \"%s\" (%s)\n", profile.Descricao.c_str(),
                     profile.Servidor.c_str());
    } else if (!sqliteFolder.empty()) {
        connection.Kind = TConnection::TKind::SQLite;
        connection.Target = sqliteFolder;
    } else {
        connection.Kind = TConnection::TKind::ODBC;
        connection.Target = odbcServer;
        if (!passwordFile.empty()) {
            // Creates an empty password for the reader to fill. Without --password-file the
            // optional stays unset, which differs from a password that is empty.
            connection.Password.emplace();
            if (!reports::ReadPasswordFile(passwordFile, *connection.Password)) {
                std::fprintf(stderr, "gerador-pdf-cli serve: cannot read the password file \"%s\"\n",
                             passwordFile.c_str());
                return 2;
            }
        }
    }

    // Blocked before any other thread starts, so that only the watcher takes them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // A new thread inherits the mask of the one that starts it, so the service's threads have
    // these signals blocked too. Without the block a signal could end the process by its default
    // action instead of reaching sigwait.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Detached, because the watcher may sleep in sigwait for the life of the process, and a join
    // would never return.
    std::thread(WatchStopSignals, stopSignals).detach();

    TStdoutView view;
    reports::TPollerService service(options, view);
    auto& state = StopState();
    {
        // A signal may already have come by now. The watcher then finds either null or the
        // finished object, never one still being built.
        std::lock_guard lock(state.Mutex);
        state.Service = &service;
    }
    // Reports the end on every way out, exceptions included. It is declared after service and so
    // is destroyed first: the watcher loses its pointer while the service still exists, and a stop
    // in time is not turned into a forced exit.
    struct TFinish {
        TStopState& State;
        ~TFinish() {
            std::lock_guard lock(State.Mutex);
            State.Finished = true;
            State.Service = nullptr;
            State.Changed.notify_all();
        }
    } finish{state};
    auto stopped = [&] {
        std::fprintf(stderr, "gerador-pdf-cli serve: stopped by %s\n", SignalName(state.Signal));
        return 0;
    };

    try {
        // WhileLocked gets the work and the wait to use while the database is locked. False is
        // handled as a stop by signal, not as a failure.
        const bool connected = service.WhileLocked(
            [&] {
                // With a profile, connection is passed along too, since it holds the timeouts and
                // the encryption choice from the command line.
                if (direct)
                    service.Connect(connection);
                else
                    service.Connect(profile, connection);
            },
            WaitForStop);
        // The connection keeps the one copy of the password that reopening a broken link needs.
        connection.Password.reset();
        reports::WipeSenha(profile);
        if (!connected) return stopped();
    } catch (const std::exception& e) {
        // Interrupt can make the work under way fail with an exception. Asking for a signal first,
        // without waiting, reports such a failure as a stop with status 0 instead of a database
        // error with status 1.
        if (WaitForStop(0)) return stopped();
        std::fprintf(stderr, "gerador-pdf-cli serve: cannot connect to the database: %s\n", e.what());
        return 1;
    }
    try {
        // Done after the connection and before polling, so that the first tick finds the tables up
        // to date. Locks and stops are handled as for the connection.
        if (!service.WhileLocked([&] { service.MaintainTables(); }, WaitForStop)) return stopped();
    } catch (const std::exception& e) {
        if (WaitForStop(0)) return stopped();
        std::fprintf(stderr, "gerador-pdf-cli serve: the table maintenance failed: %s\n", e.what());
        return 1;
    }

    service.StartPolling();
    std::fprintf(stderr, "gerador-pdf-cli serve: polling every %ld ms\n", intervalMs);

    // Run blocks until polling ends and says why. A stop or an idle queue gives status 0, a
    // failure or a closed connection 1.
    const auto end = service.Run(WaitForStop);
    switch (end) {
        case reports::TPollerService::TRunEnd::Stopped:
            return stopped();
        case reports::TPollerService::TRunEnd::Idle:
            std::fputs("gerador-pdf-cli serve: no pending request, stopping\n", stderr);
            return 0;
        case reports::TPollerService::TRunEnd::Failed:
            return 1;
        case reports::TPollerService::TRunEnd::ConnectionClosed:
            // Leaves the switch for the message and the status 1 at the end of the function.
            break;
    }
    std::fputs("gerador-pdf-cli serve: polling stopped: the connection is closed\n", stderr);
    return 1;
}

}  // namespace app
