// Time, peak memory and file size of print jobs with a picture on every page:
//   logo:  the same 200 x 100 picture on every page, shared by name;
//   own:   every page its own 200 x 100 picture (image objects kept in memory,
//          or in temporary files with CacheImages off).
// Pages go to the PDF device one at a time, as the engine hands them over,
// each with its own copy of the picture's bytes. Each case runs in a child
// process so that its peak resident size is its own.
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "pdf/core/TDrawImage.h"
#include "bench/ChildRun.h"
#include "pdf/core/TPDFDevice.h"
#include "pdf/core/TPDFSettings.h"
#include "pdf/core/TPage.h"

namespace {

constexpr int kWidth = 200, kHeight = 100;

void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A 24-bit BMP whose pattern depends on the seed, so that pictures differ.
std::string Picture(int seed) {
    const std::uint32_t rowBytes = kWidth * 3, size = 54 + rowBytes * kHeight;
    std::string out = "BM";
    PutU32(out, size);
    PutU32(out, 0);
    PutU32(out, 54);
    PutU32(out, 40);
    PutU32(out, kWidth);
    PutU32(out, kHeight);
    out += std::string("\x01\x00\x18\x00", 4);
    for (int i = 0; i < 6; ++i) PutU32(out, 0);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            out += static_cast<char>((x * 5 + seed) & 0xFF);
            out += static_cast<char>((y * 7 + seed * 3) & 0xFF);
            out += static_cast<char>(((x + y) * 2) & 0xFF);
        }
    return out;
}

void Run(bool shared, int pages, bool cacheImages, const std::string& out) {
    const std::string logo = Picture(0);
    pdf::TPDFDevice device;
    pdf::TPDFSettings settings;
    settings.SetCacheImages(cacheImages);
    device.SetPDFSettings(settings);
    device.SetFileName(out);
    device.StartJob();
    for (int i = 1; i <= pages; ++i) {
        pdf::TPage page;
        page.AbsolutePageNo = i;
        auto image = std::make_unique<pdf::TDrawImage>();
        image->Picture.LoadFromBytes(shared ? logo : Picture(i));
        image->ImageName = shared ? "Logo1" : "Image" + std::to_string(i);
        image->Left = image->Top = 10000;
        image->Width = 50000;
        image->Height = 25000;
        image->Stretch = true;
        page.AddDrawCommand(std::move(image));
        device.ReceivePage(page);
    }
    device.EndJob();
}

bench::TResult RunCase(bool shared, int pages, bool cacheImages, const std::string& folder) {
    const std::string out = folder + "/bench.pdf";
    return bench::RunInChild("bench_images", out, [&] {
        setenv("TMPDIR", folder.c_str(), 1);
        Run(shared, pages, cacheImages, out);
    });
}

}  // namespace

int main() {
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("tellaro-bench-images-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(folder);
    std::printf("%-6s %-12s %6s %9s %10s %12s %13s %11s\n", "case", "images", "pages", "seconds", "peak KiB",
                "file bytes", "bytes/page", "pages/sec");
    struct TCase {
        bool Shared;
        int Pages;
        bool Cache;
    };
    const TCase cases[] = {{true, 100, true},  {true, 1000, true},   {true, 10000, true},
                           {false, 100, true}, {false, 1000, true},  {false, 100, false}, {false, 1000, false}};
    for (const auto& c : cases) {
        bench::TResult r = RunCase(c.Shared, c.Pages, c.Cache, folder);
        std::printf("%-6s %-12s %6d %9.3f %10ld %12ju %13.0f %11.0f\n", c.Shared ? "logo" : "own",
                    c.Cache ? "in memory" : "temp files", c.Pages, r.Seconds, r.PeakKiB, r.FileBytes,
                    static_cast<double>(r.FileBytes) / c.Pages, c.Pages / r.Seconds);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
