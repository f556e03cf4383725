#pragma once

#include "data/TConexao.h"

namespace data {

// The start-up maintenance of the program's own tables in CV_Principal.
class TGerenciar_Tabelas {
public:
    explicit TGerenciar_Tabelas(TConexao& Conexao) : FConexao(Conexao) {}

    // Brings the registry, CV_Whatsapp_Fila and the generators' claims
    // (CV_Gerar_PDF_Reserva) up to date. On an error it stops
    // where it is and the current database stays CV_Principal; otherwise the
    // current database is T8_Real afterwards.
    void Tabelas();

private:
    TConexao& FConexao;
};

}  // namespace data
