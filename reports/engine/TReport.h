#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "pdf/core/TJobLog.h"
#include "pdf/core/TReportProducer.h"
#include "reports/engine/TLayout.h"
#include "reports/engine/TParameterList.h"

namespace pdf {
class TPDFSettings;
}
namespace platform {
class TStream;
}

namespace reports {

class TDataSession;

// A report: its layout (page setup, parameters, data views, bands), its PDF
// settings and its output settings. Loading a layout replaces the whole
// layout, data views, parameters and settings; the settings a layout leaves
// out take the report's defaults (those it had when it was created, or that
// SetDefaultPDFSettings gave it). Print runs synchronously and raises the
// engine's errors. The engine shows no dialog of any kind: ShowPrintDialog is
// kept for layouts and callers, and nothing ever waits for an operator.
class TReport : public pdf::TReportProducer {
public:
    TReport();
    ~TReport() override;
    TReport(const TReport&) = delete;
    TReport& operator=(const TReport&) = delete;

    // sourceName names the layout in messages; picture files are read relative to baseFolder.
    void LoadFromString(std::string_view layout, const std::string& sourceName, const std::string& baseFolder = ".");
    void LoadFromStream(platform::TStream& stream, const std::string& sourceName);
    void LoadFromFile(const std::string& fileName);
    bool Loaded() const { return FLoaded; }
    const TLayout& Layout() const { return FLayout; }

    TParameterList& Parameters() { return FParameters; }
    pdf::TPDFSettings& PDFSettings() { return *FPDFSettings; }
    // The settings a layout starts from.
    void SetDefaultPDFSettings(const pdf::TPDFSettings& settings);

    // Where data views find their connections; not owned.
    void SetDataSession(const TDataSession* session) { FSession = session; }

    // Output settings.
    bool AllowPrintToFile = false;
    std::string DeviceType = "Screen";
    bool ShowPrintDialog = true;
    bool SaveAsTemplate = false;
    bool SavePrinterSetup = false;
    std::string TextFileName;
    std::string Language = "Portuguese (Brazil)";
    // The layout's pages are also written to this page file when not empty.
    std::string DumpPagesFile;
    // Receives the print job's warnings (characters no installed font has).
    pdf::TJobLog JobLog;

    bool GetOpenFile() const override { return FOpenFile; }
    void SetOpenFile(bool value) override { FOpenFile = value; }

    // Prints to the device named by DeviceType (through the device registry)
    // into TextFileName. Layouts that show the page count are laid out twice,
    // the first time only to count pages. Answers the number of pages.
    int Print();
    int PageCount() const { return FPageCount; }

private:
    TLayout FLayout;
    TParameterList FParameters;
    std::unique_ptr<pdf::TPDFSettings> FPDFSettings;
    std::unique_ptr<pdf::TPDFSettings> FDefaultPDFSettings;
    const TDataSession* FSession = nullptr;
    bool FLoaded = false;
    bool FOpenFile = false;
    int FPageCount = 0;
};

}  // namespace reports
