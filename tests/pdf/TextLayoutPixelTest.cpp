// Text layout as a reader draws it: pages printed by gerador-pdf-cli print,
// rasterised by pdftoppm, and the rows and columns of the ink measured
// against the boxes: centred text in the middle of its box, and underlines
// under the text of each tab-stopped section.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Stream.h"
#include "support/PageHarness.h"
#include "support/TestSupport.h"

using testing_support::TRaster;
using testing_support::TTempDir;

namespace {

constexpr int kDpi = 144;
// Points from millimetres as the writer converts them.
constexpr double Pt(double mm) { return mm * 1000 * 0.0000393701 * 72; }

bool Dark(const TRaster& r, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(r.Width) + static_cast<std::size_t>(x)) * 3;
    return r.Rgb[i] < 128 && r.Rgb[i + 1] < 128 && r.Rgb[i + 2] < 128;
}

int Px(const TRaster& r, double points) { return static_cast<int>(points * r.PixelsPerPoint + 0.5); }

// First and last row (points from the page top) with ink inside the box.
std::pair<double, double> InkRows(const TRaster& r, double left, double top, double width, double height) {
    int first = -1, last = -1;
    for (int y = Px(r, top); y < Px(r, top + height); ++y)
        for (int x = Px(r, left); x < Px(r, left + width); ++x)
            if (Dark(r, x, y)) {
                if (first < 0) first = y;
                last = y;
                break;
            }
    return {first / r.PixelsPerPoint, (last + 1) / r.PixelsPerPoint};
}

// Runs of ink in one pixel row between two x values, in points: (start, end).
std::vector<std::pair<double, double>> Runs(const TRaster& r, int y, double from, double to, int gapPixels) {
    std::vector<std::pair<double, double>> runs;
    int start = -1, lastDark = -1;
    for (int x = Px(r, from); x < Px(r, to); ++x) {
        if (!Dark(r, x, y)) continue;
        if (start >= 0 && x - lastDark > gapPixels) {
            runs.emplace_back(start / r.PixelsPerPoint, (lastDark + 1) / r.PixelsPerPoint);
            start = -1;
        }
        if (start < 0) start = x;
        lastDark = x;
    }
    if (start >= 0) runs.emplace_back(start / r.PixelsPerPoint, (lastDark + 1) / r.PixelsPerPoint);
    return runs;
}

TRaster PrintAndRasterise(const TTempDir& dir, const std::string& commands) {
    const std::string pages = dir.File("pages.json"), file = dir.File("layout.pdf");
    platform::WriteFileBytes(pages, R"({"pages": [{"DrawCommands": [)" + commands + "]}]}");
    const auto run = testing_support::RunCommand({testing_support::CliPath(), "print", pages, "-o", file});
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_PDF_VALID(file);
    return testing_support::Rasterise(file, kDpi, dir.Path());
}

}  // namespace

TEST(TextLayoutPixels, CentredTextHasAsMuchRoomAboveAsBelowItsInk) {
    // Accented capitals reach the ascent, and g, j and p the descent.
    struct TBox {
        double top, height;
        int size;
        std::string content;
    } boxes[] = {
        {20, 9, 16, R"("Text": "ÁÉÇ gjp")"},   // the title box of the text sample
        {40, 20, 12, R"("Text": "ÁÉÇ gjp")"},
        {70, 30, 12, R"("WrappedText": ["ÁÉÇ gjp", "ÁÉÇ gjp"])"},
        {110, 45, 10, R"("WrappedText": ["ÁÉÇ gjp", "ÁÉÇ gjp", "ÁÉÇ gjp"], "TextAlignment": "taCentered")"},
    };
    std::string commands;
    for (const TBox& b : boxes)
        commands += std::string(commands.empty() ? "" : ", ") +
                    R"({"class": "TDrawText", "Left": 20000, "Top": )" + std::to_string(static_cast<int>(b.top * 1000)) +
                    R"(, "Width": 100000, "Height": )" + std::to_string(static_cast<int>(b.height * 1000)) +
                    R"(, "Transparent": true, "VerticalAlignment": "avCenter", )" + b.content +
                    R"(, "Font": {"Name": "Arial", "Size": )" + std::to_string(b.size) + "}}";
    TTempDir dir;
    const TRaster raster = PrintAndRasterise(dir, commands);
    for (const TBox& b : boxes) {
        SCOPED_TRACE(b.content);
        const auto [inkTop, inkBottom] = InkRows(raster, Pt(20), Pt(b.top), Pt(100), Pt(b.height));
        ASSERT_GT(inkBottom, inkTop);
        const double above = inkTop - Pt(b.top), below = Pt(b.top + b.height) - inkBottom;
        // Within a point and a half: the glyphs' ink stops short of the
        // font's ascent and descent by a little.
        EXPECT_NEAR(above, below, 1.5) << "ink from " << inkTop << " to " << inkBottom;
        EXPECT_GT(below, 0.5);
    }
}

TEST(TextLayoutPixels, EachTabStoppedSectionIsUnderlinedUnderItsOwnText) {
    TTempDir dir;
    // The underlined line of the text sample.
    const TRaster raster = PrintAndRasterise(dir, R"({"class": "TDrawText", "Left": 20000, "Top": 60000,
        "Width": 170000, "Height": 6000, "Transparent": true, "WrappedText": ["Produto\tQtd.\tTotal"],
        "TabStopPositions": ["90000", "130000"], "Font": {"Name": "Arial", "Size": 10, "Style": ["fsUnderline"]}})");
    const double left = Pt(20), right = Pt(190);
    // The underline: the rows whose ink runs on for more than a few points.
    int underline = -1;
    for (int y = Px(raster, Pt(60)); y < Px(raster, Pt(66)) && underline < 0; ++y)
        for (const auto& [start, end] : Runs(raster, y, left, right, 1))
            if (end - start > 10) underline = y;
    ASSERT_GE(underline, 0);
    const auto lines = Runs(raster, underline + 1, left, right, 2);
    // The text: the columns of ink above the underline, gathered into words.
    std::vector<std::pair<double, double>> words;
    for (int x = Px(raster, left); x < Px(raster, right); ++x) {
        bool ink = false;
        for (int y = Px(raster, Pt(60)); y < underline - 2 && !ink; ++y) ink = Dark(raster, x, y);
        if (!ink) continue;
        const double at = x / raster.PixelsPerPoint;
        if (words.empty() || at - words.back().second > 5) words.emplace_back(at, at);
        words.back().second = at + 1 / raster.PixelsPerPoint;
    }
    ASSERT_EQ(words.size(), 3u);
    ASSERT_EQ(lines.size(), 3u) << "underline from " << lines.front().first << " to " << lines.front().second;
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(lines[i].first, words[i].first, 1.5);
        // The line ends at the advance of the last letter, a little past its ink.
        EXPECT_NEAR(lines[i].second, words[i].second, 2.0);
    }
    // The sections start at the box's left edge and at its two tab stops.
    EXPECT_NEAR(lines[1].first, Pt(20 + 90), 1.5);
    EXPECT_NEAR(lines[2].first, Pt(20 + 130), 1.5);
}
