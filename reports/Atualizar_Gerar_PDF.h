#pragma once

#include <cstdint>
#include <string>

#include "data/TConexao.h"

namespace reports {

// Records a job's result for request pOrdem_Fila: the request row gets the
// time and the result text, the queue row the scheduling time and priority 0,
// with both values bound, in one transaction, so that either both rows are
// recorded or neither is. With pGerador, the generator's claim on the request
// ends in the same transaction, and nothing is recorded when the claim is no
// longer that generator's. Answers "OK - " and the result text, or "Erro: "
// and the error's message when the recording failed (and changed nothing).
std::string Atualizar_Gerar_PDF(data::TConexao& Conexao, const std::string& pOrdem_Fila, const std::string& pCaminho,
                                const std::string& pGerador = std::string());

// The request number of a request's text; raises when it is not a whole number.
std::int64_t RequestNumber(const std::string& text);

}  // namespace reports
