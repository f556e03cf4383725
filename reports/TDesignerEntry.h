#pragma once

#include <memory>

namespace data {
class TGerenciadorTabelaRel;
}

namespace reports {

class TDMRel;
class TPollerService;
class TReportStorage;

// What the main window's Ctrl+R prepares before the report explorer opens,
// on the poller service's shared connection.
class TDesignerEntry {
public:
    explicit TDesignerEntry(TPollerService& service);
    ~TDesignerEntry();
    TDesignerEntry(const TDesignerEntry&) = delete;
    TDesignerEntry& operator=(const TDesignerEntry&) = delete;

    // Opens the shared connection if it is closed (the chosen profile's
    // settings, or the defaults when none was applied), makes CV_Principal its
    // current database (it stays so), creates the report tables with a new
    // report-table maintainer and prepares the designer. Raises at the first
    // step that fails; the connection stays as the steps before left it.
    void Prepare();

    // The explorer's folders and layouts (after Prepare).
    TReportStorage& Storage();
    // The report module the designer works with.
    TDMRel& DMRel();

private:
    TPollerService& FService;
    std::unique_ptr<data::TGerenciadorTabelaRel> FGerenciadorTabelaRel;
    std::unique_ptr<TReportStorage> FStorage;
};

}  // namespace reports
