#pragma once

#include <cstdint>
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

// Monotonic time in milliseconds. Timers measure intervals with it, so tests
// can move time by hand instead of waiting.
class IClock {
public:
    virtual ~IClock() = default;
    virtual std::int64_t NowMs() const = 0;
};

// The system's steady clock; unaffected by changes of the wall-clock time.
class TSteadyClock : public IClock {
public:
    std::int64_t NowMs() const override;
};

// The process-wide steady clock.
IClock& SteadyClock();

}  // namespace platform
