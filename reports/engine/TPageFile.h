#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/core/TPage.h"
#include "reports/engine/IPageSource.h"

namespace pdf {
class TPDFSettings;
}

namespace reports {

// A print job as JSON (the page-file format): the device name, the report's
// PDF settings and the pages of draw commands. The whole file is read and
// checked before anything is printed; every fault raises EPageFileError.
// As a page source it hands out the pages read, first to last, once.
class TPageFile : public IPageSource {
public:
    TPageFile();
    ~TPageFile() override;
    TPageFile(TPageFile&&) noexcept;
    TPageFile& operator=(TPageFile&&) noexcept;

    // Pictures named by "File" are read relative to the page file's folder.
    static TPageFile LoadFromFile(const std::string& fileName);
    // sourceName names the text in error messages; baseFolder resolves picture files.
    static TPageFile LoadFromString(std::string_view json, const std::string& sourceName,
                                    const std::string& baseFolder);

    // The DeviceName of the device class: "PDF" (default) or "PDFA".
    const std::string& Device() const override { return FDevice; }
    // The report's settings, with the file's values applied through their setters in order.
    pdf::TPDFSettings& PDFSettings() { return *FPDFSettings; }
    const pdf::TPDFSettings& PDFSettings() const override { return *FPDFSettings; }
    std::vector<pdf::TPage>& Pages() { return FPages; }
    const std::vector<pdf::TPage>& Pages() const { return FPages; }
    pdf::TPage* NextPage() override { return FNextPage < FPages.size() ? &FPages[FNextPage++] : nullptr; }

private:
    std::string FDevice = "PDF";
    std::unique_ptr<pdf::TPDFSettings> FPDFSettings;
    std::vector<pdf::TPage> FPages;
    std::size_t FNextPage = 0;
};

}  // namespace reports
