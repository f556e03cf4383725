#pragma once

#include "pdf/core/TPDFDevice.h"

namespace pdf {

// The "PDFA" device: a PDF device that writes PDF/A-1b files.
class TPDFADevice : public TPDFDevice {
public:
    static const TDeviceClass* StaticClass();
    const TDeviceClass* ClassType() const override { return StaticClass(); }

    // Switches PDF/A on, then starts the job as the PDF device does.
    void StartJob() override;
};

}  // namespace pdf
