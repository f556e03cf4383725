/*
 * Keeps the job flags: starting clears an earlier cancel, ending leaves it set.
 */
#include "pdf/core/TDevice.h"

namespace pdf {

void TDevice::StartJob() {
    FBusy = true;
    FCancelled = false;
}

void TDevice::EndJob() { FBusy = false; }

void TDevice::CancelJob() {
    FCancelled = true;
    FBusy = false;
}

}  // namespace pdf
