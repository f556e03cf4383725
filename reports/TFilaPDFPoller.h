#pragma once

#include <atomic>
#include <cstdint>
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
//
// Several generators (pollers of other processes or machines) may share one
// queue. Taking a request is a claim on the database itself, made in a short
// transaction of its own: the claim holds the request for ClaimSeconds, so
// that the job runs outside any transaction and no other generator waits for
// it, and a generator that dies with a claim leaves the request to the others
// once the claim has run out. Recording the result ends the claim in the
// recording's transaction. A request whose recording keeps failing is given
// back to the queue after each failure, at once for the first few, then free
// only after a delay that doubles each time, so that the requests behind it go on.
class TFilaPDFPoller {
public:
    static constexpr int kIntervalMs = 10000;

    struct TOptions {
        // This generator, as its claims name it (unique among the generators).
        std::string Gerador = DefaultGerador();
        // How long a claim holds a request: longer than any job takes.
        int ClaimSeconds = 600;
        // Failed recordings after which the request waits FirstDelaySeconds,
        // doubled at each further failure up to MaxDelaySeconds.
        int ImmediateRetries = 3;
        int FirstDelaySeconds = 10;
        int MaxDelaySeconds = 3600;
    };

    TFilaPDFPoller(data::TConexao& Conexao, IReportJob& ReportConsulta, ITimer& TimeFilaPDF, IPollerView& View)
        : TFilaPDFPoller(Conexao, ReportConsulta, TimeFilaPDF, View, TOptions()) {}
    TFilaPDFPoller(data::TConexao& Conexao, IReportJob& ReportConsulta, ITimer& TimeFilaPDF, IPollerView& View,
                   TOptions options)
        : FConexao(Conexao), FReportConsulta(ReportConsulta), FTimeFilaPDF(TimeFilaPDF), FView(View),
          FOptions(std::move(options)) {}

    // The timer's handler. The timer is off for the whole tick and on again at
    // its end, except when the tick finds the connection closed: polling then
    // stops silently.
    void TimeFilaPDFTimer();

    // Cuts the tick under way short, from any thread: the statement running
    // stops with an error, and a request whose job ran meanwhile is given back
    // to the queue unrecorded. Ticks after it run as usual.
    void Interrupt();

    // The queue query's content after the last tick: the request it selected
    // (no rows when there was none). The window's queue grid shows it.
    const data::TResultSet& UniQryFilaPDF() const { return FUniQryFilaPDF; }
    // Whether the last tick that ran found a pending request.
    bool LastTickHadRequest() const { return FLastTickHadRequest; }
    // The error the last tick that ran logged ("Erro " lines), empty if none.
    const std::string& LastTickError() const { return FLastTickError; }
    const TOptions& Options() const { return FOptions; }

    // "host:pid:random": a name no other running generator has.
    static std::string DefaultGerador();
    // Seconds a request waits after its `failures`-th failed recording.
    int RetryDelaySeconds(int failures) const;

private:
    std::optional<TFilaPDFRequest> Claim();
    std::optional<TFilaPDFRequest> ClaimOnce(bool& began);
    void HandleRequest(const TFilaPDFRequest& request);
    std::string Record(const std::string& ordem, const std::string& result, std::string& note);
    // Gives a held request back: counting a failed recording, or not (an interrupted job).
    void GiveBack(const std::string& ordem, bool failed);
    std::optional<int> CaminhoPDFCapacity();

    data::TConexao& FConexao;
    IReportJob& FReportConsulta;
    ITimer& FTimeFilaPDF;
    IPollerView& FView;
    TOptions FOptions;
    data::TResultSet FUniQryFilaPDF;
    bool FInTick = false;
    bool FLastTickHadRequest = false;
    std::string FLastTickError;
    std::atomic<bool> FInterrupted{false};
};

// The result text cut to fit a column of `capacity` characters; a text that is
// not already an error text becomes one, so a cut path is never taken for a file.
std::string FitResultText(const std::string& result, int capacity);
// Length in characters of a UTF-8 text.
std::size_t CharacterCount(const std::string& text);

}  // namespace reports
