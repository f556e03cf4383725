#include "reports/TTrivialReportJob.h"

namespace reports {

TTrivialReportJob::TTrivialReportJob() : FResult("Erro report engine not available in this build") {}

std::string TTrivialReportJob::gerarPDF(const std::string&, const std::string&, const std::string&,
                                        const std::string&, const std::string&, const std::string&) {
    ++FCalls;
    return FResult;
}

}  // namespace reports
