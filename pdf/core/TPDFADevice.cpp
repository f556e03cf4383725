/*
 * Offers the PDF device under a second name, PDFA, whose jobs turn the PDF/A setting on before the
 * base class reads the settings.
 */
#include "pdf/core/TPDFADevice.h"

#include "pdf/core/DeviceRegistry.h"
#include "pdf/core/TDeviceClass.h"
#include "pdf/core/TPDFSettings.h"

namespace pdf {

const TDeviceClass* TPDFADevice::StaticClass() {
    static const TDeviceClass info("PDFA", "pdf", "PDF/A files|*.pdf", "PDF/A ",
                                   [] { return std::unique_ptr<TDevice>(new TPDFADevice); });
    return &info;
}

void TPDFADevice::StartJob() {
    // The base StartJob makes the same test, so a call that starts no job leaves the settings
    // alone.
    if (FStartPrintJob && !FBusy) FPDFSettings->SetPDFA(true);
    TPDFDevice::StartJob();
}

namespace {
const struct TPDFADeviceRegistration {
    TPDFADeviceRegistration() { RegisterDevice(TPDFADevice::StaticClass()); }
    ~TPDFADeviceRegistration() { UnRegisterDevice(TPDFADevice::StaticClass()); }
} kRegistration;
}  // namespace

}  // namespace pdf
