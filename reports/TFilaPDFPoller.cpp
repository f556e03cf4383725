#include "reports/TFilaPDFPoller.h"

#include <vector>

#include "data/TQuery.h"
#include "reports/Atualizar_Gerar_PDF.h"

namespace reports {

namespace {

bool IsErro(const std::string& text) { return text.compare(0, 4, "Erro") == 0; }

class TTickGuard {
public:
    explicit TTickGuard(bool& flag) : FFlag(flag) { FFlag = true; }
    ~TTickGuard() { FFlag = false; }

private:
    bool& FFlag;
};

}  // namespace

std::size_t CharacterCount(const std::string& text) {
    std::size_t count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

std::string FitResultText(const std::string& result, int capacity) {
    std::string text = IsErro(result)
                           ? result
                           : "Erro Caminho_PDF comporta " + std::to_string(capacity) + " caracteres: " + result;
    std::size_t count = 0, cut = 0;
    for (; cut < text.size(); ++cut) {
        if ((static_cast<unsigned char>(text[cut]) & 0xC0) != 0x80) {
            if (count == static_cast<std::size_t>(capacity)) break;
            ++count;
        }
    }
    return text.substr(0, cut);
}

void TFilaPDFPoller::TimeFilaPDFTimer() {
    if (FInTick) return;  // a tick never starts inside another one
    TTickGuard guard(FInTick);
    FTimeFilaPDF.SetEnabled(false);
    FView.ProcessMessages();
    if (!FConexao.Connected()) return;

    FUniQryFilaPDF = data::TResultSet();
    const std::string sql = FConexao.Dialect().FilaPDFSelect();
    try {
        FLastTickHadRequest = false;
        FLastTickError.clear();
        data::TQuery query(FConexao);
        query.SetSQL(sql);
        query.Open();
        FUniQryFilaPDF = query.Result();
        if (!query.Eof()) {
            FLastTickHadRequest = true;
            TFilaPDFRequest request;
            request.Ordem_Fila = query.FieldByName("Ordem_Fila").AsString();
            request.ID_Relatorio = query.FieldByName("ID_Relatorio").AsString();
            request.Rotina_Origem = query.FieldByName("Rotina_Origem").AsString();
            request.Ordem_Registro = query.FieldByName("Ordem_Registro").AsString();
            request.Filtro = query.FieldByName("Filtro").AsString();
            request.Fone_Contato = query.FieldByName("Fone_Contato").AsString();
            HandleRequest(request);
        }
        FTimeFilaPDF.SetEnabled(true);
    } catch (const std::exception& e) {
        FLastTickError = e.what();
        FView.AppendLog(std::string("Erro ") + e.what());
        FView.SetBalloon("Erro", e.what());
        FTimeFilaPDF.SetEnabled(true);
    }
}

void TFilaPDFPoller::HandleRequest(const TFilaPDFRequest& request) {
    // The job's warnings follow its result line.
    std::vector<std::string> warnings;
    FReportConsulta.SetJobLog([&warnings](const std::string& line) { warnings.push_back(line); });
    struct TDropLog {
        IReportJob& Job;
        ~TDropLog() { Job.SetJobLog({}); }
    } dropLog{FReportConsulta};
    const std::string result =
        FReportConsulta.gerarPDF(request.Ordem_Fila, request.Fone_Contato, request.ID_Relatorio,
                                 request.Rotina_Origem, request.Ordem_Registro, request.Filtro);
    std::string note;
    const std::string outcome = Record(request.Ordem_Fila, result, note);
    if (IsErro(outcome)) {
        FView.AppendLog("Fila " + request.Ordem_Fila + " Falhou");
        // Why the recording failed; the request is still pending unless its row was updated.
        FView.AppendLog("Fila " + request.Ordem_Fila + " " + outcome);
    } else {
        FView.AppendLog("Fila " + request.Ordem_Fila + " " + outcome);
        if (!note.empty()) FView.AppendLog(note);
    }
    for (const std::string& warning : warnings) FView.AppendLog("Fila " + request.Ordem_Fila + " aviso: " + warning);
}

std::string TFilaPDFPoller::Record(const std::string& ordem, const std::string& result, std::string& note) {
    const std::string outcome = Atualizar_Gerar_PDF(FConexao, ordem, result);
    if (!IsErro(outcome)) return outcome;
    // A result longer than Caminho_PDF holds would fail again at every tick,
    // running the job each time: it is recorded cut to the column's size
    // instead, and the whole text goes to the log.
    const auto capacity = CaminhoPDFCapacity();
    if (!capacity || CharacterCount(result) <= static_cast<std::size_t>(*capacity)) return outcome;
    const std::string fitted = FitResultText(result, *capacity);
    const std::string second = Atualizar_Gerar_PDF(FConexao, ordem, fitted);
    if (IsErro(second)) return outcome;
    note = "Fila " + ordem + " resultado cortado em " + std::to_string(*capacity) + " caracteres: " + result;
    return second;
}

std::optional<int> TFilaPDFPoller::CaminhoPDFCapacity() {
    try {
        data::TQuery query(FConexao);
        query.SetSQL(FConexao.Dialect().CaminhoPDFCapacity());
        query.Open();
        if (query.Eof()) return std::nullopt;
        return FConexao.Dialect().CapacityOf(query.Fields(0));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace reports
