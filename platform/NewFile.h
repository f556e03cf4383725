#pragma once

#include <string>

namespace platform {

// Creates an empty file under a name nobody has taken yet (never through an
// existing name or a symbolic link): true when it was created, false when the
// name exists. Other failures (a missing folder, no right to write) raise
// EFileError with the system's reason.
bool CreateNewFile(const std::string& fileName);

}  // namespace platform
