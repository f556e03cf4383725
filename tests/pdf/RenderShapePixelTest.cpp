// A real reader sees the geometry: a page of a filled rectangle, an ellipse,
// a double line and a bordered cell, rasterised by pdftoppm and probed at
// points inside, outside and on the lines. A flipped y, a wrong unit or a
// missing inset moves colour away from where it is looked for. The page is
// drawn once by the renderers directly and once from a page file by
// gerador-pdf-cli print (skipped while that build cannot print yet).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "pdf/core/TDrawLine.h"
#include "pdf/core/TDrawShape.h"
#include "pdf/core/TDrawTableGridCell.h"
#include "platform/Stream.h"
#include "support/PageHarness.h"
#include "support/TestSupport.h"

using namespace pdf;
using testing_support::TPageHarness;

namespace {

constexpr std::int32_t Mm(double mm) { return static_cast<std::int32_t>(mm * 1000); }
// Points from millimetres as the writer converts them.
constexpr double Pt(double mm) { return mm * 1000 * 0.0000393701 * 72; }

struct TRgb {
    int R, G, B;
};
constexpr TRgb kWhite{255, 255, 255}, kRed{255, 0, 0}, kBlue{0, 0, 255}, kGreen{0, 255, 0},
    kYellow{255, 255, 0}, kBlack{0, 0, 0};

// The page as draw commands, and the same page as a page file for
// gerador-pdf-cli print.
std::vector<std::unique_ptr<TDrawCommand>> MakeCommands() {
    std::vector<std::unique_ptr<TDrawCommand>> commands;

    auto rectangle = std::make_unique<TDrawShape>();  // red, no outline
    rectangle->Left = Mm(20);
    rectangle->Top = Mm(20);
    rectangle->Width = Mm(60);
    rectangle->Height = Mm(30);
    rectangle->Brush.Color = 0x0000FF;
    rectangle->Pen.Style = psClear;
    commands.push_back(std::move(rectangle));

    auto ellipse = std::make_unique<TDrawShape>();  // blue, no outline
    ellipse->ShapeType = stEllipse;
    ellipse->Left = Mm(100);
    ellipse->Top = Mm(80);
    ellipse->Width = Mm(80);
    ellipse->Height = Mm(40);
    ellipse->Brush.Color = 0xFF0000;
    ellipse->Pen.Style = psClear;
    commands.push_back(std::move(ellipse));

    auto line = std::make_unique<TDrawLine>();  // green double top line of weight 4
    line->Left = Mm(20);
    line->Top = Mm(150);
    line->Width = Mm(100);
    line->Height = Mm(10);
    line->LinePosition = lpTop;
    line->LineStyle = lsDouble;
    line->Weight = 4.0f;
    line->Pen.Color = 0x00FF00;
    commands.push_back(std::move(line));

    auto cell = std::make_unique<TDrawTableGridCell>();  // yellow with a black border of weight 3
    cell->Left = Mm(20);
    cell->Top = Mm(200);
    cell->Width = Mm(60);
    cell->Height = Mm(20);
    cell->Brush.Color = 0x00FFFF;
    cell->Border.Visible = true;
    cell->Border.Weight = 3.0f;
    cell->Border.Color = 0x000000;
    commands.push_back(std::move(cell));
    return commands;
}

const char* const kPageFile = R"({"device": "PDF", "pages": [{"DrawCommands": [
  {"class": "TDrawShape", "Left": 20000, "Top": 20000, "Width": 60000, "Height": 30000,
   "Brush": {"Color": "#FF0000"}, "Pen": {"Style": "psClear"}},
  {"class": "TDrawShape", "ShapeType": "stEllipse", "Left": 100000, "Top": 80000, "Width": 80000, "Height": 40000,
   "Brush": {"Color": "#0000FF"}, "Pen": {"Style": "psClear"}},
  {"class": "TDrawLine", "Left": 20000, "Top": 150000, "Width": 100000, "Height": 10000,
   "LinePosition": "lpTop", "LineStyle": "lsDouble", "Weight": 4.0, "Pen": {"Color": "#00FF00"}},
  {"class": "TDrawTableGridCell", "Left": 20000, "Top": 200000, "Width": 60000, "Height": 20000,
   "Brush": {"Color": "#FFFF00"},
   "Border": {"BorderPositions": ["bpLeft", "bpTop", "bpRight", "bpBottom"], "Color": 0, "Style": "psSolid",
              "Visible": true, "Weight": 3.0}}]}]})";

