#pragma once

#include <functional>

namespace platform {

// A local calendar date and time, to the second.
struct TLocalDateTime {
    int Year = 1899;
    int Month = 12;
    int Day = 30;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;

    friend bool operator==(const TLocalDateTime&, const TLocalDateTime&) = default;
};

// The current local time; tests replace the source (an empty function restores the system clock).
TLocalDateTime LocalNow();
void SetClockSource(std::function<TLocalDateTime()> source);

}  // namespace platform
