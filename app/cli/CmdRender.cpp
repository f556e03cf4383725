/*
 * Runs one layout to one PDF: the arguments are gathered into TRenderJob::TOptions, checked
 * together, and handed to TRenderJob::Run in one call. The database settings are collected in a
 * separate connection object, which is copied into the options once a database has been chosen;
 * without one the options keep no connection from here. Usage errors return 2 before the job
 * starts, and exceptions from the job go up to the caller.
 */
#include <cstdio>
#include <string>

#include "app/cli/Commands.h"
#include "app/cli/PasswordFile.h"
#include "reports/TRenderJob.h"

namespace app {

namespace {

const char* const kRenderUsage =
    "usage: gerador-pdf-cli render LAYOUT.json [-p NAME=VALUE]... [--sqlite DIR | --odbc SERVER]\n"
    "                              -o OUT.pdf [--dump-pages PAGES.json]\n"
    "\n"
    "Runs one report layout (the format of docs/layout-format.md) to one PDF file. The layout\n"
    "is checked first: an error names its JSON path and what was expected, and no PDF is\n"
    "written. Each -p gives a parameter its value as text; it is converted to the parameter's\n"
    "type. Data views run on the database given (a layout without data views needs none).\n"
    "\n"
    "  -p NAME=VALUE         a parameter's value (repeatable)\n"
    "  --sqlite DIR          the embedded database: DIR holds one SQLite file per database\n"
    "  --odbc SERVER         SQL Server at \"host,port\", through ODBC\n"
    "  --user NAME           database user (default: sa)\n"
    "  --password-file FILE  the database password is FILE's first line\n"
    "  --odbc-driver NAME    ODBC driver as named in odbcinst.ini (default: FreeTDS)\n"
    "  -o, --output OUT.pdf  the PDF file\n"
    "  --dump-pages FILE     also write the pages as a page file; `print` prints it to the\n"
    "                        same PDF\n"
    "  --pdfa                print with the PDF/A device\n";

// Returns the status as well as printing, so that a caller can leave with a single return
// statement.
int UsageError(const std::string& message) {
    std::fprintf(stderr, "gerador-pdf-cli render: %s\n\n%s", message.c_str(), kRenderUsage);
    return 2;
}

}  // namespace

int CmdRender(int argc, char** argv) {
    using TConnection = reports::TPollerService::TConnection;
    reports::TRenderJob::TOptions options;
    std::string sqliteFolder, odbcServer, passwordFile;
    TConnection connection;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the argument after the current one. It holds i by reference, so the loop skips the
        // value it took; at the end of argv it returns false and leaves the target unchanged.
        auto value = [&](std::string& target) {
            if (i + 1 >= argc) return false;
            target = argv[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            std::fputs(kRenderUsage, stdout);
            return 0;
        }
        if (arg == "--pdfa") {
            options.Device = "PDFA";
            continue;
        }
        if (arg == "-p") {
            std::string assignment;
            if (!value(assignment)) return UsageError("-p needs NAME=VALUE");
            const auto eq = assignment.find('=');
            // An empty name is refused, but an empty value is not: "=5" is an error, while "NOTE="
            // sets NOTE to the empty text.
            if (eq == std::string::npos || eq == 0) return UsageError("-p needs NAME=VALUE, not \"" + assignment + "\"");
            // The split is at the first '=', so the value may hold more of them: "FILTER=a=b"
            // gives the name FILTER and the value "a=b". Repeated names are all appended in the
            // order given.
            options.Parameters.emplace_back(assignment.substr(0, eq), assignment.substr(eq + 1));
            continue;
        }
        // Maps each option that takes a plain text value to the variable it fills. A new option of
        // this kind needs one more row here; null means that the argument is a layout name or an
        // unknown option.
        std::string* target = arg == "-o" || arg == "--output" ? &options.OutputFile
                              : arg == "--dump-pages"          ? &options.DumpPagesFile
                              : arg == "--sqlite"              ? &sqliteFolder
                              : arg == "--odbc"                ? &odbcServer
                              : arg == "--user"                ? &connection.User
                              : arg == "--password-file"       ? &passwordFile
                              : arg == "--odbc-driver"         ? &connection.ODBCDriver
                                                               : nullptr;
        if (target) {
            if (!value(*target)) return UsageError(arg + " needs a value");
        } else if (!arg.empty() && arg[0] == '-') {
            // Reached after the known options have been ruled out, so a leading '-' can no longer
            // be one of them. An argument without it is the layout file, of which one is accepted.
            return UsageError("unknown option \"" + arg + "\"");
        } else if (options.LayoutFile.empty()) {
            options.LayoutFile = arg;
        } else {
            return UsageError("more than one layout file given");
        }
    }
    if (options.LayoutFile.empty()) return UsageError("no layout file given");
    if (options.OutputFile.empty()) return UsageError("no output file given (-o OUT.pdf)");
    // Checked after the loop, so that the order of the two options on the command line does not
    // matter.
    if (!sqliteFolder.empty() && !odbcServer.empty()) return UsageError("give either --sqlite DIR or --odbc SERVER");
    if (!sqliteFolder.empty()) {
        connection.Kind = TConnection::TKind::SQLite;
        connection.Target = sqliteFolder;
        // The copy is made after Kind and Target are set; a change to connection after this line
        // would not reach the job.
        options.Connection = connection;
    } else if (!odbcServer.empty()) {
        connection.Kind = TConnection::TKind::ODBC;
        connection.Target = odbcServer;
        if (!passwordFile.empty()) {
            std::string password;
            // The file is read here rather than in the loop, so it is opened just for an ODBC
            // connection. Failure ends the command before any login is tried.
            if (!ReadPasswordFile(passwordFile, password)) return UsageError("cannot read the password file");
            connection.Password = std::move(password);
        }
        options.Connection = connection;
    }
    const int pages = reports::TRenderJob::Run(options);
    std::printf("%d page(s) written to %s\n", pages, options.OutputFile.c_str());
    // Printed after Run has returned, so an exception from the job leaves both result messages
    // out.
    if (!options.DumpPagesFile.empty()) std::printf("pages written to %s\n", options.DumpPagesFile.c_str());
    return 0;
}

}  // namespace app
