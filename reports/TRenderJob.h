#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "reports/TPollerService.h"

namespace reports {

// One layout file printed to one PDF file, outside the request queue: what
// `gerador-pdf-cli render` runs. The layout's data views run on the given
// database (through the report module's default data connection, as a job's
// do); a layout without data views needs none.
class TRenderJob {
public:
    struct TOptions {
        std::string LayoutFile;
        // NAME=VALUE texts, converted to each parameter's type.
        std::vector<std::pair<std::string, std::string>> Parameters;
        std::optional<TPollerService::TConnection> Connection;
        std::string OutputFile;
        std::string DumpPagesFile;  // empty: none
        std::string Device = "PDF";
        // The data module's program file; empty: the running program.
        std::string ProgramFileName;
    };
    // Raises the engine's, the layout's or the database's error. Answers the page count.
    static int Run(const TOptions& options);
};

}  // namespace reports
