#pragma once

#include <functional>
#include <string>

namespace platform {

// Opens a file with the desktop's default program (xdg-open), without a
// shell and without waiting for it. Returns false when it cannot be started.
bool OpenWithDefaultProgram(const std::string& fileName);
// Tests replace the opener; an empty function restores xdg-open.
void SetFileOpener(std::function<bool(const std::string&)> opener);

}  // namespace platform
