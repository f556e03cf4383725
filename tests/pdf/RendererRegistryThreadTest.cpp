// The renderer registry changed on one thread while another prints: every
// lookup of the print sees a whole registry, so the file comes out as it
// does without the changes. Run under ThreadSanitizer this also shows that
// lookups and changes share the registry's lock.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <memory>
#include <thread>
#include <vector>

#include "pdf/core/EPDFError.h"
#include "pdf/core/TDrawLine.h"
#include "pdf/core/TDrawRichTextLine.h"
#include "pdf/core/TDrawShape.h"
#include "pdf/core/TDrawTableGridCell.h"
#include "pdf/core/TPDFRenderer.h"
#include "pdf/core/TPDFRendererClass.h"
#include "pdf/core/TPDFRendererManager.h"
#include "pdf/graphics/TPDFRendererLine.h"
#include "platform/Stream.h"
#include "support/ImageJob.h"
#include "support/TestSupport.h"

using namespace pdf;
using testing_support::Mm;

namespace {

// Registered and unregistered over and over for a class the pages do not hold.
class TChurnRenderer : public TPDFRenderer {
    PDF_RENDERER_CLASS()
public:
    void RenderToPDF() override { throw EPDFError("TChurnRenderer must not render"); }
};
PDF_DEFINE_RENDERER_CLASS(TChurnRenderer, TDrawRichTextLine)

// Puts the registry back as it was, whatever the test did.
class TRegistryRestore {
public:
    TRegistryRestore() : FSaved(TPDFRendererManager::RegisteredClasses()) {}
    ~TRegistryRestore() {
        TPDFRendererManager::UnregisterRenderer(TChurnRenderer::StaticClass());
        for (auto* c : FSaved) TPDFRendererManager::RegisterRenderer(c);
    }
    TRegistryRestore(const TRegistryRestore&) = delete;
    TRegistryRestore& operator=(const TRegistryRestore&) = delete;

private:
    std::vector<const TPDFRendererClass*> FSaved;
};

// A command of the class in the box (millimetres), 5 mm high.
template <typename T>
std::unique_ptr<T> InBox(double left, double top, double width) {
    auto command = std::make_unique<T>();
    command->Left = Mm(left);
    command->Top = Mm(top);
    command->Width = Mm(width);
    command->Height = Mm(5);
    return command;
}

// Pages of lines, shapes and table cells: one registry lookup per command.
void AddPages(testing_support::TImageJob& job) {
    for (int p = 0; p < 8; ++p) {
        job.AddPage();
        for (int i = 0; i < 40; ++i) {
            const double top = 10 + 6 * i;
            job.Add(InBox<TDrawLine>(10, top, 60)).LineStyle = i % 2 ? lsDouble : lsSingle;
            job.Add(InBox<TDrawShape>(80, top, 30)).ShapeType = i % 3 ? stRectangle : stEllipse;
            job.Add(InBox<TDrawTableGridCell>(120, top, 40)).Border.BorderPositions = {bpLeft, bpBottom};
        }
    }
}

TEST(RendererRegistryThreads, PrintingWhileAnotherThreadChangesTheRegistryGivesTheSameFile) {
    TRegistryRestore restore;
    testing_support::TTempDir dir;
    testing_support::TImageJob job;
    AddPages(job);
    const std::string reference = dir.File("reference.pdf");
    job.Print(reference);
    EXPECT_PDF_VALID(reference);
    const auto info = testing_support::RunCommand({"pdfinfo", reference});
    ASSERT_EQ(info.ExitCode, 0) << info.Output;
    EXPECT_NE(info.Output.find("Pages:           8\n"), std::string::npos) << info.Output;
    const std::string expected = platform::ReadFileBytes(reference);

    std::atomic<bool> stop{false};
    std::atomic<long> changes{0};
    std::thread changer([&] {
        while (!stop.load()) {
            TPDFRendererManager::RegisterRenderer(TChurnRenderer::StaticClass());
            // Replaces the line renderer by itself: lines never lack a renderer.
            TPDFRendererManager::RegisterRenderer(TPDFRendererLine::StaticClass());
            TPDFRendererManager::UnregisterRenderer(TChurnRenderer::StaticClass());
            ++changes;
        }
    });
    while (changes.load() == 0) std::this_thread::yield();

    const long before = changes.load();
    for (int run = 0; run < 3; ++run) {
        const std::string file = dir.File("run" + std::to_string(run) + ".pdf");
        job.Print(file);
        EXPECT_EQ(platform::ReadFileBytes(file), expected) << "run " << run;
    }
    const long during = changes.load() - before;
    stop = true;
    changer.join();
    EXPECT_GT(during, 0) << "the registry did not change while the job printed";
}

}  // namespace
