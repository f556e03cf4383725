#pragma once

#include <string>

#include "pdf/core/TJobLog.h"

namespace reports {

// The report job the poller hands each request to. It never raises: every
// outcome is a text — the PDF file's full path, "Erro " and a message, or the
// empty text when the layout is missing.
class IReportJob {
public:
    virtual ~IReportJob() = default;
    virtual std::string gerarPDF(const std::string& pOrdem_Fila, const std::string& pFone_Contato,
                                 const std::string& pID_Relatorio, const std::string& pRotina_Origem,
                                 const std::string& pOrdem_Registro, const std::string& pFiltro) = 0;
    // Where the warnings of the jobs that follow go (the poller's log); a job
    // that prints hands it to its PDF device. An empty log drops them.
    virtual void SetJobLog(pdf::TJobLog log) { (void)log; }
};

}  // namespace reports
