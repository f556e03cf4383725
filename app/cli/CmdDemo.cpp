/*
 * Runs the self-contained demo from the command line: the arguments fill one options object,
 * TDemo::Run does the work, and its counts decide the exit status. Parsing ends before anything is
 * run, so a usage error returns 2 with no demo started. An exception out of Run is not caught here
 * and goes up to the caller.
 */
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/cli/Commands.h"
#include "reports/TDemo.h"

namespace app {

namespace {

const char* const kDemoUsage =
    "usage: gerador-pdf-cli demo [--dir DIR] [--interval MS] [--dump-pages]\n"
    "\n"
    "Makes the embedded databases of a small shop in DIR/db (afresh; default DIR: demo):\n"
    "customers, products, sales and a customer's ledger, the program's own tables, three\n"
    "stored layouts (an order receipt with the shop's logo and a PIX QR code, a customer\n"
    "statement by month with running balances and page numbers, a sheet of shelf labels with\n"
    "EAN-13 bar codes) and pending requests, as the suite's messaging program leaves them.\n"
    "Then it serves the requests with the report job until none is pending, printing each\n"
    "log line, and lists where each request's PDF went (DIR/PDF).\n"
    "\n"
    "  --dir DIR       the demo's folder (default: demo)\n"
    "  --interval MS   from the end of one tick to the next (default: 1000)\n"
    "  --dump-pages    also write each job's pages beside its PDF as a page file\n";

}  // namespace

int CmdDemo(int argc, char** argv) {
    reports::TDemo::TOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kDemoUsage, stdout);
            return 0;
        } else if (arg == "--dump-pages") {
            // Options left out keep the values TDemo::TOptions starts with, since the loop writes
            // just the fields whose arguments it meets.
            options.DumpPages = true;
        } else if ((arg == "--dir" || arg == "--interval") && i + 1 < argc) {
            // The i + 1 < argc test in the condition keeps this step inside argv. A final --dir or
            // --interval with no value falls to the last branch and ends with status 2.
            const std::string value = argv[++i];
            if (arg == "--dir") {
                options.Folder = value;
            } else {
                char* end = nullptr;
                const long ms = std::strtol(value.c_str(), &end, 10);
                // strtol leaves end at the first character it did not use: "250" ends at the
                // terminator and gives 250, while "250ms" stops at 'm' and is refused. An empty
                // text also ends at a terminator, so it needs its own test.
                if (value.empty() || *end || ms < 0) {
                    std::fprintf(stderr, "gerador-pdf-cli demo: --interval needs a number of milliseconds\n\n%s", kDemoUsage);
                    return 2;
                }
                options.IntervalMs = ms;
            }
        } else {
            std::fprintf(stderr, "gerador-pdf-cli demo: unknown argument \"%s\"\n\n%s", arg.c_str(), kDemoUsage);
            return 2;
        }
    }
    options.Out = [](const std::string& line) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        // Flushed at each line, so that progress shows at once even when standard output is a pipe
        // or a file.
        std::fflush(stdout);
    };
    const auto result = reports::TDemo::Run(options);
    // Success means that as many PDFs were written as requests were made; a shortfall gives 1,
    // apart from the 2 of a usage error.
    return result.Written == result.Requests ? 0 : 1;
}

}  // namespace app
