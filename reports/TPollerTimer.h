#pragma once

#include <cstdint>

#include "platform/Clock.h"
#include "reports/ITimer.h"

namespace reports {

// A timer on a clock for front ends without a window system (serve, tests,
// benchmarks): it only says when it is due; the caller runs the tick.
class TPollerTimer : public ITimer {
public:
    TPollerTimer(const platform::IClock& clock, std::int64_t intervalMs) : FClock(clock), FIntervalMs(intervalMs) {}

    void SetEnabled(bool enabled) override;
    bool Enabled() const override { return FEnabled; }

    std::int64_t IntervalMs() const { return FIntervalMs; }
    // The clock time at which the next tick is due (meaningful while enabled).
    std::int64_t DueAtMs() const { return FDueAtMs; }
    bool Due() const { return FEnabled && FClock.NowMs() >= FDueAtMs; }

private:
    const platform::IClock& FClock;
    std::int64_t FIntervalMs;
    std::int64_t FDueAtMs = 0;
    bool FEnabled = false;
};

}  // namespace reports
