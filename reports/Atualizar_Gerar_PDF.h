#pragma once

#include <string>

#include "data/TConexao.h"

namespace reports {

// Records a job's result for request pOrdem_Fila: the request row gets the
// time and the result text, the queue row the scheduling time and priority 0,
// in one batch with both values bound. Answers "OK - " and the result text,
// or "Erro: " and the error's message when any statement of the batch failed.
std::string Atualizar_Gerar_PDF(data::TConexao& Conexao, const std::string& pOrdem_Fila, const std::string& pCaminho);

}  // namespace reports
