#pragma once

#include <QTimer>

#include "reports/ITimer.h"

namespace app {

// A window timer as the poller drives it: switching it on restarts its
// interval. Qt timers keep firing inside modal dialogs' event loops.
class TWindowTimer : public reports::ITimer {
public:
    explicit TWindowTimer(QTimer& timer) : FTimer(timer) {}

    void SetEnabled(bool enabled) override {
        if (enabled)
            FTimer.start();
        else
            FTimer.stop();
    }
    bool Enabled() const override { return FTimer.isActive(); }

private:
    QTimer& FTimer;
};

}  // namespace app
