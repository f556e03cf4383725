#pragma once

#include <string>

namespace platform {

// Full file name of the running program (empty when the system cannot tell).
std::string ProgramFileName();

}  // namespace platform
