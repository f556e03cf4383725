/*
 * Checks how draw command classes are matched to renderer classes through the process-wide
 * registry. A lookup starts at the command's own class and climbs its parents until one has a
 * renderer; a manager then hands out an instance of the class found. The RendererUnits tests read
 * the registry as program start left it, while the RendererRegistry tests swap in their own
 * renderers and rely on a guard to put the old ones back. The last test checks the names and
 * parents that the climb depends on.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "pdf/core/TDrawCalc.h"
#include "pdf/core/TDrawCheckBox.h"
#include "pdf/core/TDrawCommandClass.h"
#include "pdf/core/TDrawLine.h"
#include "pdf/core/TDrawRichText.h"
#include "pdf/core/TDrawShape.h"
#include "pdf/core/TDrawTableGridCell.h"
#include "pdf/core/TDrawText.h"
#include "pdf/core/TPDFRenderer.h"
#include "pdf/core/TPDFRendererClass.h"
#include "pdf/core/TPDFRendererManager.h"
#include "RendererRegistryGuard.h"

using namespace pdf;

namespace {

// Test renderers that only count their calls.
class TCountingRenderer : public TPDFRenderer {
public:
    void RenderToPDF() override { ++Rendered; }
    int Rendered = 0;
};

// Defines a renderer class and ties it to a command class but does not register it. If these
// classes registered themselves, they would take the place of the writer's own renderers, which
// EveryEngineCommandReachesItsRenderer expects to find.
#define TEST_RENDERER(Name, Command)                 \
    class Name : public TCountingRenderer {          \
        PDF_RENDERER_CLASS()                         \
    };                                               \
    PDF_DEFINE_RENDERER_CLASS(Name, Command)

// TDrawLine gets two renderers, because the replacement test needs a second class for the same
// command.
TEST_RENDERER(TTestRendererGeneric, TDrawCommand)
TEST_RENDERER(TTestRendererText, TDrawText)
TEST_RENDERER(TTestRendererShape, TDrawShape)
TEST_RENDERER(TTestRendererCell, TDrawTableGridCell)
TEST_RENDERER(TTestRendererLine, TDrawLine)
TEST_RENDERER(TTestRendererLine2, TDrawLine)

// A renderer unit as the renderer folders write them: it registers itself.
class TStartupRenderer : public TCountingRenderer {
    PDF_RENDERER_CLASS()
};
PDF_DEFINE_RENDERER_CLASS(TStartupRenderer, TDrawCheckBox)
PDF_REGISTER_RENDERER(TStartupRenderer)

TEST(RendererUnits, RegisterThemselvesWhenTheProgramStarts) {
    // This holds in any test order only because the guard registers TStartupRenderer again after
    // each test that empties the registry.
    auto classes = TPDFRendererManager::RegisteredClasses();
    EXPECT_NE(std::find(classes.begin(), classes.end(), TStartupRenderer::StaticClass()), classes.end());
    EXPECT_EQ(TStartupRenderer::StaticClass()->ClassName(), "TStartupRenderer");
}

// The writer's own renderers as the device finds them (TDrawCheckBox is taken by the test
// renderer above).
TEST(RendererUnits, EveryEngineCommandReachesItsRenderer) {
    // Names are compared as text, so this test needs no renderer headers. The TDrawText
    // descendants and the generic cases have no renderer of their own and are found through a
    // parent.
    struct {
        const char* command;
        const char* renderer;
    } cases[] = {
        {"TDrawText", "TPDFRendererText"},
        {"TDrawCalc", "TPDFRendererText"},
        {"TDrawVar", "TPDFRendererText"},
        {"TDrawVariable", "TPDFRendererText"},
        {"TDrawLine", "TPDFRendererLine"},
        {"TDrawShape", "TPDFRendererShape"},
        {"TDrawTableGridCell", "TPDFRendererTableCell"},  // its own, not the shapes'
        {"TDrawImage", "TPDFRendererImage"},
        // Every command without a renderer of its own reaches the page as its bitmap.
        {"TDrawRichText", "TPDFRendererGeneric"},
        {"TDrawRichTextLine", "TPDFRendererGeneric"},
        {"TDrawBarCode", "TPDFRendererGeneric"},
        {"TDraw2DBarCode", "TPDFRendererGeneric"},
        {"TDrawBorder", "TPDFRendererGeneric"},
    };
    for (const auto& c : cases) {
        const TDrawCommandClass* command = TDrawCommandClass::FindClass(c.command);
        ASSERT_NE(command, nullptr) << c.command;
        const TPDFRendererClass* renderer = TPDFRendererManager::GetRendererClass(command);
        ASSERT_NE(renderer, nullptr) << c.command;
        EXPECT_EQ(renderer->ClassName(), c.renderer) << c.command;
    }
}

class RendererRegistry : public ::testing::Test {
protected:
    // The guard member is constructed before SetUp runs, so the registry is already empty here and
    // these five are its whole content. TTestRendererLine2 is left out for the test that registers
    // it later.
    void SetUp() override {
        for (auto* c : {TTestRendererGeneric::StaticClass(), TTestRendererText::StaticClass(),
                        TTestRendererShape::StaticClass(), TTestRendererCell::StaticClass(),
                        TTestRendererLine::StaticClass()})
            TPDFRendererManager::RegisterRenderer(c);
    }
    // Must stay a member: its destructor runs after the test body, also when an assertion ends the
    // body early. As a local in SetUp it would restore the old renderers before the test began.
    TRendererRegistryGuard FGuard;
};

// TDrawTableGridCell descends from TDrawShape, so it would get the shape renderer if the climb did
// not begin at the class itself. TDrawCalc finds nothing under its own name and stops one step up,
// at TDrawText; TDrawRichText has only TDrawCommand above it.
TEST_F(RendererRegistry, LookupWalksTheClassChain) {
    struct {
        const TDrawCommandClass* command;
        const TPDFRendererClass* expected;
    } cases[] = {
        {TDrawTableGridCell::StaticClass(), TTestRendererCell::StaticClass()},  // exact match beats the parent
        {TDrawShape::StaticClass(), TTestRendererShape::StaticClass()},
        {TDrawCalc::StaticClass(), TTestRendererText::StaticClass()},           // through TDrawText
        {TDrawRichText::StaticClass(), TTestRendererGeneric::StaticClass()},    // generic fallback
        {TDrawLine::StaticClass(), TTestRendererLine::StaticClass()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TPDFRendererManager::GetRendererClass(c.command), c.expected) << c.command->ClassName();
}

TEST_F(RendererRegistry, SecondRegistrationReplacesTheFirstAndUnregisterFallsThrough) {
    TPDFRendererManager::RegisterRenderer(TTestRendererLine2::StaticClass());
    EXPECT_EQ(TPDFRendererManager::GetRendererClass(TDrawLine::StaticClass()), TTestRendererLine2::StaticClass());
    int forLine = 0;
    // Each comparison adds 0 or 1. A count of 1 shows that the earlier line renderer was removed
    // from the registry and not merely hidden behind the new one.
    for (auto* c : TPDFRendererManager::RegisteredClasses()) forLine += c->DrawCommandClass() == TDrawLine::StaticClass();
    EXPECT_EQ(forLine, 1);

    TPDFRendererManager::UnregisterRenderer(TTestRendererLine2::StaticClass());
    TPDFRendererManager::UnregisterRenderer(TTestRendererLine2::StaticClass());  // not registered: no effect
    // The replaced TTestRendererLine does not come back, so the climb goes on to TDrawCommand and
    // its generic renderer.
    EXPECT_EQ(TPDFRendererManager::GetRendererClass(TDrawLine::StaticClass()), TTestRendererGeneric::StaticClass());

    TPDFRendererManager::UnregisterRenderer(TTestRendererGeneric::StaticClass());
    // Text, shape and cell renderers are still registered, but none of their commands is an
    // ancestor of TDrawLine, so the climb ends with null.
    EXPECT_EQ(TPDFRendererManager::GetRendererClass(TDrawLine::StaticClass()), nullptr);
    EXPECT_EQ(TPDFRendererManager::GetRendererClass(TDrawCommand::StaticClass()), nullptr);
}

// The TDrawCalc and the TDrawText share one renderer because both lookups end at
// TTestRendererText, and the shape adds a second: three commands, two instances. Whatever a
// renderer keeps in its fields after one command is therefore still there for the next.
TEST_F(RendererRegistry, OneInstanceServesEveryCommandOfItsClass) {
    TPDFRendererManager manager;
    TDrawCalc a;
    TDrawText b;
    TDrawShape shape;
    TPDFRenderer* r1 = manager.GetRendererForDrawCommand(a);
    TPDFRenderer* r2 = manager.GetRendererForDrawCommand(b);
    ASSERT_NE(r1, nullptr);
    EXPECT_EQ(r1, r2);
    EXPECT_EQ(r1->ClassType(), TTestRendererText::StaticClass());
    EXPECT_NE(manager.GetRendererForDrawCommand(shape), r1);
    EXPECT_EQ(manager.RendererCount(), 2);
    // The renderer reports the class it was defined for, although it was first fetched for a
    // TDrawCalc.
    EXPECT_EQ(r1->DrawCommandClass(), TDrawText::StaticClass());
}

// The parents listed here decide where a lookup goes when a command has no renderer of its own, so
// a changed parent can send a command to another renderer.
TEST(DrawCommandClasses, NamesAndParentsOfTheEngineClasses) {
    struct {
        const char* name;
        const char* parent;
    } cases[] = {{"TDrawText", "TDrawCommand"},      {"TDrawCalc", "TDrawText"},       {"TDrawVar", "TDrawText"},
                 {"TDrawVariable", "TDrawText"},     {"TDrawCheckBox", "TDrawText"},   {"TDrawLine", "TDrawCommand"},
                 {"TDrawShape", "TDrawCommand"},     {"TDrawTableGridCell", "TDrawShape"},
                 {"TDrawImage", "TDrawCommand"},     {"TDrawRichText", "TDrawCommand"},
                 {"TDrawRichTextLine", "TDrawCommand"}, {"TDrawBarCode", "TDrawCommand"},
                 {"TDraw2DBarCode", "TDrawCommand"}, {"TDrawBorder", "TDrawCommand"},
                 {"TOutlineDrawCommand", "TDrawCommand"}};
    for (const auto& c : cases) {
        const TDrawCommandClass* cls = TDrawCommandClass::FindClass(c.name);
        ASSERT_NE(cls, nullptr) << c.name;
        ASSERT_NE(cls->ClassParent(), nullptr) << c.name;
        EXPECT_EQ(cls->ClassParent()->ClassName(), c.parent);
        auto command = cls->Create();
        // Catches a command class that lacks its own ClassType and reports its parent's instead,
        // which would make lookups start too high.
        EXPECT_EQ(command->ClassType(), cls);
    }
    EXPECT_EQ(TDrawCommandClass::FindClass("TDrawNothing"), nullptr);
    // TDrawCommand is the root; its null parent is where a climb without a match ends.
    EXPECT_EQ(TDrawCommandClass::FindClass("TDrawCommand")->ClassParent(), nullptr);
}

}  // namespace
