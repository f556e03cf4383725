/*
 * Fills a string with random bytes from getrandom, or from a replacement source that runs under
 * the mutex and so must not call back into these functions.
 */
#include "platform/Random.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "platform/Exception.h"

namespace platform {

namespace {
std::mutex gMutex;
std::function<std::string(std::size_t)> gSource;
}  // namespace

std::string RandomBytes(std::size_t count) {
    {
        std::lock_guard lock(gMutex);
        if (gSource) {
            std::string bytes = gSource(count);
            // Holds the source to the requested length: a short result is padded with zero bytes,
            // a long one cut.
            bytes.resize(count, '\0');
            return bytes;
        }
    }
    std::string bytes(count, '\0');
    std::size_t done = 0;
    while (done < count) {
        ssize_t n = getrandom(bytes.data() + done, count - done, 0);
        if (n < 0) {
            // A signal interrupted the call before it delivered bytes, so the same request is
            // repeated.
            if (errno == EINTR) continue;
            throw Exception(std::string("getrandom failed: ") + std::strerror(errno));
        }
        // getrandom may return fewer bytes than asked for, so the loop continues after those
        // already filled.
        done += static_cast<std::size_t>(n);
    }
    return bytes;
}

void SetRandomSource(std::function<std::string(std::size_t)> source) {
    std::lock_guard lock(gMutex);
    gSource = std::move(source);
}

}  // namespace platform
