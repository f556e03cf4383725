#include "reports/Atualizar_Gerar_PDF.h"

#include <charconv>

#include "data/EDatabaseError.h"
#include "data/TQuery.h"

namespace reports {

namespace {

std::int64_t RequestNumber(const std::string& text) {
    std::int64_t value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size())
        throw data::EDatabaseError("'" + text + "' is not a valid integer value");
    return value;
}

}  // namespace

std::string Atualizar_Gerar_PDF(data::TConexao& Conexao, const std::string& pOrdem_Fila, const std::string& pCaminho) {
    try {
        const std::int64_t ordem = RequestNumber(pOrdem_Fila);
        data::TQuery query(Conexao);
        query.SetSQL(Conexao.Dialect().RecordResult());
        query.SetParams({data::TParam(pCaminho), data::TParam(ordem), data::TParam(ordem)});
        query.ExecSQL();
        return "OK - " + pCaminho;
    } catch (const std::exception& e) {
        return std::string("Erro: ") + e.what();
    }
}

}  // namespace reports
