#pragma once

// Each subcommand of gerador-pdf-cli; argv[0] is the subcommand's name.
// They return the process exit status.
namespace app {
int CmdPrint(int argc, char** argv);
int CmdServe(int argc, char** argv);
int CmdDemo(int argc, char** argv);
int CmdRender(int argc, char** argv);
}  // namespace app
