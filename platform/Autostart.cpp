/*
 * Builds, writes and removes the desktop entry that starts a program at log-on. Writing and
 * removing both work out the file name afresh from the environment, so they meet at the same entry
 * only while the folder setting stays unchanged.
 */
#include "platform/Autostart.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Exception.h"
#include "platform/TOutputFile.h"

namespace platform {

namespace {

const char* const kEntryName = "GestaoTellaro.desktop";

// One argument of Exec: quoted when it holds a reserved character, with the
// characters that stay special inside the quotes escaped.
std::string ExecArgument(const std::string& path) {
    static const char kReserved[] = " \t\n\"'\\><~|&;$*?#()`";
    // The length leaves out the literal's closing zero byte, so just the listed characters call
    // for quotes.
    const bool quote = path.find_first_of(std::string(kReserved, sizeof kReserved - 1)) != std::string::npos;
    std::string arg;
    for (char c : path) {
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) arg += '\\';
        arg += c;
        if (c == '%') arg += '%';  // a lone % starts a field code
    }
    return quote ? '"' + arg + '"' : arg;
}

// A string value of the Desktop Entry format.
std::string EntryValue(const std::string& text) {
    std::string value;
    for (char c : text) {
        switch (c) {
            case '\\': value += "\\\\"; break;
            case '\n': value += "\\n"; break;
            case '\t': value += "\\t"; break;
            case '\r': value += "\\r"; break;
            default: value += c;
        }
    }
    return value;
}

}  // namespace

std::string AutostartFolder() {
    const char* folder = std::getenv("TELLARO_AUTOSTART_DIR");
    // A variable that is set but empty counts as unset, so the result is never empty and the
    // back() call below has a character to look at.
    return folder && *folder ? folder : "/etc/xdg/autostart";
}

std::string AutostartEntryFileName() {
    std::string folder = AutostartFolder();
    if (folder.back() != '/') folder += '/';
    return folder + kEntryName;
}

std::string AutostartEntryText(const std::string& programFileName) {
    // The order of the two escapes matters: a reader undoes the value's escapes first, then the
    // argument's. A $ in the path becomes \$ inside quotes and is stored as \\$.
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Gerador de PDF Tellaro\n"
           "Comment=Generates the PDF files the suite's messaging program requests\n"
           "Exec=" + EntryValue(ExecArgument(programFileName)) + "\n"
           "Icon=gerador-pdf\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

void WriteAutostartEntry(const std::string& programFileName) {
    TOutputFile file(AutostartEntryFileName());
    file.Write(AutostartEntryText(programFileName));
    file.Commit();
}

void RemoveAutostartEntry() {
    const std::string name = AutostartEntryFileName();
    if (std::remove(name.c_str()) != 0 && errno != ENOENT) {
        // Copied at once, because building the message could change errno.
        const int error = errno;
        throw EFileError("cannot remove \"" + name + "\": " + std::strerror(error), std::strerror(error));
    }
}

}  // namespace platform
