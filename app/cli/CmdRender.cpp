#include <cstdio>

#include "app/cli/Commands.h"

namespace app {

int CmdRender(int, char**) {
    std::fputs("gerador-pdf-cli render: not available in this build yet\n", stderr);
    return 2;
}

}  // namespace app
