/*
 * Checks the request number, then ends the generator's claim if one is named and stores the
 * result, all before a single Commit. Every standard exception on the way, a bad number included,
 * comes back as an "Erro: " text instead of leaving the function.
 */
#include "reports/Atualizar_Gerar_PDF.h"

#include <charconv>

#include "data/EDatabaseError.h"
#include "data/TQuery.h"
#include "data/TTransaction.h"

namespace reports {

std::int64_t RequestNumber(const std::string& text) {
    std::int64_t value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that does not fit, so "12a" yields 12 without an
    // error; only the end pointer reveals the rest. Leading blanks and a plus sign are refused
    // too.
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size())
        throw data::EDatabaseError("'" + text + "' is not a valid integer value");
    return value;
}

std::string Atualizar_Gerar_PDF(data::TConexao& Conexao, const std::string& pOrdem_Fila, const std::string& pCaminho,
                                const std::string& pGerador) {
    try {
        const std::int64_t ordem = RequestNumber(pOrdem_Fila);
        data::TTransaction transaction(Conexao);
        if (!pGerador.empty()) {
            data::TQuery release(Conexao);
            release.SetSQL(Conexao.Dialect().ClaimRelease());
            release.SetParams({data::TParam(ordem), data::TParam(pGerador)});
            release.ExecSQL();
            // No row released means pGerador no longer holds the claim; throwing here skips both
            // the recording and the Commit.
            const auto& counts = release.Result().RowsAffected;
            if (counts.empty() || counts[0] == 0)
                throw data::EDatabaseError("another generator holds request " + pOrdem_Fila +
                                           " now (this one's claim ran out)");
        }
        data::TQuery query(Conexao);
        query.SetSQL(Conexao.Dialect().RecordResult());
        query.SetParams({data::TParam(pCaminho), data::TParam(ordem), data::TParam(ordem)});
        query.ExecSQL();
        transaction.Commit();
        return "OK - " + pCaminho;
    } catch (const std::exception& e) {
        return std::string("Erro: ") + e.what();
    }
}

}  // namespace reports
