#include "support/TestSupport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <stdexcept>

#include <gtest/gtest.h>

extern char** environ;

namespace testing_support {

TTempDir::TTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tellaro-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    FPath = pattern;
}

TTempDir::~TTempDir() {
    std::error_code ec;
    std::filesystem::remove_all(FPath, ec);
}

namespace {

// With TELLARO_TEST_PDF_ARCHIVE set to a folder, every PDF file handed to a reader is copied
// there once under the name of its test, so that the files of two builds can be compared byte
// for byte.
void ArchiveReadFiles(const std::vector<std::string>& argv) {
    const char* folder = std::getenv("TELLARO_TEST_PDF_ARCHIVE");
    if (!folder || !*folder) return;
    static std::set<std::string> seen;
    static int counter = 0;
    for (const auto& arg : argv) {
        if (arg.size() < 5 || arg.compare(arg.size() - 4, 4, ".pdf") != 0) continue;
        std::error_code ec;
        auto size = std::filesystem::file_size(arg, ec);
        if (ec) continue;
        auto stamp = std::filesystem::last_write_time(arg, ec).time_since_epoch().count();
        if (!seen.insert(arg + "|" + std::to_string(size) + "|" + std::to_string(stamp)).second) continue;
        std::string name = "unnamed";
        if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
            name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        std::filesystem::create_directories(folder, ec);
        std::filesystem::path target;
        do target = std::filesystem::path(folder) / (name + "." + std::to_string(++counter) + ".pdf");
        while (std::filesystem::exists(target));
        std::filesystem::copy_file(arg, target, ec);
    }
}

}  // namespace

TCommandResult RunCommand(const std::vector<std::string>& argv) {
    ArchiveReadFiles(argv);
    int pipeFds[2];
    if (pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);

    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    pid_t pid;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    TCommandResult result;
    if (rc != 0) {
        close(pipeFds[0]);
        result.Output = "cannot start " + argv[0];
        return result;
    }
    char buffer[8192];
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) result.Output.append(buffer, n);
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

std::string CliPath() { return TELLARO_CLI; }

std::vector<std::string> TTempDir::FileNames() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(FPath)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string SourcePath(const std::string& relative) { return std::string(TELLARO_SOURCE_DIR) + "/" + relative; }


TCommandResult QpdfCheck(const std::string& pdfFile) { return RunCommand({"qpdf", "--check", pdfFile}); }

std::string PdfToText(const std::string& pdfFile, const std::vector<std::string>& extraArgs) {
    std::vector<std::string> argv{"pdftotext", "-enc", "UTF-8"};
    argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
    argv.push_back(pdfFile);
    argv.push_back("-");
    auto r = RunCommand(argv);
    if (r.ExitCode != 0) throw std::runtime_error("pdftotext failed: " + r.Output);
    return r.Output;
}

}  // namespace testing_support
