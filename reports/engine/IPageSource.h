#pragma once

#include <string>

namespace pdf {
class TPage;
class TPDFSettings;
}  // namespace pdf

namespace reports {

// The pages of one print job, handed out in print order. Each page is printed
// before the next one is asked for, so a source may read or build its pages
// one at a time and reuse their storage. A source serves one job.
class IPageSource {
public:
    virtual ~IPageSource() = default;
    // The DeviceName of the device class to print with: "PDF" or "PDFA".
    virtual const std::string& Device() const = 0;
    // The job's settings; the device takes its copy before the first page.
    virtual const pdf::TPDFSettings& PDFSettings() const = 0;
    // The next page, or nullptr after the last; valid until the next call.
    virtual pdf::TPage* NextPage() = 0;
};

}  // namespace reports
