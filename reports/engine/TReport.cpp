/*
 * Loads a layout into a report and prints it. The file and stream loaders fetch the bytes and pass
 * them to LoadFromString, which builds settings, layout and parameters aside and swaps them in
 * together. Print checks what it needs, runs a counting engine first when the layout shows the
 * page count, then lets PrintPages draw pages from a second engine. With a page file wanted,
 * TDumpingSource stands between the two and copies each page on its way.
 */
#include "reports/engine/TReport.h"

#include <filesystem>

#include "pdf/core/DeviceRegistry.h"
#include "pdf/core/EReportError.h"
#include "pdf/core/TDeviceClass.h"
#include "pdf/core/TPDFSettings.h"
#include "platform/Clock.h"
#include "platform/Stream.h"
#include "reports/engine/ELayoutError.h"
#include "reports/engine/PrintPages.h"
#include "reports/engine/TDataSession.h"
#include "reports/engine/TLayoutReader.h"
#include "reports/engine/TPageFileWriter.h"
#include "reports/engine/TReportEngine.h"

namespace reports {

namespace {

// Hands the engine's pages on and writes each to the page file on its way.
class TDumpingSource : public IPageSource {
public:
    TDumpingSource(IPageSource& source, const std::string& fileName)
        : FSource(source), FWriter(fileName, source.Device(), source.PDFSettings()) {}
    const std::string& Device() const override { return FSource.Device(); }
    const pdf::TPDFSettings& PDFSettings() const override { return FSource.PDFSettings(); }
    // The page is written before it is handed on, while the engine still keeps it. The null page
    // that ends the job also ends the page file, so a caller has to read up to it.
    pdf::TPage* NextPage() override {
        pdf::TPage* page = FSource.NextPage();
        if (page) FWriter.WritePage(*page);
        else FWriter.Finish();
        return page;
    }

private:
    IPageSource& FSource;
    TPageFileWriter FWriter;
};

}  // namespace

TReport::TReport()
    : FPDFSettings(std::make_unique<pdf::TPDFSettings>()), FDefaultPDFSettings(std::make_unique<pdf::TPDFSettings>()) {
    FPDFSettings->SetReport(this);
}

TReport::~TReport() = default;

// Changes the settings in use as well as the defaults for later layouts.
void TReport::SetDefaultPDFSettings(const pdf::TPDFSettings& settings) {
    FDefaultPDFSettings->Assign(settings);
    FPDFSettings->Assign(settings);
}

void TReport::LoadFromString(std::string_view layout, const std::string& sourceName, const std::string& baseFolder) {
    // Read into fresh objects first: a layout that fails to load leaves nothing half replaced.
    auto settings = std::make_unique<pdf::TPDFSettings>();
    settings->Assign(*FDefaultPDFSettings);
    settings->SetReport(this);
    TLayout loaded = TLayoutReader(sourceName, baseFolder).Read(layout, *settings);
    TParameterList parameters;
    for (const auto& p : loaded.Parameters) {
        TParameter& parameter = parameters.Add(p.Name, p.Type);
        // A default that does not convert raises here, while the report still has its old
        // contents. A parameter without a default keeps an empty value.
        if (p.Default) parameter.SetAsText(*p.Default);
    }
    FLayout = std::move(loaded);
    FParameters = std::move(parameters);
    FPDFSettings = std::move(settings);
    FLoaded = true;
}

void TReport::LoadFromStream(platform::TStream& stream, const std::string& sourceName) {
    std::string bytes(static_cast<std::size_t>(stream.Size() - stream.Position()), '\0');
    // Reads from the stream's current position to its end; the resize below drops the tail when
    // fewer bytes came than asked for.
    const std::size_t read = bytes.empty() ? 0 : stream.Read(bytes.data(), bytes.size());
    bytes.resize(read);
    LoadFromString(bytes, sourceName, ".");
}

void TReport::LoadFromFile(const std::string& fileName) {
    std::string bytes;
    try {
        bytes = platform::ReadFileBytes(fileName);
    } catch (const platform::EStreamError& e) {
        throw ELayoutError(std::string("layout: ") + e.what());
    }
    // A bare file name has no parent folder, so its pictures are looked for in the current one.
    const std::string folder = std::filesystem::path(fileName).parent_path().string();
    LoadFromString(bytes, fileName, folder.empty() ? "." : folder);
}

int TReport::Print() {
    if (!FLoaded) throw pdf::EReportError("the report has no layout to print");
    if (!FSession && !FLayout.DataViews.empty())
        throw pdf::EReportError("the report has data views but no data connection");
    // The engine takes its session by reference; this empty one serves layouts without data views,
    // the only ones that get here without a connection.
    static const TDataSession kNoSession;
    const TDataSession& session = FSession ? *FSession : kNoSession;
    if (!AllowPrintToFile) throw pdf::EReportError("printing to a file is not allowed for this report");
    if (TextFileName.empty()) throw pdf::EReportError("the report has no output file name");
    if (!pdf::FindDeviceClass(DeviceType)) throw pdf::EReportError("no device named \"" + DeviceType + "\"");

    TReportEngine::TOptions options;
    options.Device = DeviceType;
    options.PrintTime = platform::LocalNow();
    // The counting run opens and reads the data views itself, and the printing run reads them
    // again. The count is right only when both see the same rows.
    if (FLayout.ShowsPageCount()) {
        TReportEngine::TOptions counting = options;
        counting.Counting = true;
        options.PageCount = TReportEngine(FLayout, FParameters, session, *FPDFSettings, counting).Run();
    }
    TReportEngine engine(FLayout, FParameters, session, *FPDFSettings, options);
    if (DumpPagesFile.empty()) {
        PrintPages(engine, TextFileName, JobLog);
    } else {
        TDumpingSource dumping(engine, DumpPagesFile);
        PrintPages(dumping, TextFileName, JobLog);
    }
    FPageCount = engine.PagesMade();
    return FPageCount;
}

}  // namespace reports
