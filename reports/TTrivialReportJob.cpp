/*
 * Counts the call, notes the request number when a runs file is set, and answers the fixed text
 * unless that file fails.
 */
#include "reports/TTrivialReportJob.h"

#include <fcntl.h>
#include <unistd.h>

namespace reports {

TTrivialReportJob::TTrivialReportJob() : FResult("Erro report engine not available in this build") {}

std::string TTrivialReportJob::gerarPDF(const std::string& pOrdem_Fila, const std::string&, const std::string&,
                                        const std::string&, const std::string&, const std::string&) {
    ++FCalls;
    if (!FRunsFile.empty()) {
        // O_APPEND puts each write at the file's current end, so processes sharing the file do not
        // overwrite one another's lines.
        const int fd = open(FRunsFile.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) return "Erro cannot open the runs file " + FRunsFile;
        const std::string line = pOrdem_Fila + "\n";
        const bool written = write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
        close(fd);
        if (!written) return "Erro cannot write the runs file " + FRunsFile;
    }
    return FResult;
}

}  // namespace reports
