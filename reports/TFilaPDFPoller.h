#pragma once

#include <optional>
#include <string>

#include "data/TConexao.h"
#include "data/TResultSet.h"
#include "reports/IPollerView.h"
#include "reports/IReportJob.h"
#include "reports/ITimer.h"
#include "reports/TFilaPDFRequest.h"

namespace reports {

// The request poller: each tick of the queue timer takes the oldest pending
// PDF request, runs the report job for it, records the result in the request
// and queue rows and logs one line. The desktop window and `serve` both drive
// it; everything runs on the caller's thread.
class TFilaPDFPoller {
public:
    static constexpr int kIntervalMs = 10000;

    TFilaPDFPoller(data::TConexao& Conexao, IReportJob& ReportConsulta, ITimer& TimeFilaPDF, IPollerView& View)
        : FConexao(Conexao), FReportConsulta(ReportConsulta), FTimeFilaPDF(TimeFilaPDF), FView(View) {}

    // The timer's handler. The timer is off for the whole tick and on again at
    // its end, except when the tick finds the connection closed: polling then
    // stops silently.
    void TimeFilaPDFTimer();

    // The queue query's content after the last tick: the request it selected
    // (no rows when there was none). The window's queue grid shows it.
    const data::TResultSet& UniQryFilaPDF() const { return FUniQryFilaPDF; }
    // Whether the last tick that ran found a pending request.
    bool LastTickHadRequest() const { return FLastTickHadRequest; }
    // The error the last tick that ran logged ("Erro " lines), empty if none.
    const std::string& LastTickError() const { return FLastTickError; }

private:
    void HandleRequest(const TFilaPDFRequest& request);
    std::string Record(const std::string& ordem, const std::string& result, std::string& note);
    std::optional<int> CaminhoPDFCapacity();

    data::TConexao& FConexao;
    IReportJob& FReportConsulta;
    ITimer& FTimeFilaPDF;
    IPollerView& FView;
    data::TResultSet FUniQryFilaPDF;
    bool FInTick = false;
    bool FLastTickHadRequest = false;
    std::string FLastTickError;
};

// The result text cut to fit a column of `capacity` characters; a text that is
// not already an error text becomes one, so a cut path is never taken for a file.
std::string FitResultText(const std::string& result, int capacity);
// Length in characters of a UTF-8 text.
std::size_t CharacterCount(const std::string& text);

}  // namespace reports
