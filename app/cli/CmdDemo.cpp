#include <cstdio>

#include "app/cli/Commands.h"

namespace app {

int CmdDemo(int, char**) {
    std::fputs("gerador-pdf-cli demo: not available in this build yet\n", stderr);
    return 2;
}

}  // namespace app
