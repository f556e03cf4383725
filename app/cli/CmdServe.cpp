#include <cstdio>

#include "app/cli/Commands.h"

namespace app {

int CmdServe(int, char**) {
    std::fputs("gerador-pdf-cli serve: not available in this build yet\n", stderr);
    return 2;
}

}  // namespace app
