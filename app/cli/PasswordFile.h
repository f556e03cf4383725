#pragma once

#include <string>

namespace app {

// The database password is a file's first line (a CR before the line end is
// dropped); passwords are never taken from the command line. False when the
// file cannot be read.
bool ReadPasswordFile(const std::string& file, std::string& password);

}  // namespace app
