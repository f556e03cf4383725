#pragma once

#include <string>

// Starting the program with the session: an XDG autostart entry
// GestaoTellaro.desktop in the machine-wide folder, so that, as with the
// machine-wide Run key on Windows, only those allowed to change the machine
// can switch it.
namespace platform {

// TELLARO_AUTOSTART_DIR when set, else /etc/xdg/autostart.
std::string AutostartFolder();
// The entry's full file name in that folder.
std::string AutostartEntryFileName();

// Writes the entry that starts programFileName at log-on, replacing one that
// is there. The folder is not created. Raises EFileError with the system's
// reason when the folder is missing or may not be written.
void WriteAutostartEntry(const std::string& programFileName);
// Removes the entry; an entry that is not there is no error.
void RemoveAutostartEntry();

// The entry's text for programFileName, its path quoted and escaped as the
// Desktop Entry format wants it in Exec.
std::string AutostartEntryText(const std::string& programFileName);

}  // namespace platform
