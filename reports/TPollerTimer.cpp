/*
 * Enabling restarts the full interval from now, even on an enabled timer.
 */
#include "reports/TPollerTimer.h"

namespace reports {

void TPollerTimer::SetEnabled(bool enabled) {
    FEnabled = enabled;
    if (enabled) FDueAtMs = FClock.NowMs() + FIntervalMs;
}

}  // namespace reports
