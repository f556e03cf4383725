#pragma once

// A program run in the background with its output read as it comes, stopped
// with a signal (header-only).

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace testing_support {

class TServeProcess {
public:
    // `environment`: NAME=VALUE entries added to (or replacing those of) the test's own.
    explicit TServeProcess(const std::vector<std::string>& args, const std::vector<std::string>& environment = {}) {
        int fds[2];
        if (pipe(fds) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            bool replaced = false;
            for (const auto& added : environment)
                replaced = replaced || entry.substr(0, entry.find('=') + 1) == added.substr(0, added.find('=') + 1);
            if (!replaced) env.push_back(entry);
        }
        env.insert(env.end(), environment.begin(), environment.end());
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        if (posix_spawn(&FPid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) FPid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        FOut = fds[0];
        FStarted = std::chrono::steady_clock::now();
    }
    ~TServeProcess() {
        if (FPid > 0) {
            kill(FPid, SIGKILL);
            waitpid(FPid, nullptr, 0);
        }
        close(FOut);
    }
    TServeProcess(const TServeProcess&) = delete;
    TServeProcess& operator=(const TServeProcess&) = delete;

    pid_t Pid() const { return FPid; }
    // Reads output until it holds `text` (at most `seconds`).
    bool WaitFor(const std::string& text, int seconds = 5) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (FOutput.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > end || !ReadSome(100)) return false;
        }
        return true;
    }
    // Sends the signal and returns the exit status (-1 if it does not end within `seconds`).
    int Stop(int signal, int seconds = 5) {
        kill(FPid, signal);
        return Wait(seconds);
    }
    // Waits for the end and returns the exit status (-1 if it does not end within `seconds`).
    int Wait(int seconds) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        int status = 0;
        while (waitpid(FPid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > end) return -1;
            ReadSome(20);
        }
        FPid = -1;
        FEnded = std::chrono::steady_clock::now();
        while (ReadSome(0)) {
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    // Seconds from the start to the end (after Wait or Stop).
    double SecondsRun() const { return std::chrono::duration<double>(FEnded - FStarted).count(); }
    const std::string& Output() const { return FOutput; }

private:
    bool ReadSome(int timeoutMs) {
        pollfd p{FOut, POLLIN, 0};
        if (poll(&p, 1, timeoutMs) <= 0) return timeoutMs > 0;
        char buffer[4096];
        ssize_t n = read(FOut, buffer, sizeof buffer);
        if (n <= 0) return false;
        FOutput.append(buffer, n);
        return true;
    }
    pid_t FPid = -1;
    int FOut = -1;
    std::string FOutput;
    std::chrono::steady_clock::time_point FStarted, FEnded;
};

}  // namespace testing_support
