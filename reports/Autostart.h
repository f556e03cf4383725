#pragma once

#include "platform/Autostart.h"
#include "platform/ProgramPath.h"

// The front ends' entry to starting with the session (the platform layer
// keeps how: an XDG autostart file here, the Run key on Windows).
namespace reports {

using platform::AutostartEntryFileName;
using platform::ProgramFileName;
using platform::RemoveAutostartEntry;
using platform::WriteAutostartEntry;

}  // namespace reports
