#include "platform/TOutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/Exception.h"

namespace platform {

namespace {

// Keeps the temporary name within the folder's name length limit.
constexpr std::size_t kMaxBaseInTempName = 200;

// The process's umask, read without changing it (umask() sets as it reads,
// which would race with files that other threads create meanwhile).
mode_t CurrentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    }
    mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

}  // namespace

TOutputFile::TOutputFile(const std::string& fileName) : FFileName(fileName) {
    if (fileName.empty()) Fail("cannot create", ENOENT);
    struct stat existing {};
    bool exists = ::stat(fileName.c_str(), &existing) == 0;
    if (!exists && errno != ENOENT) Fail("cannot create", errno);
    if (exists && S_ISDIR(existing.st_mode)) Fail("cannot create", EISDIR);

    if (exists && !S_ISREG(existing.st_mode)) {
        // A device or a pipe: there is nothing to put in its place.
        FFile = std::fopen(fileName.c_str(), "w+b");
        if (!FFile) Fail("cannot create", errno);
        return;
    }
    if (exists) {
        // What the job could not have overwritten in place, it does not replace either.
        if (::access(fileName.c_str(), W_OK) != 0) Fail("cannot create", errno);
        FFinalMode = existing.st_mode & 0777;
    } else {
        FFinalMode = 0666 & ~CurrentUmask();
    }

    const std::size_t slash = fileName.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    if (base.size() > kMaxBaseInTempName) base.resize(kMaxBaseInTempName);
    std::string temp = folder + "." + base + ".XXXXXX";
    // mkostemp creates the name exclusively (O_CREAT | O_EXCL: an existing
    // name, a symbolic link included, is never opened) with mode 0600 less the umask.
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) Fail("cannot create", errno);
    FTempName = temp;
    FFile = ::fdopen(fd, "w+b");
    if (!FFile) {
        int error = errno;
        ::close(fd);
        ::unlink(FTempName.c_str());
        FTempName.clear();
        Fail("cannot create", error);
    }
}

TOutputFile::~TOutputFile() { Discard(); }

void TOutputFile::Fail(const std::string& what, int error) {
    const std::string reason = std::strerror(error);
    throw EFileError(what + " \"" + FFileName + "\": " + reason, reason);
}

void TOutputFile::Write(const void* data, std::size_t count) {
    if (!FFile) throw EStreamError("write to closed file \"" + FFileName + "\"");
    if (count && std::fwrite(data, 1, count, FFile) != count) Fail("cannot write", errno);
}

std::size_t TOutputFile::Read(void* data, std::size_t count) {
    if (!FFile) throw EStreamError("read from closed file \"" + FFileName + "\"");
    std::size_t n = std::fread(data, 1, count, FFile);
    if (n < count && std::ferror(FFile)) Fail("cannot read", errno);
    return n;
}

std::int64_t TOutputFile::Position() const {
    if (!FFile) return 0;
    return static_cast<std::int64_t>(::ftello(FFile));
}

void TOutputFile::Seek(std::int64_t position) {
    if (!FFile || ::fseeko(FFile, static_cast<off_t>(position), SEEK_SET) != 0) Fail("cannot seek in", errno);
}

std::int64_t TOutputFile::Size() const {
    if (!FFile) return 0;
    off_t here = ::ftello(FFile);
    ::fseeko(FFile, 0, SEEK_END);
    off_t size = ::ftello(FFile);
    ::fseeko(FFile, here, SEEK_SET);
    return static_cast<std::int64_t>(size);
}

void TOutputFile::Commit() {
    if (FCommitted) return;
    if (!FFile) throw EStreamError("commit of a discarded file \"" + FFileName + "\"");
    int error = 0;
    if (std::fflush(FFile) != 0) error = errno;
    if (!error && !FTempName.empty()) {
        const int fd = ::fileno(FFile);
        // The data reaches the disk before the name does, so a crash leaves
        // the old file or the new one, never an empty one.
        if (::fchmod(fd, FFinalMode) != 0 || ::fsync(fd) != 0) error = errno;
    }
    if (std::fclose(FFile) != 0 && !error) error = errno;
    FFile = nullptr;
    if (!error && !FTempName.empty() && ::rename(FTempName.c_str(), FFileName.c_str()) != 0) error = errno;
    if (error) {
        Discard();
        Fail("cannot write", error);
    }
    FCommitted = true;
    FTempName.clear();
}

void TOutputFile::Discard() noexcept {
    if (FFile) std::fclose(FFile);
    FFile = nullptr;
    if (!FCommitted && !FTempName.empty()) ::unlink(FTempName.c_str());
    FTempName.clear();
}

}  // namespace platform
