/*
 * Runs one queue request per timer tick. The tick claims a request in a short committed
 * transaction, runs the job with no transaction of its own open, then either records the result or
 * gives the request back with a retry delay. Texts that begin with "Erro" signal failure between
 * these steps. The interrupt flag, which another thread may set, decides whether a job's result is
 * recorded and whether a failed recording counts against the request.
 */
#include "reports/TFilaPDFPoller.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "data/EDatabaseError.h"
#include "data/TQuery.h"
#include "data/TTransaction.h"
#include "platform/Random.h"
#include "reports/Atualizar_Gerar_PDF.h"

namespace reports {

namespace {

// A text shorter than four characters simply compares unequal, so an empty result does not count
// as an error.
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
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are skipped: "ção" has five bytes
    // but counts as three characters.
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
            // The cut falls on the first byte of the character after the last one that fits, so no
            // character is split. With capacity 6, "Erro ção" becomes "Erro ç", which is seven
            // bytes. A text that fits runs the loop to its end and is returned whole.
            if (count == static_cast<std::size_t>(capacity)) break;
            ++count;
        }
    }
    return text.substr(0, cut);
}

std::string TFilaPDFPoller::DefaultGerador() {
    // The zeroed buffer and the size passed as one less keep the name terminated even when it is
    // truncated.
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0 || !host[0]) std::snprintf(host, sizeof host, "localhost");
    std::string tag;
    for (unsigned char c : platform::RandomBytes(4)) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", c);
        tag += hex;
    }
    return std::string(host).substr(0, 64) + ":" + std::to_string(getpid()) + ":" + tag;
}

int TFilaPDFPoller::RetryDelaySeconds(int failures) const {
    if (failures < FOptions.ImmediateRetries) return 0;
    // With the default options, failures 1 and 2 give 0, the third gives 10 seconds, the fourth 20
    // and the eleventh 2560; the twelfth would reach 5120 and is capped at 3600. Doubling stops
    // once the maximum is reached, so the 64-bit value can't overflow however many failures there
    // are.
    std::int64_t delay = std::max(1, FOptions.FirstDelaySeconds);
    for (int i = FOptions.ImmediateRetries; i < failures && delay < FOptions.MaxDelaySeconds; ++i) delay *= 2;
    return static_cast<int>(std::min<std::int64_t>(delay, FOptions.MaxDelaySeconds));
}

void TFilaPDFPoller::Interrupt() {
    // Set before the running statement is stopped, so the tick already sees the flag when that
    // statement's error reaches it.
    FInterrupted = true;
    FConexao.Interrupt();
}

void TFilaPDFPoller::TimeFilaPDFTimer() {
    if (FInTick) return;  // a tick never starts inside another one
    // The guard clears the flag on every way out, including the early return below; a flag left
    // set would turn all later ticks into no-ops.
    TTickGuard guard(FInTick);
    FTimeFilaPDF.SetEnabled(false);
    FView.ProcessMessages();
    if (!FConexao.Connected()) return;

    // Clears an interrupt left over from an earlier tick, which would otherwise make this tick
    // discard its job's result.
    FInterrupted = false;
    FUniQryFilaPDF = data::TResultSet();
    try {
        FLastTickHadRequest = false;
        FLastTickError.clear();
        if (auto request = Claim()) {
            FLastTickHadRequest = true;
            HandleRequest(*request);
        }
        FTimeFilaPDF.SetEnabled(true);
    } catch (const std::exception& e) {
        FLastTickError = e.what();
        FView.AppendLog(std::string("Erro ") + e.what());
        FView.SetBalloon("Erro", e.what());
        FTimeFilaPDF.SetEnabled(true);
    }
}

