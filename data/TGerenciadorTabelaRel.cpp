#include "data/TGerenciadorTabelaRel.h"

#include "data/SchemaTables.h"
#include "data/TQuery.h"

namespace data {

void TGerenciadorTabelaRel::CriarTabelaRelatorios() {
    FSchemaBuilder.CreateTable(KTabelaAtualizacoes);
    for (const auto& campo : KCamposAtualizacoes)
        FSchemaBuilder.CreateField(KTabelaAtualizacoes, campo.Name, campo.TypeText);

    const int status = FSchemaBuilder.TableSatusCode(KTabelaRelField, KVersaoRelatorios);
    if (status != 1 && status != 2) return;

    FSchemaBuilder.UpdateTable(status, KTabelaRelField);
    TQuery batch(FConexao);
    batch.SetSQL(FConexao.Dialect().ReportTables(FConexao.Database()));
    batch.ExecSQL();
    FSchemaBuilder.CreateField("rel_item", "id_online", "int");
}

}  // namespace data
