// Time and peak memory of print jobs of 1,000 and 10,000 pages, empty and
// full of outline commands, along two paths:
//   device:    pages handed to the PDF device one at a time, as the engine does;
//   page file: a page file written to disk, read whole, then printed (print's path).
// Each case runs in a child process so that its peak resident size is its own.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/ChildRun.h"
#include "pdf/core/TOutlineDrawCommand.h"
#include "pdf/core/TPDFSettings.h"
#include "pdf/core/TPage.h"
#include "platform/Stream.h"
#include "reports/engine/IPageSource.h"
#include "reports/engine/PrintPages.h"

namespace {

constexpr int kOutlinesPerPage = 40;

// Pages made one at a time as the device asks for them, as the engine makes them.
class TMadePages : public reports::IPageSource {
public:
    TMadePages(int pages, bool outlines) : FPages(pages), FOutlines(outlines) {}

    const std::string& Device() const override { return FDevice; }
    const pdf::TPDFSettings& PDFSettings() const override { return FSettings; }
    pdf::TPage* NextPage() override {
        if (FPageNo == FPages) return nullptr;
        FPage = pdf::TPage();
        FPage.AbsolutePageNo = ++FPageNo;
        if (FOutlines)
            for (int i = 0; i < kOutlinesPerPage; ++i) FPage.AddDrawCommand(std::make_unique<pdf::TOutlineDrawCommand>());
        return &FPage;
    }

private:
    std::string FDevice = "PDF";
    pdf::TPDFSettings FSettings;
    int FPages;
    bool FOutlines;
    int FPageNo = 0;
    pdf::TPage FPage;
};

void RunDevice(int pages, bool outlines, const std::string& out) {
    TMadePages source(pages, outlines);
    reports::PrintPages(source, out);
}

void RunPageFile(int pages, bool outlines, const std::string& folder, const std::string& out) {
    std::string json = "{\"pages\":[";
    std::string page = "{\"DrawCommands\":[";
    for (int i = 0; outlines && i < kOutlinesPerPage; ++i) page += i ? ",{\"class\":\"TOutlineDrawCommand\"}" : "{\"class\":\"TOutlineDrawCommand\"}";
    page += "]}";
    for (int i = 0; i < pages; ++i) json += (i ? "," : "") + page;
    json += "]}";
    std::string file = folder + "/pages.json";
    platform::WriteFileBytes(file, json);

    reports::PrintPageFile(file, out);
}

bench::TResult RunCase(bool viaPageFile, int pages, bool outlines, const std::string& folder) {
    const std::string out = folder + "/bench.pdf";
    return bench::RunInChild("bench_pages", out, [&] {
        if (viaPageFile) RunPageFile(pages, outlines, folder, out);
        else RunDevice(pages, outlines, out);
    });
}

}  // namespace

int main() {
    std::string folder = (std::filesystem::temp_directory_path() / ("tellaro-bench-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(folder);
    std::printf("%-10s %-9s %7s %9s %12s %12s %13s\n", "path", "pages", "count", "seconds", "peak KiB", "file bytes",
                "pages/second");
    for (bool viaPageFile : {false, true}) {
        for (bool outlines : {false, true}) {
            for (int pages : {1000, 10000}) {
                bench::TResult r = RunCase(viaPageFile, pages, outlines, folder);
                std::printf("%-10s %-9s %7d %9.3f %12ld %12ju %13.0f\n", viaPageFile ? "page file" : "device",
                            outlines ? "outlines" : "empty", pages, r.Seconds, r.PeakKiB, r.FileBytes, pages / r.Seconds);
            }
        }
    }
    std::filesystem::remove_all(folder);
    return 0;
}