std::optional<TFilaPDFRequest> TFilaPDFPoller::Claim() {
    // The claim is a read and a change that can be repeated as a whole: when
    // the link breaks, it is reopened and the claim made again.
    // (A link that cannot be reopened is not tried again within the tick.)
    for (int tries = 0;; ++tries) {
        // Filled in by reference so that it survives the exception: it tells a failure to start
        // the transaction, which is rethrown, from a link lost afterwards, which is retried once.
        bool began = false;
        try {
            return ClaimOnce(began);
        } catch (const data::EDatabaseError& e) {
            if (!e.ConnectionLost() || !began || tries > 0 || !FConexao.Settings().LocalFailover) throw;
        }
    }
}

std::optional<TFilaPDFRequest> TFilaPDFPoller::ClaimOnce(bool& began) {
    const auto& dialect = FConexao.Dialect();
    // Another generator may take the request between the select and the
    // claim only where one queue row has several requests; the next one is
    // tried then.
    for (int attempt = 0; attempt < 3; ++attempt) {
        data::TTransaction transaction(FConexao);
        began = true;
        data::TQuery query(FConexao);
        query.SetSQL(dialect.FilaPDFSelect());
        query.SetParams({data::TParam(FOptions.Gerador)});
        query.Open();
        // Kept before the claim is attempted, so the grid shows the selected row even if another
        // generator wins it.
        FUniQryFilaPDF = query.Result();
        if (query.Eof()) {
            transaction.Commit();
            return std::nullopt;
        }
        TFilaPDFRequest request;
        request.Ordem_Fila = query.FieldByName("Ordem_Fila").AsString();
        request.ID_Relatorio = query.FieldByName("ID_Relatorio").AsString();
        request.Rotina_Origem = query.FieldByName("Rotina_Origem").AsString();
        request.Ordem_Registro = query.FieldByName("Ordem_Registro").AsString();
        request.Filtro = query.FieldByName("Filtro").AsString();
        request.Fone_Contato = query.FieldByName("Fone_Contato").AsString();
        const data::TParam ordem(RequestNumber(request.Ordem_Fila));

        // The holder's name has to be read before the update below puts this generator's name in
        // its place; it serves only the log line after the commit.
        data::TQuery holder(FConexao);
        holder.SetSQL(dialect.ClaimHolder());
        holder.SetParams({ordem});
        holder.Open();
        const std::string previous = holder.Eof() ? std::string() : holder.Fields(0).AsString();

        const data::TParam gerador(FOptions.Gerador), seconds(std::max(0, FOptions.ClaimSeconds));
        data::TQuery claim(FConexao);
        claim.SetSQL(dialect.ClaimUpdate());
        claim.SetParams({gerador, seconds, ordem, gerador});
        claim.ExecSQL();
        // Reads the result of whichever statement claim ran last, so the same test serves the
        // update and the insert.
        auto taken = [&] {
            const auto& counts = claim.Result().RowsAffected;
            return !counts.empty() && counts[0] > 0;
        };
        // The insert runs only when the update changed no row. Parameters are bound by position,
        // and the two statements take them in different orders.
        if (!taken()) {
            claim.SetSQL(dialect.ClaimInsert());
            claim.SetParams({ordem, gerador, seconds, ordem});
            claim.ExecSQL();
        }
        if (!taken()) {
            transaction.Commit();
            continue;
        }
        transaction.Commit();
        if (!previous.empty() && previous != FOptions.Gerador)
            FView.AppendLog("Fila " + request.Ordem_Fila + " retomada: a reserva de " + previous + " expirou");
        return request;
    }
    // Three lost claims look like an empty queue to the tick: no job runs, and the timer is
    // enabled again for the next try.
    return std::nullopt;
}

