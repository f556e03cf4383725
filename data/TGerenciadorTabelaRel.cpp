/*
 * Brings the registry table and its fields up to date, then lets the status of the report tables
 * decide whether the dialect's creation batch runs.
 */
#include "data/TGerenciadorTabelaRel.h"

#include "data/SchemaTables.h"
#include "data/TQuery.h"

namespace data {

void TGerenciadorTabelaRel::CriarTabelaRelatorios() {
    FSchemaBuilder.CreateTable(kTabelaAtualizacoes);
    for (const auto& campo : kCamposAtualizacoes)
        FSchemaBuilder.CreateField(kTabelaAtualizacoes, campo.Name, campo.TypeText);

    const int status = FSchemaBuilder.TableSatusCode(kTabelaRelField, kVersaoRelatorios);
    // With any other status the method ends before the registry row or a report table is touched.
    if (status != 1 && status != 2) return;

    FSchemaBuilder.UpdateTable(status, kTabelaRelField);
    TQuery batch(FConexao);
    batch.SetSQL(FConexao.Dialect().ReportTables(FConexao.Database()));
    batch.ExecSQL();
    FSchemaBuilder.CreateField("rel_item", "id_online", "int");
}

}  // namespace data
