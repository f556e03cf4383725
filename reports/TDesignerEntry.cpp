#include "reports/TDesignerEntry.h"

#include <stdexcept>

#include "data/TDM.h"
#include "data/TGerenciadorTabelaRel.h"
#include "reports/TPollerService.h"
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
    FStorage = std::make_unique<TReportStorage>(conexao);
}

TReportStorage& TDesignerEntry::Storage() {
    if (!FStorage) throw std::logic_error("the designer entry has not been prepared");
    return *FStorage;
}

}  // namespace reports
