/*
 * Prints one layout file without queue or poller, on a data module and report module made for this
 * call alone.
 */
#include "reports/TRenderJob.h"

#include "data/TDM.h"
#include "reports/TDMRel.h"
#include "reports/engine/TReport.h"

namespace reports {

int TRenderJob::Run(const TOptions& options) {
    const auto dm = options.ProgramFileName.empty() ? std::make_unique<data::TDM>()
                                                    : std::make_unique<data::TDM>(options.ProgramFileName);
    // Refers to the connection inside `dm`, so it is declared after it and destroyed before it.
    TDMRel dmRel(dm->Conexao);
    if (options.Connection) TPollerService::Connect(dm->Conexao, *options.Connection);
    dmRel.InstallDefaultConnection();
    std::unique_ptr<TReport> report = dmRel.NewReport();
    report->LoadFromFile(options.LayoutFile);
    // Parameters come from the layout, so they can be set only after loading.
    for (const auto& [name, value] : options.Parameters) report->Parameters().GetItemForName(name).SetAsText(value);
    report->AllowPrintToFile = true;
    report->DeviceType = options.Device;
    report->ShowPrintDialog = false;
    report->TextFileName = options.OutputFile;
    report->DumpPagesFile = options.DumpPagesFile;
    return report->Print();
}

}  // namespace reports
