/*
 * Supplies the local calendar time and a monotonic millisecond count. LocalNow asks the
 * replaceable source first, under the mutex that SetClockSource shares, and falls back to the
 * system; the steady clock ignores that source.
 */
#include "platform/Clock.h"

#include <chrono>
#include <ctime>
#include <mutex>

namespace platform {

namespace {
std::mutex gMutex;
std::function<TLocalDateTime()> gSource;
}  // namespace

TLocalDateTime LocalNow() {
    {
        std::lock_guard lock(gMutex);
        // The source runs with the mutex held, so it must not call LocalNow or SetClockSource
        // itself.
        if (gSource) return gSource();
    }
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

void SetClockSource(std::function<TLocalDateTime()> source) {
    std::lock_guard lock(gMutex);
    gSource = std::move(source);
}

std::int64_t TSteadyClock::NowMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

IClock& SteadyClock() {
    static TSteadyClock clock;
    return clock;
}

}  // namespace platform
