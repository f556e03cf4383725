/*
 * Readies the database and the objects the report designer needs, on the connection reached
 * through the poller service. Prepare must succeed once before Storage() can be used, while
 * DMRel() works at any time.
 */
#include "reports/TDesignerEntry.h"

#include <stdexcept>

#include "data/TDM.h"
#include "data/TGerenciadorTabelaRel.h"
#include "reports/TDMRel.h"
#include "reports/TPollerService.h"
#include "reports/TReportSetting.h"
#include "reports/TReportStorage.h"

namespace reports {

TDesignerEntry::TDesignerEntry(TPollerService& service) : FService(service) {}

TDesignerEntry::~TDesignerEntry() = default;

void TDesignerEntry::Prepare() {
    auto& conexao = FService.DM().Conexao;
    if (!conexao.Connected()) conexao.Open();
    conexao.SetDatabase("CV_Principal");
    FGerenciadorTabelaRel = std::make_unique<data::TGerenciadorTabelaRel>(conexao);
    FGerenciadorTabelaRel->CriarTabelaRelatorios();
    TReportSetting(conexao, FService.DMRel()).InitDB();
    // Created last, so a first Prepare that fails earlier leaves it null and Storage() keeps
    // throwing.
    FStorage = std::make_unique<TReportStorage>(conexao);
}

TReportStorage& TDesignerEntry::Storage() {
    if (!FStorage) throw std::logic_error("the designer entry has not been prepared");
    return *FStorage;
}

TDMRel& TDesignerEntry::DMRel() { return FService.DMRel(); }

}  // namespace reports
