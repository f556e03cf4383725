/*
 * Drives one print job from page source to PDF file. The device class is looked up by name, the
 * device is created and configured, then pages flow from the source into it until the source
 * answers null. The file name, settings and log are set before the job starts.
 */
#include "reports/engine/PrintPages.h"

#include <memory>

#include "pdf/core/DeviceRegistry.h"
#include "pdf/core/TDevice.h"
#include "pdf/core/TDeviceClass.h"
#include "pdf/core/TPDFDevice.h"
#include "platform/Exception.h"
#include "reports/engine/MetaFilePainter.h"
#include "reports/engine/TPageFile.h"

namespace reports {

std::size_t PrintPages(IPageSource& source, const std::string& fileName, const pdf::TJobLog& log) {
    // Commands that paint themselves as metafiles can then be asked for a bitmap too.
    InstallMetaFilePainter();
    const pdf::TDeviceClass* deviceClass = pdf::FindDeviceClass(source.Device());
    if (!deviceClass) throw platform::Exception("unknown device \"" + source.Device() + "\"");
    std::unique_ptr<pdf::TDevice> device = deviceClass->Create();
    // The device stays owned by the unique_ptr; this is a view of the same object. The check
    // stands before the job starts, so a wrong device kind fails with nothing to cancel.
    auto* pdfDevice = dynamic_cast<pdf::TPDFDevice*>(device.get());
    if (!pdfDevice) throw platform::Exception("device \"" + source.Device() + "\" does not write PDF files");
    pdfDevice->SetFileName(fileName);
    pdfDevice->SetPDFSettings(source.PDFSettings());
    pdfDevice->SetJobLog(log);
    std::size_t pages = 0;
    try {
        pdfDevice->StartJob();
        while (pdf::TPage* page = source.NextPage()) {
            pdfDevice->ReceivePage(*page);
            // Counted after the device has taken the page, so a page that raises is not included.
            ++pages;
        }
        pdfDevice->EndJob();
    } catch (...) {
        pdfDevice->CancelJob();  // removes the partial file
        throw;
    }
    return pages;
}

std::size_t PrintPageFile(const std::string& pagesFile, const std::string& fileName, const pdf::TJobLog& log) {
    TPageFile file = TPageFile::LoadFromFile(pagesFile);
    return PrintPages(file, fileName, log);
}

}  // namespace reports