void ExpectShapesWhereTheyAre(const std::string& pdf, const std::string& workDir) {
    EXPECT_PDF_VALID(pdf);
    auto raster = testing_support::Rasterise(pdf, 144, workDir);
    ASSERT_EQ(raster.Width, 1190);
    ASSERT_EQ(raster.Height, 1684);

    const double lineTop = Pt(150);
    struct {
        const char* what;
        double x, y;  // points from the top-left corner
        TRgb colour;
    } probes[] = {
        {"rectangle inside", 140, 100, kRed},
        {"rectangle near its top-left corner", Pt(20) + 2, Pt(20) + 2, kRed},
        {"left of the rectangle", Pt(20) - 3, 100, kWhite},
        {"below the rectangle", 140, Pt(50) + 3, kWhite},
        {"the rectangle's place with y flipped", 140, 842 - 100, kWhite},
        {"ellipse centre", Pt(140), Pt(100), kBlue},
        {"ellipse near its right end", Pt(180) - 6, Pt(100), kBlue},
        {"ellipse near its top", Pt(140), Pt(80) + 4, kBlue},
        {"ellipse box corner, outside the ellipse", Pt(100) + 4, Pt(80) + 4, kWhite},
        {"right of the ellipse", Pt(180) + 4, Pt(100), kWhite},
        {"first line, inset by half its weight", 200, lineTop + 2, kGreen},
        {"gap of the double line", 200, lineTop + 6, kWhite},
        {"second line, 2w + w/2 below the top", 200, lineTop + 10, kGreen},
        {"below the second line", 200, lineTop + 14, kWhite},
        {"above the box", 200, lineTop - 2, kWhite},
        {"cell background", 140, Pt(210), kYellow},
        {"cell left border", Pt(20) + 1.5, Pt(210), kBlack},
        {"cell top border", 140, Pt(200) + 1.5, kBlack},
        {"cell bottom border", 140, Pt(220) - 1.5, kBlack},
        {"left of the cell", Pt(20) - 4, Pt(210), kWhite},
        {"below the cell", 140, Pt(220) + 4, kWhite},
    };
    for (const auto& p : probes) {
        int r, g, b;
        raster.At(p.x, p.y, r, g, b);
        EXPECT_TRUE(std::abs(r - p.colour.R) <= 8 && std::abs(g - p.colour.G) <= 8 && std::abs(b - p.colour.B) <= 8)
            << p.what << " at (" << p.x << ", " << p.y << "): got " << r << " " << g << " " << b;
    }
}

// The commands drawn by the registered renderers exactly as the device drives them.
TEST(RenderShapePixels, RenderersDrawShapesWhereTheyAre) {
    TPageHarness page;
    for (auto& command : MakeCommands()) page.Render(*command);
    testing_support::TTempDir dir;
    const std::string pdf = dir.File("shapes.pdf");
    page.WritePdf(pdf);
    ExpectShapesWhereTheyAre(pdf, dir.Path());
}

// The same page printed from a page file by the command-line program.
TEST(RenderShapePixels, PrintedPageFileShowsShapesWhereTheyAre) {
    testing_support::TTempDir dir;
    const std::string pages = dir.File("shapes.json"), pdf = dir.File("shapes.pdf");
    platform::WriteFileBytes(pages, kPageFile);
    auto result = testing_support::RunCommand({testing_support::CliPath(), "print", pages, "-o", pdf});
    ASSERT_EQ(result.ExitCode, 0) << result.Output;
    ExpectShapesWhereTheyAre(pdf, dir.Path());
}

}  // namespace
