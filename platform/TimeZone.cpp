/*
 * Answers the standard-time bias, a set override first and the system's zone otherwise; one mutex
 * guards the override and the tzset call.
 */
#include "platform/TimeZone.h"

#include <ctime>
#include <mutex>

namespace platform {

namespace {
std::mutex gMutex;
std::optional<int> gOverride;
}  // namespace

int StandardTimeZoneBias() {
    std::lock_guard lock(gMutex);
    if (gOverride) return *gOverride;
    tzset();
    return static_cast<int>(timezone / 60);  // seconds west of UTC
}

void SetTimeZoneBiasOverride(std::optional<int> minutes) {
    std::lock_guard lock(gMutex);
    gOverride = minutes;
}

}  // namespace platform
