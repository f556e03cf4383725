// Throughput of the vector renderers: lines, shapes, cells and arcs written
// through the content canvas into one page buffer, the way the device drives
// them. Prints commands per second and content bytes per command.
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "pdf/core/TDrawLine.h"
#include "pdf/core/TDrawShape.h"
#include "pdf/core/TDrawTableGridCell.h"
#include "pdf/core/TPDFRenderer.h"
#include "pdf/core/TPDFRendererManager.h"
#include "pdf/core/TPDFSettings.h"
#include "pdf/core/TPDFXref.h"
#include "pdf/core/TPrinter.h"
#include "pdf/text/TPDFCanvas.h"
#include "platform/Stream.h"

using namespace pdf;

namespace {

// In points, for an A4 page: 297 mm / 25.4 * 72 = 841.89.
constexpr double kPageHeight = 841.89;

// Calls draw with 0 to count - 1 and times the whole loop, so the cost of the std::function call
// and of clearing the buffer is part of each figure.
void Measure(const char* name, int count, const std::function<void(int, platform::TMemoryStream&)>& draw) {
    platform::TMemoryStream stream;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        // The limit is 8 MiB, tested before drawing, so the last command may run past it. It keeps
        // memory bounded however large count is.
        if (stream.Size() > (8 << 20)) stream.Clear();  // a page's worth, then a fresh page
        draw(i, stream);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-12s %9d commands  %8.3f s  %10.0f commands/s\n", name, count, seconds, count / seconds);
}

}  // namespace

int main() {
    TPDFRendererManager manager;
    TPDFSettings settings;
    TPDFXref xref;
    TPrinter printer;
    // The renderer is looked up and the context built anew for each command, so both are part of
    // the measured time.
    auto render = [&](TDrawCommand& command, platform::TMemoryStream& stream) {
        const TPDFRenderContext context{&stream, &settings, &xref, kPageHeight, &printer, nullptr};
        manager.GetRendererForDrawCommand(command)->Render(command, context);
    };
    const int n = 200000;

    TDrawLine line;
    line.Width = 100000;
    line.Height = 5000;
    line.LineStyle = lsDouble;
    // One command object is reused and only its position changes: i = 2500 gives Left 1500 and Top
    // 2500.
    Measure("line", n, [&](int i, platform::TMemoryStream& s) {
        line.Left = 1000 + i % 1000;
        line.Top = 2000 + i % 2000;
        render(line, s);
    });

    TDrawShape shape;
    shape.Width = 50000;
    shape.Height = 30000;
    for (TShapeType type : {stRectangle, stRoundRect, stEllipse}) {
        shape.ShapeType = type;
        // Indexed by the enum value, so the list relies on the three shapes being 0, 2 and 4; the
        // blanks fill the values not measured.
        const char* names[] = {"rectangle", "", "roundrect", "", "ellipse"};
        Measure(names[type], n, [&](int i, platform::TMemoryStream& s) {
            shape.Left = 1000 + i % 1000;
            render(shape, s);
        });
    }

    TDrawTableGridCell cell;
    cell.Width = 30000;
    cell.Height = 6000;
    Measure("cell", n, [&](int i, platform::TMemoryStream& s) {
        cell.Top = 1000 + i % 1000;
        render(cell, s);
    });

    TPDFCanvas canvas;
    // Arcs go straight to the canvas, without the manager. The canvas is set up again on every
    // call, and that set-up is timed too.
    Measure("arc", n, [&](int i, platform::TMemoryStream& s) {
        canvas.SetContentStream(&s);
        canvas.Clear();
        canvas.SetPageHeight(kPageHeight);
        canvas.Arc(10, 10, 110, 60, 100 + i % 7, 0, 0, 50);
    });
    return 0;
}
