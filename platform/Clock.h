#pragma once

#include <cstdint>

namespace platform {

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
