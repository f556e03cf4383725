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

#include "pdf/core/TOutlineDrawCommand.h"
#include "bench/ChildRun.h"
#include "pdf/core/TPDFDevice.h"
#include "pdf/core/TPDFSettings.h"
#include "pdf/core/TPage.h"
#include "platform/Stream.h"
#include "reports/engine/TPageFile.h"

namespace {

constexpr int kOutlinesPerPage = 40;

pdf::TPage MakePage(int pageNo, bool outlines) {
    pdf::TPage page;
    page.AbsolutePageNo = pageNo;
    if (outlines)
        for (int i = 0; i < kOutlinesPerPage; ++i) page.AddDrawCommand(std::make_unique<pdf::TOutlineDrawCommand>());
    return page;
}

void RunDevice(int pages, bool outlines, const std::string& out) {
    pdf::TPDFDevice device;
    pdf::TPDFSettings settings;
    device.SetPDFSettings(settings);
    device.SetFileName(out);
    device.StartJob();
    for (int i = 1; i <= pages; ++i) {
        pdf::TPage page = MakePage(i, outlines);
        device.ReceivePage(page);
    }
    device.EndJob();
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

    reports::TPageFile pageFile = reports::TPageFile::LoadFromFile(file);
    pdf::TPDFDevice device;
    device.SetPDFSettings(pageFile.PDFSettings());
    device.SetFileName(out);
    device.StartJob();
    for (auto& p : pageFile.Pages()) device.ReceivePage(p);
    device.EndJob();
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
