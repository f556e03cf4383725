/*
 * Creates an empty file with one exclusive open, so the test for an existing name and the creation
 * cannot be separated by another process.
 */
#include "platform/NewFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/Exception.h"

namespace platform {

bool CreateNewFile(const std::string& fileName) {
    const int fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        // Saved at once, because building the message may change errno.
        const int error = errno;
        if (error == EEXIST) return false;
        throw EFileError("cannot create the file " + fileName + ": " + std::strerror(error), std::strerror(error));
    }
    ::close(fd);
    return true;
}

}  // namespace platform
