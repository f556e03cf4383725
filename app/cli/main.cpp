/*
 * Picks the subcommand named by the first argument and returns its status as the program's own. It
 * is also the last stop for exceptions: those derived from std::exception become a message and
 * status 1, while usage errors give 2.
 */
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "app/cli/Commands.h"

namespace {

const char* const kUsage =
    "usage: gerador-pdf-cli COMMAND [ARGS]\n"
    "\n"
    "commands:\n"
    "  print PAGES.json -o OUT.pdf   write a page file as a PDF\n"
    "  render LAYOUT.json [-p NAME=VALUE]... -o OUT.pdf\n"
    "                                run one report layout to one PDF\n"
    "  serve                         poll the request table until SIGINT/SIGTERM\n"
    "  demo                          seed the embedded database and serve until the queue is empty\n"
    "\n"
    "'gerador-pdf-cli COMMAND --help' describes a command.\n";

struct TCommand {
    const char* Name;
    int (*Run)(int, char**);
};

// The dispatch table searched by main; a new command needs a row here and a line in kUsage, which
// is written by hand.
const TCommand kCommands[] = {
    {"print", app::CmdPrint},
    {"render", app::CmdRender},
    {"serve", app::CmdServe},
    {"demo", app::CmdDemo},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
        // Help that was asked for goes to standard output with status 0; a call without arguments
        // is an error, so the same text goes to standard error with status 2.
        std::fputs(kUsage, argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    for (const auto& command : kCommands) {
        if (std::strcmp(argv[1], command.Name) == 0) {
            try {
                // Shifts the arguments by one, so that the command finds its own name in argv[0]:
                // "serve --until-idle" arrives with argc 2 instead of 3.
                return command.Run(argc - 1, argv + 1);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "gerador-pdf-cli %s: %s\n", command.Name, e.what());
                return 1;
            }
        }
    }
    std::fprintf(stderr, "gerador-pdf-cli: unknown command \"%s\"\n\n%s", argv[1], kUsage);
    return 2;
}
