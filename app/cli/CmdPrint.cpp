#include <cstdio>

#include "app/cli/Commands.h"

namespace app {

int CmdPrint(int, char**) {
    std::fputs("gerador-pdf-cli print: not available in this build yet\n", stderr);
    return 2;
}

}  // namespace app
