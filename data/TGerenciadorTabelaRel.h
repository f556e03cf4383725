#pragma once

#include "data/TConexao.h"
#include "data/TSchemaBuilder.h"

namespace data {

// Creates the report storage tables in the current database (CV_Principal,
// where the designer entry has switched the connection).
class TGerenciadorTabelaRel {
public:
    explicit TGerenciadorTabelaRel(TConexao& Conexao) : FConexao(Conexao), FSchemaBuilder(Conexao) {}

    // Errors reach the caller. The registry row is written before the tables,
    // so a failed creation is not tried again: the next call finds status 0.
    void CriarTabelaRelatorios();

private:
    TConexao& FConexao;
    TSchemaBuilder FSchemaBuilder;
};

}  // namespace data
