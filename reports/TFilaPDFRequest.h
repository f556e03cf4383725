#pragma once

#include <string>

namespace reports {

// The six values of a pending request, each the column's value as text (a
// null column gives the empty text).
struct TFilaPDFRequest {
    std::string Ordem_Fila;
    std::string ID_Relatorio;
    std::string Rotina_Origem;
    std::string Ordem_Registro;
    std::string Filtro;
    std::string Fone_Contato;
};

}  // namespace reports
