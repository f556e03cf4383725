#pragma once

#include <string>

#include "reports/IReportJob.h"

namespace data {
class TConexao;
}

namespace reports {

class TDMRel;

// The report job: one request becomes one PDF file. The layout of the
// request's ID_Relatorio is read from CV_Principal..rel_item (the identifier
// bound as a number), loaded into a report object of the job's own, given the
// request's five values as its parameters and printed to the device "PDF"
// under a name made from the time the job started, in the output folder. The
// job never raises: the answer is the file's full path, "Erro " and the
// reason, or the empty text when the layout is missing or deleted.
//
// The first file of a second is "PDF" + yymmddhhmmss + ".PDF"; a job that
// finds that name taken (an earlier job of the same second, here or in
// another process) takes "PDF" + yymmddhhmmss + "_2.PDF", then "_3", and so
// on, so no request's recorded file is ever replaced by another's.
class TReportConsulta : public IReportJob {
public:
    // outputFolder ends in a separator; the job never creates it.
    TReportConsulta(data::TConexao& PConexao, TDMRel& dmRel, std::string outputFolder);

    std::string gerarPDF(const std::string& pOrdem_Fila, const std::string& pFone_Contato,
                         const std::string& pID_Relatorio, const std::string& pRotina_Origem,
                         const std::string& pOrdem_Registro, const std::string& pFiltro) override;

    // The warnings of each job's print go to log.
    void SetJobLog(pdf::TJobLog log) override { FJobLog = std::move(log); }

    const std::string& OutputFolder() const { return FOutputFolder; }
    // Also writes each job's pages to a page file beside its PDF (".pages.json"), for tests and tracing.
    void SetDumpPages(bool dump) { FDumpPages = dump; }

private:
    std::string Generate(const std::string& pOrdem_Fila, const std::string& pFone_Contato,
                         const std::string& pID_Relatorio, const std::string& pRotina_Origem,
                         const std::string& pOrdem_Registro, const std::string& pFiltro);

    data::TConexao& FConexao;
    TDMRel& FDMRel;
    std::string FOutputFolder;
    bool FDumpPages = false;
    pdf::TJobLog FJobLog;
};

}  // namespace reports
