/*
 * Works in kDatabasePrincipal on the registry, the queue table and the claims table in turn, then
 * switches to kDatabaseReal. The queue and claims tables are each worked on only when their
 * version check gives 1 or 2.
 */
#include "data/TGerenciar_Tabelas.h"

#include "data/SchemaRoutines.h"
#include "data/SchemaTables.h"

namespace data {

void TGerenciar_Tabelas::Tabelas() {
    FConexao.SetDatabase(kDatabasePrincipal);

    Cria_Tabela(FConexao, kTabelaAtualizacoes);
    for (const auto& campo : kCamposAtualizacoes) Cria_Campo(FConexao, kTabelaAtualizacoes, campo.Name, campo.TypeText);

    const int status = Verifica_Tabela(FConexao, kTabelaFila, kVersaoFila);
    if (status == 1 || status == 2) {
        Cria_Tabela(FConexao, kTabelaFila);
        for (const auto& campo : kCamposFila) Cria_Campo(FConexao, kTabelaFila, campo.Name, campo.TypeText);
        // Comes after the table and its fields, so an exception from one of those leaves the
        // method before this call.
        Atualizar_Tabela(FConexao, status, kTabelaFila);
    }

    const int reserva = Verifica_Tabela(FConexao, kTabelaReserva, kVersaoReserva);
    if (reserva == 1 || reserva == 2) {
        Cria_Tabela(FConexao, kTabelaReserva);
        for (const auto& campo : kCamposReserva) Cria_Campo(FConexao, kTabelaReserva, campo.Name, campo.TypeText);
        Cria_Indice_Unico(FConexao, kTabelaReserva, kIndiceReserva, "Ordem_Fila");
        Atualizar_Tabela(FConexao, reserva, kTabelaReserva);
    }

    FConexao.SetDatabase(kDatabaseReal);
}

}  // namespace data
