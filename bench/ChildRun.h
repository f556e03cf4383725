#pragma once

// Runs one benchmark case in a child process, so that its peak resident size
// is its own and not the sum of the cases before it.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

namespace bench {

struct TResult {
    double Seconds = 0;
    long PeakKiB = 0;
    std::uintmax_t FileBytes = 0;
};

// job writes outFile; a case that fails ends the benchmark.
template <typename Job>
TResult RunInChild(const char* program, const std::string& outFile, Job job) {
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        try {
            job();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: %s\n", program, e.what());
            _exit(1);
        }
        _exit(0);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    TResult r;
    r.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.PeakKiB = usage.ru_maxrss;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s: case failed\n", program);
        std::exit(1);
    }
    r.FileBytes = std::filesystem::file_size(outFile);
    return r;
}

}  // namespace bench
