#include <signal.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/cli/Commands.h"
#include "app/cli/PasswordFile.h"
#include "reports/IPollerView.h"
#include "reports/TConnectionProfiles.h"
#include "reports/TPollerService.h"

namespace app {

namespace {

const char* const kServeUsage =
    "usage: gerador-pdf-cli serve [--profiles FILE [--profile NAME] | --sqlite DIR | --odbc SERVER]\n"
    "                             [options]\n"
    "\n"
    "Polls the request table CV_PRINCIPAL..CV_Whatsapp_Gerar_PDF, runs the report job of the\n"
    "oldest pending request at each tick and records its result in the request and queue rows.\n"
    "At start it brings the program's own tables up to date. Each log line goes to standard\n"
    "output; SIGINT or SIGTERM stops it after the tick under way.\n"
    "\n"
    "connection (one of; without any, the default profile file):\n"
    "  --profiles FILE       a network of the shop-management product's profile file (default:\n"
    "                        /etc/tarn8/ArqID8.txt); a network whose <Tipo> is SQLITE is the\n"
    "                        embedded database in the folder its <Servidor> names\n"
    "  --profile NAME        the network to use, by its description or its server; needed when\n"
    "                        the file lists several (serve lists them when it is missing)\n"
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
    "  --output-dir DIR      the folder of the PDF files (default: /var/lib/corvalis/PDF/); it\n"
    "                        must exist: the job does not create it\n"
    "  --job NAME            report (default): run the request's stored layout into a PDF file;\n"
    "                        trivial: record every request as failed with the text \"Erro report\n"
    "                        engine not available in this build\" (for trying the poller alone)\n"
    "\n"
    "polling:\n"
    "  --interval MS         from the end of one tick to the next (default: 10000)\n"
    "  --until-idle          stop after the first tick that finds no pending request\n"
    "\n"
    "exit status: 0 stopped by a signal or idle, 1 database failure, 2 usage or profile file error\n";

class TStdoutView : public reports::IPollerView {
public:
    void AppendLog(const std::string& line) override {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    void SetBalloon(const std::string&, const std::string&) override {}  // no notification area here
};

int ProfileError(std::string message) {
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
    if (!profiles.FileExists()) return ProfileError("the profile file \"" + fileName + "\" does not exist");
    if (profiles.Empty()) return ProfileError("the profile file \"" + fileName + "\" lists no network");
    const std::string listed = "the profile file \"" + fileName + "\" lists " + std::to_string(profiles.Items().size()) +
                               " networks; choose one with --profile (its description or its server):\n" +
                               NetworkList(All(profiles));
    if (name.empty()) {
        if (profiles.Items().size() > 1) return ProfileError(listed);
        chosen = profiles.Items().front();
        return 0;
    }
    const auto named = profiles.Named(name);
    if (named.empty()) return ProfileError("no network is named \"" + name + "\"; " + listed);
    if (named.size() > 1)
        return ProfileError("\"" + name + "\" names " + std::to_string(named.size()) +
                            " networks; choose one by its description:\n" + NetworkList(named));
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
    long intervalMs = options.IntervalMs;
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
            options.UntilIdle = true;
        } else if (arg == "--interval") {
            std::string text;
            char* end = nullptr;
            if (!value(text) || text.empty() || (intervalMs = std::strtol(text.c_str(), &end, 10), *end) || intervalMs < 0)
                return UsageError("--interval needs a number of milliseconds");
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
                                                             : nullptr;
            if (!target) return UsageError("unknown argument \"" + arg + "\"");
            if (!value(*target) || target->empty()) return UsageError(arg + " needs a value");
            if (target == &profilesFile) profilesGiven = true;
        }
    }
    const bool direct = !sqliteFolder.empty() || !odbcServer.empty();
    if (!sqliteFolder.empty() + !odbcServer.empty() + profilesGiven > 1)
        return UsageError("give one of --profiles FILE, --sqlite DIR or --odbc SERVER");
    if (direct && !profileName.empty()) return UsageError("--profile chooses a network of --profiles FILE");
    if (odbcServer.empty() && (!user.empty() || !passwordFile.empty()))
        return UsageError("--user and --password-file go with --odbc SERVER; a profile carries its own");
    if (!reports::TPollerService::HasJob(job)) return UsageError("unknown job \"" + job + "\" (report or trivial)");
    options.Job = job;
    if (!outputDir.empty()) options.OutputFolder = outputDir.back() == '/' ? outputDir : outputDir + "/";
    options.IntervalMs = intervalMs;

    if (!user.empty()) connection.User = user;
    reports::TConnectionProfile profile;
    if (!direct) {
        if (!profilesGiven) profilesFile = reports::TConnectionProfiles::DefaultFileName();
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
            std::string password;
            if (!ReadPasswordFile(passwordFile, password)) {
                std::fprintf(stderr, "gerador-pdf-cli serve: cannot read the password file \"%s\"\n",
                             passwordFile.c_str());
                return 2;
            }
            connection.Password = std::move(password);
        }
    }
    TStdoutView view;
    reports::TPollerService service(options, view);

    // The stop signals wait until the loop asks for them, never cutting a tick short.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigprocmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        if (direct)
            service.Connect(connection);
        else
            service.Connect(profile, connection.ODBCDriver);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gerador-pdf-cli serve: cannot connect to the database: %s\n", e.what());
        return 1;
    }
    try {
        service.MaintainTables();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gerador-pdf-cli serve: the table maintenance failed: %s\n", e.what());
        return 1;
    }

    service.StartPolling();
    std::fprintf(stderr, "gerador-pdf-cli serve: polling every %ld ms\n", intervalMs);

    int stopSignal = 0;
    const auto end = service.Run([&](std::int64_t ms) {
        timespec timeout{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
        const int signal = sigtimedwait(&stopSignals, nullptr, &timeout);
        if (signal != SIGINT && signal != SIGTERM) return false;
        stopSignal = signal;
        return true;
    });
    switch (end) {
        case reports::TPollerService::TRunEnd::Stopped:
            std::fprintf(stderr, "gerador-pdf-cli serve: stopped by %s\n", stopSignal == SIGINT ? "SIGINT" : "SIGTERM");
            return 0;
        case reports::TPollerService::TRunEnd::Idle:
            std::fputs("gerador-pdf-cli serve: no pending request, stopping\n", stderr);
            return 0;
        case reports::TPollerService::TRunEnd::Failed:
            return 1;
        case reports::TPollerService::TRunEnd::ConnectionClosed:
            break;
    }
    std::fputs("gerador-pdf-cli serve: polling stopped: the connection is closed\n", stderr);
    return 1;
}

}  // namespace app
