#include "data/TGerenciar_Tabelas.h"

#include "data/SchemaRoutines.h"
#include "data/SchemaTables.h"

namespace data {

void TGerenciar_Tabelas::Tabelas() {
    FConexao.SetDatabase(KDatabasePrincipal);

    Cria_Tabela(FConexao, KTabelaAtualizacoes);
    for (const auto& campo : KCamposAtualizacoes) Cria_Campo(FConexao, KTabelaAtualizacoes, campo.Name, campo.TypeText);

    const int status = Verifica_Tabela(FConexao, KTabelaFila, KVersaoFila);
    if (status == 1 || status == 2) {
        Cria_Tabela(FConexao, KTabelaFila);
        for (const auto& campo : KCamposFila) Cria_Campo(FConexao, KTabelaFila, campo.Name, campo.TypeText);
        Atualizar_Tabela(FConexao, status, KTabelaFila);
    }

    FConexao.SetDatabase(KDatabaseReal);
}

}  // namespace data
