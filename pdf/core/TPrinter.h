#pragma once

#include "pdf/core/TPrinterSetup.h"
#include "platform/Screen.h"

namespace pdf {

// The device's printer object: holds the printer setup and answers its
// resolution (the screen's 96 pixels per inch, so output is the same everywhere).
class TPrinter {
public:
    const TPrinterSetup& PrinterSetup() const { return FPrinterSetup; }
    void SetPrinterSetup(const TPrinterSetup& setup) { FPrinterSetup = setup; }
    int PixelsPerInch() const { return platform::kScreenPixelsPerInch; }

private:
    TPrinterSetup FPrinterSetup;
};

}  // namespace pdf
