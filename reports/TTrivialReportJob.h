#pragma once

#include <string>

#include "reports/IReportJob.h"

namespace reports {

// A job that writes nothing and answers one fixed result text, so that the
// poller can run, be measured and be tried out without the report engine.
// The default answer is an error text: a request it handles is never
// reported as a written file.
class TTrivialReportJob : public IReportJob {
public:
    TTrivialReportJob();
    explicit TTrivialReportJob(std::string result) : FResult(std::move(result)) {}

    std::string gerarPDF(const std::string& pOrdem_Fila, const std::string& pFone_Contato,
                         const std::string& pID_Relatorio, const std::string& pRotina_Origem,
                         const std::string& pOrdem_Registro, const std::string& pFiltro) override;

    int Calls() const { return FCalls; }
    // Appends the request number of each run to `file`, one line per run
    // written at once, so that the runs of several processes can be counted.
    void SetRunsFile(std::string file) { FRunsFile = std::move(file); }

private:
    std::string FResult;
    std::string FRunsFile;
    int FCalls = 0;
};

}  // namespace reports
