#pragma once

#include <cstdio>
#include <string>
#include <sys/types.h>

#include "platform/Stream.h"

namespace platform {

// A file that is written beside its final name and takes that name only when
// the writer commits: until then the data lives in a private temporary file
// of the same folder, so a job that fails or is cancelled leaves whatever had
// the final name as it was. Errors are EFileError naming the final file.
//
// The temporary file is created owner-only (as far as the final mode allows),
// never through an existing name or a symbolic link. Commit gives it the mode
// of a normally created file (that of the file it replaces, else 0666 less the
// umask), forces it to disk and renames it into place. A final name that is
// not a regular file (a device such as /dev/null, a pipe) cannot be replaced:
// it is written directly, and discarding leaves it alone.
class TOutputFile : public TStream {
public:
    // Raises EFileError when the file cannot be made: a missing or closed
    // folder, a directory of that name, an existing file one may not write.
    explicit TOutputFile(const std::string& fileName);
    // Discards what was not committed.
    ~TOutputFile() override;
    TOutputFile(const TOutputFile&) = delete;
    TOutputFile& operator=(const TOutputFile&) = delete;

    using TStream::Write;
    void Write(const void* data, std::size_t count) override;
    std::size_t Read(void* data, std::size_t count) override;
    std::int64_t Position() const override;
    void Seek(std::int64_t position) override;
    std::int64_t Size() const override;

    // Puts the data under the final name. On failure the temporary file is
    // removed, the final name keeps what it had, and EFileError is raised.
    void Commit();
    // Drops the data; the final name keeps what it had. Safe to call twice.
    void Discard() noexcept;

    const std::string& FileName() const { return FFileName; }
    // The temporary file's name; empty when the final name is written directly.
    const std::string& TempName() const { return FTempName; }
    bool Committed() const { return FCommitted; }

private:
    [[noreturn]] void Fail(const std::string& what, int error);

    std::string FFileName;
    std::string FTempName;
    std::FILE* FFile = nullptr;
    mode_t FFinalMode = 0;
    bool FCommitted = false;
};

}  // namespace platform
