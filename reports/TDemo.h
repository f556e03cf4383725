#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace reports {

// The demo: a fresh embedded database for a small shop with three stored
// layouts (an order receipt, a customer statement, a sheet of shelf labels)
// and pending requests for them, served by the real report job until the
// queue is empty. Each log line of the poller goes to `Out`, and at the end
// where every request's PDF went.
class TDemo {
public:
    struct TOptions {
        // The demo's folder: db/ gets the databases (made afresh), PDF/ the files.
        std::string Folder = "demo";
        // From the end of one tick to the next.
        std::int64_t IntervalMs = 1000;
        // Write each job's pages beside its PDF as a page file.
        bool DumpPages = false;
        std::function<void(const std::string& line)> Out;
        // The data module's program file; empty: the running program.
        std::string ProgramFileName;
    };
    struct TResult {
        int Requests = 0;
        int Written = 0;  // requests whose PDF file was written
    };
    // Raises when the demo cannot be set up.
    static TResult Run(const TOptions& options);
};

}  // namespace reports