void TFilaPDFPoller::HandleRequest(const TFilaPDFRequest& request) {
    // The job's warnings follow its result line.
    std::vector<std::string> warnings;
    FReportConsulta.SetJobLog([&warnings](const std::string& line) { warnings.push_back(line); });
    // The job's log callback refers to the local warnings list, so it must be removed before that
    // list is destroyed. Being declared later, this object is destroyed first, also when gerarPDF
    // throws.
    struct TDropLog {
        IReportJob& Job;
        ~TDropLog() { Job.SetJobLog({}); }
    } dropLog{FReportConsulta};
    const std::string result =
        FReportConsulta.gerarPDF(request.Ordem_Fila, request.Fone_Contato, request.ID_Relatorio,
                                 request.Rotina_Origem, request.Ordem_Registro, request.Filtro);
    if (FInterrupted) {
        // The job may have failed only because it was cut short: nothing is recorded.
        GiveBack(request.Ordem_Fila, false);
        FView.AppendLog("Fila " + request.Ordem_Fila + " interrompida: continua pendente");
        return;
    }
    std::string note;
    const std::string outcome = Record(request.Ordem_Fila, result, note);
    if (IsErro(outcome)) {
        FView.AppendLog("Fila " + request.Ordem_Fila + " Falhou");
        // Why the recording failed; the request is still pending.
        FView.AppendLog("Fila " + request.Ordem_Fila + " " + outcome);
        // A recording that failed while an interrupt was set is not counted, so cutting a tick
        // short never lengthens the request's delay.
        GiveBack(request.Ordem_Fila, !FInterrupted);
    } else {
        FView.AppendLog("Fila " + request.Ordem_Fila + " " + outcome);
        if (!note.empty()) FView.AppendLog(note);
    }
    for (const std::string& warning : warnings) FView.AppendLog("Fila " + request.Ordem_Fila + " aviso: " + warning);
}

void TFilaPDFPoller::GiveBack(const std::string& ordem, bool failed) {
    const auto& dialect = FConexao.Dialect();
    const data::TParam number(RequestNumber(ordem)), gerador(FOptions.Gerador);
    data::TTransaction transaction(FConexao);
    data::TQuery attempts(FConexao);
    attempts.SetSQL(dialect.ClaimAttempts());
    attempts.SetParams({number, gerador});
    attempts.Open();
    if (attempts.Eof()) {
        transaction.Commit();  // not this generator's any more
        return;
    }
    // A null count is taken as zero. With the default options, a stored 2 and a failed recording
    // give 3 failures and a 10 second delay; after an interrupt the stored 2 stays and the delay
    // is 0.
    const int before = attempts.Fields(0).IsNull() ? 0 : static_cast<int>(attempts.Fields(0).AsInteger());
    const int failures = failed ? before + 1 : before;
    const int delay = failed ? RetryDelaySeconds(failures) : 0;
    data::TQuery defer(FConexao);
    defer.SetSQL(dialect.ClaimDefer());
    defer.SetParams({data::TParam(failures), data::TParam(delay), number, gerador});
    defer.ExecSQL();
    transaction.Commit();
    if (delay > 0)
        FView.AppendLog("Fila " + ordem + ": a gravação falhou " + std::to_string(failures) +
                        " vezes; nova tentativa em " + std::to_string(delay) + " s, as seguintes vão antes");
}

std::string TFilaPDFPoller::Record(const std::string& ordem, const std::string& result, std::string& note) {
    const std::string outcome = Atualizar_Gerar_PDF(FConexao, ordem, result, FOptions.Gerador);
    if (!IsErro(outcome)) return outcome;
    // A result longer than Caminho_PDF holds would fail again at every tick,
    // running the job each time: it is recorded cut to the column's size
    // instead, and the whole text goes to the log.
    const auto capacity = CaminhoPDFCapacity();
    // Only a result known to be too long gets a second recording. If the capacity is unknown or
    // the result fits, the failure had another cause and the first error is returned.
    if (!capacity || CharacterCount(result) <= static_cast<std::size_t>(*capacity)) return outcome;
    const std::string fitted = FitResultText(result, *capacity);
    const std::string second = Atualizar_Gerar_PDF(FConexao, ordem, fitted, FOptions.Gerador);
    // The first error is returned here too, so the caller gives the request back, and note stays
    // empty because nothing was cut in the database.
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
        // A failed lookup counts as an unknown capacity, so its exception does not replace the
        // recording error that Record is about to return.
        return std::nullopt;
    }
}

}  // namespace reports
