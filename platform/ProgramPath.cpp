/*
 * Reads the /proc/self/exe link, taking failure as an error code instead of an exception.
 */
#include "platform/ProgramPath.h"

#include <filesystem>
#include <system_error>

namespace platform {

std::string ProgramFileName() {
    std::error_code ec;
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : path.string();
}

}  // namespace platform
