#pragma once

namespace reports {

// A window timer as the poller uses it: switching it on restarts its interval,
// so the next tick comes one interval after it was switched on.
class ITimer {
public:
    virtual ~ITimer() = default;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool Enabled() const = 0;
};

}  // namespace reports
