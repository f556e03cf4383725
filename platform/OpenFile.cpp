#include "platform/OpenFile.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <mutex>

extern char** environ;

namespace platform {

namespace {
std::mutex gMutex;
std::function<bool(const std::string&)> gOpener;
}  // namespace

bool OpenWithDefaultProgram(const std::string& fileName) {
    {
        std::lock_guard lock(gMutex);
        if (gOpener) return gOpener(fileName);
    }
    // The name is one argument vector entry: no shell ever sees it.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(fileName.c_str()), nullptr};
    pid_t pid;
    int rc = posix_spawnp(&pid, "xdg-open", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    // xdg-open hands the file to the viewer and returns; reap it so no zombie stays.
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void SetFileOpener(std::function<bool(const std::string&)> opener) {
    std::lock_guard lock(gMutex);
    gOpener = std::move(opener);
}

}  // namespace platform
