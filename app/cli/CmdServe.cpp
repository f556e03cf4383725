#include <signal.h>
#include <time.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "app/cli/Commands.h"
#include "data/TDM.h"
#include "data/TGerenciar_Tabelas.h"
#include "platform/Clock.h"
#include "reports/IPollerView.h"
#include "reports/TFilaPDFPoller.h"
#include "reports/TPollerTimer.h"
#include "reports/TTrivialReportJob.h"

namespace app {

namespace {

const char* const kServeUsage =
    "usage: gerador-pdf-cli serve (--sqlite DIR | --odbc SERVER) --job trivial [options]\n"
    "\n"
    "Polls the request table CV_PRINCIPAL..CV_Whatsapp_Gerar_PDF, runs the report job of the\n"
    "oldest pending request at each tick and records its result in the request and queue rows.\n"
    "At start it brings the program's own tables up to date. Each log line goes to standard\n"
    "output; SIGINT or SIGTERM stops it after the tick under way.\n"
    "\n"
    "connection:\n"
    "  --sqlite DIR          the embedded database: DIR holds one SQLite file per database\n"
    "                        (T8_Real.sqlite, CV_PRINCIPAL.sqlite); missing files are created\n"
    "  --odbc SERVER         SQL Server at \"host,port\", through ODBC\n"
    "  --user NAME           database user (default: sa)\n"
    "  --password-file FILE  the database password is FILE's first line (default: the\n"
    "                        installation's setting TELLARO_DB_DEFAULT_PASSWORD); passwords\n"
    "                        are never taken from the command line nor shown\n"
    "  --odbc-driver NAME    ODBC driver as named in odbcinst.ini (default: FreeTDS)\n"
    "\n"
    "report job:\n"
    "  --job trivial         record every request as failed with the text \"Erro report engine\n"
    "                        not available in this build\" (the only job of this build)\n"
    "\n"
    "polling:\n"
    "  --interval MS         from the end of one tick to the next (default: 10000)\n"
    "  --until-idle          stop after the first tick that finds no pending request\n"
    "\n"
    "exit status: 0 stopped by a signal or idle, 1 database failure, 2 usage error\n";

class TStdoutView : public reports::IPollerView {
public:
    void AppendLog(const std::string& line) override {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    void SetBalloon(const std::string&, const std::string&) override {}  // no notification area here
};

int UsageError(const std::string& message) {
    std::fprintf(stderr, "gerador-pdf-cli serve: %s\n\n%s", message.c_str(), kServeUsage);
    return 2;
}

bool ReadPassword(const std::string& file, std::string& password) {
    std::ifstream in(file);
    if (!in) return false;
    std::getline(in, password);
    if (!password.empty() && password.back() == '\r') password.pop_back();
    return !in.bad();
}

}  // namespace

int CmdServe(int argc, char** argv) {
    std::string sqliteFolder, odbcServer, user = "sa", passwordFile, odbcDriver = "FreeTDS", job;
    long intervalMs = reports::TFilaPDFPoller::kIntervalMs;
    bool untilIdle = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& target) {
            if (i + 1 >= argc) return false;
            target = argv[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            std::fputs(kServeUsage, stdout);
            return 0;
        } else if (arg == "--until-idle") {
            untilIdle = true;
        } else if (arg == "--interval") {
            std::string text;
            char* end = nullptr;
            if (!value(text) || text.empty() || (intervalMs = std::strtol(text.c_str(), &end, 10), *end) || intervalMs < 0)
                return UsageError("--interval needs a number of milliseconds");
        } else {
            std::string* target = arg == "--sqlite"          ? &sqliteFolder
                                  : arg == "--odbc"          ? &odbcServer
                                  : arg == "--user"          ? &user
                                  : arg == "--password-file" ? &passwordFile
                                  : arg == "--odbc-driver"   ? &odbcDriver
                                  : arg == "--job"           ? &job
                                                             : nullptr;
            if (!target) return UsageError("unknown argument \"" + arg + "\"");
            if (!value(*target)) return UsageError(arg + " needs a value");
        }
    }
    if (sqliteFolder.empty() == odbcServer.empty()) return UsageError("give either --sqlite DIR or --odbc SERVER");
    if (job != "trivial")
        return UsageError("the report engine is not part of this build; --job trivial runs the poller without it");

    data::TDM dm;
    auto settings = dm.Conexao.Settings();
    settings.Database = "T8_Real";
    if (!sqliteFolder.empty()) {
        settings.Provider = data::TConnectionSettings::TProvider::SQLite;
        settings.Server = sqliteFolder;
    } else {
        settings.Provider = data::TConnectionSettings::TProvider::SQLServer;
        settings.Server = odbcServer;
        settings.Username = user;
        settings.ODBCDriver = odbcDriver;
        if (!passwordFile.empty() && !ReadPassword(passwordFile, settings.Password)) {
            std::fprintf(stderr, "gerador-pdf-cli serve: cannot read the password file \"%s\"\n", passwordFile.c_str());
            return 2;
        }
    }
    dm.Conexao.SetSettings(settings);

    // The stop signals wait until the loop asks for them, never cutting a tick short.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigprocmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        dm.Conexao.Open();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gerador-pdf-cli serve: cannot connect to the database: %s\n", e.what());
        return 1;
    }
    try {
        data::TGerenciar_Tabelas(dm.Conexao).Tabelas();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gerador-pdf-cli serve: the table maintenance failed: %s\n", e.what());
        return 1;
    }

    reports::TTrivialReportJob reportJob;
    reports::TPollerTimer timer(platform::SteadyClock(), intervalMs);
    TStdoutView view;
    reports::TFilaPDFPoller poller(dm.Conexao, reportJob, timer, view);
    timer.SetEnabled(true);
    std::fprintf(stderr, "gerador-pdf-cli serve: polling every %ld ms\n", intervalMs);

    for (;;) {
        if (!timer.Enabled()) {
            std::fputs("gerador-pdf-cli serve: polling stopped: the connection is closed\n", stderr);
            return 1;
        }
        std::int64_t wait = timer.DueAtMs() - platform::SteadyClock().NowMs();
        if (wait < 0) wait = 0;
        timespec timeout{static_cast<time_t>(wait / 1000), static_cast<long>(wait % 1000) * 1000000L};
        int signal = sigtimedwait(&stopSignals, nullptr, &timeout);
        if (signal == SIGINT || signal == SIGTERM) {
            std::fprintf(stderr, "gerador-pdf-cli serve: stopped by %s\n", signal == SIGINT ? "SIGINT" : "SIGTERM");
            return 0;
        }
        if (!timer.Due()) continue;  // woken early
        poller.TimeFilaPDFTimer();
        if (untilIdle && timer.Enabled() && !poller.LastTickHadRequest()) {
            if (!poller.LastTickError().empty()) return 1;
            std::fputs("gerador-pdf-cli serve: no pending request, stopping\n", stderr);
            return 0;
        }
    }
}

}  // namespace app
