/*
 * Drives TPDFCanvas directly and compares the PDF content it writes with literal operators. The
 * fixture connects a canvas to a memory stream, and LinesOf returns what one group of calls wrote.
 * Only the stream is emptied between groups: the page-height stack, the save level, the pending
 * path and the current transform carry over, so the order of steps within a test matters. Input y
 * runs downwards and PDF y upwards, so expected values come from the page height minus y. Number,
 * colour and symbol conversion are checked through static calls without a canvas.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "pdf/core/EReportError.h"
#include "pdf/core/TBrush.h"
#include "pdf/core/TPen.h"
#include "pdf/text/TPDFCanvas.h"
#include "pdf/text/TPDFUtilsCanvas.h"
#include "platform/Stream.h"
#include "platform/text/CodePage.h"
#include "support/CommaLocale.h"
#include "support/PageHarness.h"

using namespace pdf;
using testing_support::ContentLines;

namespace {

// A canvas prepared as the renderer protocol prepares it: reset, stream, page height.
class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override { Prepare(842.0); }
    // Clear has to come before SetPageHeight, because it takes the page-height stack back to
    // position 1. Setting the height afterwards gives position 2, which the tests below take as
    // their starting point.
    void Prepare(double pageHeight) {
        FStream.Clear();
        FCanvas.SetContentStream(&FStream);
        FCanvas.Clear();
        FCanvas.SetPageHeight(pageHeight);
    }
    // The lines written by f, and only those.
    template <typename F>
    std::vector<std::string> LinesOf(F&& f) {
        FStream.Clear();
        f();
        return ContentLines(FStream.Data());
    }
    // Declared before the canvas that is given its address, so it is destroyed after the canvas.
    platform::TMemoryStream FStream;
    TPDFCanvas FCanvas;
};

using Lines = std::vector<std::string>;

// Fixes the ANSI code page for one test and puts the previous one back.
class TCodePage {
public:
    // The old page is read in the initialiser, before the body changes the setting. The setting is
    // global, so the destructor must put it back even when an assertion ends the test early.
    explicit TCodePage(int codePage) : FSaved(platform::AnsiCodePage()) { platform::SetAnsiCodePage(codePage); }
    ~TCodePage() { platform::SetAnsiCodePage(FSaved); }

private:
    int FSaved;
};

// Rounding comes first, then trailing zeros are cut down to one decimal: 999.9999996 carries over
// to 1000.0. A negative value that rounds to zero loses its sign, and NaN and the infinities
// become 0.0 because PDF has no notation for them.
TEST(CanvasNumberFormat, SixDecimalsAtMostOneAtLeastNeverTheLocale) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct {
        double value;
        const char* text;
    } cases[] = {
        {12, "12.0"},        {2, "2.0"},          {0.5, "0.5"},         {1.0 / 3.0, "0.333333"},
        {2.0 / 3.0, "0.666667"}, {-12.25, "-12.25"}, {0.0000004, "0.0"}, {-0.0000004, "0.0"},
        {0.0000015, "0.000002"}, {1234567.125, "1234567.125"}, {999.9999996, "1000.0"},
        {nan, "0.0"},        {inf, "0.0"},        {-inf, "0.0"},
    };
    for (const auto& c : cases) EXPECT_EQ(TPDFCanvas::ExtToStr(c.value), c.text) << c.value;
}

TEST_F(CanvasTest, PathOperatorsFlipYWithThePageHeight) {
    // The call names the top edge, while re takes the lower left corner: 842 - 20 - 50 = 772.
    EXPECT_EQ(LinesOf([&] { FCanvas.Rectangle(10, 20, 100, 50); }), Lines{"10.0 772.0 100.0 50.0 re"});
    EXPECT_EQ(LinesOf([&] {
                  FCanvas.MoveTo(1, 2);
                  FCanvas.LineTo(3.5, 842);
                  FCanvas.BezierCurve(1, 2, 3, 4, 5, 6);
                  // The form with four numbers writes v, where the current point serves as the
                  // first control point. The heights are 842 - 8 = 834 and 842 - 10 = 832.
                  FCanvas.BezierCurve(7, 8, 9, 10);
                  FCanvas.CloseShape();
              }),
              (Lines{"1.0 840.0 m", "3.5 0.0 l", "1.0 840.0 3.0 838.0 5.0 836.0 c", "7.0 834.0 9.0 832.0 v", "h"}));
    EXPECT_EQ(LinesOf([&] {
                  // ClipRegion only builds the path. W marks it for clipping and n then ends it
                  // without painting; passing false selects the even-odd rule, written with a star
                  // here and in the fill operators below.
                  FCanvas.ClipRegion(0, 0, 10, 10);
                  FCanvas.ExecuteClip();
                  FCanvas.ExecuteClip(false);
              }),
              (Lines{"0.0 832.0 10.0 10.0 re", "W", "n", "W*", "n"}));
    EXPECT_EQ(LinesOf([&] {
                  FCanvas.ExecuteStroke();
                  FCanvas.ExecuteFill();
                  FCanvas.ExecuteFill(false);
                  FCanvas.ExecuteStrokeAndFill();
                  FCanvas.ExecuteStrokeAndFill(false);
              }),
              (Lines{"S", "f", "f*", "B", "B*"}));
}

TEST_F(CanvasTest, OpenPathBracketSuppressesPaintingAndKeepsConstructionPending) {
    FCanvas.SetPathOpen(true);
    EXPECT_EQ(LinesOf([&] {
                  FCanvas.ExecuteFill();
                  FCanvas.ExecuteFill(false);
                  FCanvas.ExecuteStroke();
                  FCanvas.ExecuteStrokeAndFill();
                  FCanvas.ExecuteClip();
              }),
              Lines{});
    EXPECT_FALSE(FCanvas.SubPathOpen());
    // Construction waits as the pending path, so that the painting's colours can go first.
    EXPECT_EQ(LinesOf([&] { FCanvas.MoveTo(0, 0); }), Lines{});
    EXPECT_TRUE(FCanvas.SubPathOpen());
    EXPECT_EQ(LinesOf([&] { FCanvas.CloseShape(); }), Lines{});
    EXPECT_FALSE(FCanvas.SubPathOpen());
    // The colour is written at once although a path is waiting. PDF does not allow colour
    // operators between a path's construction and its painting, which is why the path is held
    // back.
    EXPECT_EQ(LinesOf([&] { FCanvas.SelectBrush(TBrush{}); }), Lines{"1.0 1.0 1.0 rg"});
    FCanvas.SetPathOpen(false);
    // Closing the bracket neither writes nor drops the path; the caller must do one or the other.
    EXPECT_TRUE(FCanvas.HasPendingPath());
    EXPECT_EQ(LinesOf([&] { FCanvas.WritePendingPath(); FCanvas.ExecuteFill(); }),
              (Lines{"0.0 842.0 m", "h", "f"}));
    EXPECT_FALSE(FCanvas.HasPendingPath());
    EXPECT_EQ(LinesOf([&] { FCanvas.MoveTo(0, 0); }), Lines{"0.0 842.0 m"});
    EXPECT_FALSE(FCanvas.SubPathOpen()) << "sub-paths are tracked only inside a bracket";
    // A path never painted is dropped, and never outlives the command.
    FCanvas.SetPathOpen(true);
    FCanvas.LineTo(1, 1);
    FCanvas.DiscardPendingPath();
    FCanvas.LineTo(2, 2);
    // The path from LineTo(2, 2) is still pending here, and Clear has to drop it with the bracket
    // not yet closed.
    FCanvas.Clear();
    EXPECT_FALSE(FCanvas.HasPendingPath());
    FCanvas.SetPathOpen(false);
}

TEST_F(CanvasTest, ExtraRestoreIsIgnoredAndEveryQRestoresTheFlip) {
    // Two saves and three restores: the third writes nothing, since a Q without its q would make
    // the content invalid.
    EXPECT_EQ(LinesOf([&] {
                  FCanvas.SaveGraphicsState();
                  FCanvas.SaveGraphicsState();
                  FCanvas.RestoreGraphicsState();
                  FCanvas.RestoreGraphicsState();
                  FCanvas.RestoreGraphicsState();
              }),
              (Lines{"q", "q", "Q", "Q"}));
    EXPECT_EQ(FCanvas.GraphicsStateIndex(), 0);
    EXPECT_EQ(FCanvas.PageHeightPos(), 2);

    // Scaling pushes the height in the scaled unit; the matching Q brings 842 back.
    EXPECT_EQ(LinesOf([&] {
                  FCanvas.SaveGraphicsState();
                  // The height on the stack becomes 842 / 2 = 421, so y 10 is written as 421 - 10
                  // = 411. After the restore it is 842 - 10 = 832 again.
                  FCanvas.SelectScaling(2, 2);
                  FCanvas.MoveTo(10, 10);
                  FCanvas.RestoreGraphicsState();
                  FCanvas.MoveTo(10, 10);
              }),
              (Lines{"q", "2.0 0 0 2.0 0 0 cm", "10.0 411.0 m", "Q", "10.0 832.0 m"}));
    // A vertical scale of 0 writes and pushes nothing.
    const int pos = FCanvas.PageHeightPos();
    // The height is divided by the vertical scale, so 0 has to be turned away before anything is
    // written.
    EXPECT_EQ(LinesOf([&] { FCanvas.SelectScaling(3, 0); }), Lines{});
    EXPECT_EQ(FCanvas.PageHeightPos(), pos);
}

TEST_F(CanvasTest, PoppingTheEmptyPageHeightStackIsAStackFault) {
    EXPECT_DOUBLE_EQ(FCanvas.RestorePageHeight(), 842.0);  // the draw command's own height
    EXPECT_DOUBLE_EQ(FCanvas.RestorePageHeight(), 0.0);    // the never-written base entry
    try {
        FCanvas.RestorePageHeight();
        FAIL() << "no error";
    } catch (const EReportError& e) {
        EXPECT_STREQ(e.what(), "Stack Fault: Cannot pop value from empty stack.");
    }
    // Clear makes the canvas usable again after the fault: position 1 is the base entry, and a new
    // height can be pushed on it.
    FCanvas.Clear();
    EXPECT_EQ(FCanvas.PageHeightPos(), 1);
    FCanvas.SavePageHeight(500);
    EXPECT_DOUBLE_EQ(FCanvas.GetPageHeight(), 500.0);
}

TEST_F(CanvasTest, InitialGraphicsStateClosesEveryOpenSave) {
    // Three saves less one restore leave two open, so InitialGraphicsState writes two Q. The
    // restore after it finds nothing open and writes none.
    EXPECT_EQ(LinesOf([&] {
                  FCanvas.SaveGraphicsState();
                  FCanvas.SaveGraphicsState();
                  FCanvas.SaveGraphicsState();
                  FCanvas.RestoreGraphicsState();
                  FCanvas.InitialGraphicsState();
                  FCanvas.RestoreGraphicsState();
              }),
              (Lines{"q", "q", "q", "Q", "Q", "Q"}));
    EXPECT_EQ(FCanvas.GraphicsStateIndex(), 0);
    // Position 1, not the 2 of a prepared canvas: the page's own height is gone too and has to be
    // set again before further drawing.
    EXPECT_EQ(FCanvas.PageHeightPos(), 1);
}

TEST_F(CanvasTest, PensWriteColourWidthAndDashLine) {
    struct {
        TPenStyle style;
        const char* dash;
    } styles[] = {
        {psSolid, "[] 0 d"},         {psDash, "[ 10 4 ] 0 d"},        {psDot, "[ 2 2 ] 0 d"},
        {psDashDot, "[ 8 3 2 3 ] 0 d"}, {psDashDotDot, "[ 8 3 2 2 2 3 ] 0 d"}, {psClear, "[] 0 d"},
        {psInsideFrame, "[] 0 d"},
    };
    for (const auto& s : styles) {
        TPen pen;
        pen.Style = s.style;
        // The lowest byte is red and the highest of the three is blue. Green is 0x80 = 128, and
        // 128 / 255 rounds to 0.502.
        pen.Color = 0xFF8000;  // RGB(0, 128, 255)
        EXPECT_EQ(LinesOf([&] { FCanvas.SelectPen(pen, 2.5); }), (Lines{"0.0 0.502 1.0 RG", "2.5 w", s.dash}));
    }
    TPen pen;
    pen.Width = 3;  // screen pixels at 96 per inch
    // Without an explicit width the pen's pixels are converted to points: 3 * 72 / 96 = 2.25. In
    // the loop above the 2.5 passed in is written unchanged.
    EXPECT_EQ(LinesOf([&] { FCanvas.SelectPen(pen); }), (Lines{"0.0 0.0 0.0 RG", "2.25 w", "[] 0 d"}));
    TBrush brush;
    brush.Color = 0xFF0080;  // RGB(128, 0, 255)
    EXPECT_EQ(LinesOf([&] { FCanvas.SelectBrush(brush); }), Lines{"0.502 0.0 1.0 rg"});
}

// Each byte is divided by 255: in 0x010203 red is 3, which gives 0.012. Values with the top bit
// set are looked up as system colours, and 0x1FFFFFFF lacks that bit, so its three low bytes are
// read as white.
TEST(CanvasColour, ComponentsRoundedToThreeDecimalsAndSystemColoursResolved) {
    struct {
        TColor colour;
        const char* text;
    } cases[] = {
        {kBlack, "0.0 0.0 0.0"},
        {kWhite, "1.0 1.0 1.0"},
        {0xFF0080, "0.502 0.0 1.0"},
        {0x010203, "0.012 0.008 0.004"},
        {static_cast<TColor>(0x80000005), "1.0 1.0 1.0"},      // window background
        {static_cast<TColor>(0x80000008), "0.0 0.0 0.0"},      // window text
        {static_cast<TColor>(0x8000000D), "0.0 0.471 0.843"},  // highlight
        {static_cast<TColor>(0x8000000F), "0.941 0.941 0.941"},  // button face
        {0x1FFFFFFF, "1.0 1.0 1.0"},                             // "no colour": its low bytes
    };
    for (const auto& c : cases) EXPECT_EQ(TPDFUtils::ConvertRGB(c.colour), c.text) << std::hex << c.colour;
}

TEST_F(CanvasTest, CoordinateSpaceAndWorldTransforms) {
    // The origin moves to the lower edge of the space: 842 - 20 - 30 = 792.
    EXPECT_EQ(LinesOf([&] { FCanvas.SelectCoordintateSpace(10, 20, 30); }), Lines{"1 0 0 1 10.0 792.0 cm"});

    EXPECT_EQ(LinesOf([&] { FCanvas.UpdateInitialTransform(1, 1, 0, 0); }),
              (Lines{"%<- UpdateInitialTransform ->", "%<- PageHeightPos: 2", "%<- PageHeight: 842"}));
    EXPECT_EQ(FCanvas.InitialTransform().PageHeight, 842.0);
    EXPECT_EQ(FCanvas.InitialTransform().PageHeightPos, 2);

    // The y offset is negated because PDF's axis points up. The height in the new unit is 842 / 4
    // = 210.5, pushed as entry 3 of the stack.
    EXPECT_EQ(LinesOf([&] { FCanvas.SelectWorldTransform(2, 4, 10, 20); }),
              (Lines{"1 0 0 1 10.0 -20.0 cm", "2.0 0 0 4.0 0 0 cm"}));
    EXPECT_TRUE(FCanvas.TransformModified());
    EXPECT_DOUBLE_EQ(FCanvas.GetPageHeight(), 210.5);
    EXPECT_EQ(FCanvas.ModifiedTransform(), (TTransformInfo{2, 4, 10, 20, 0, 3, 210.5}));

    // The second transform first undoes the first: scale back, translate back.
    EXPECT_EQ(LinesOf([&] { FCanvas.SelectWorldTransform(1, 1, 5, 0); }),
              (Lines{"0.5 0 0 0.25 0 0 cm", "1 0 0 1 -10.0 20.0 cm", "1 0 0 1 5.0 0.0 cm", "1.0 0 0 1.0 0 0 cm"}));
    EXPECT_DOUBLE_EQ(FCanvas.GetPageHeight(), 842.0);

    // Restoring below the state the transform was set in forgets it.
    FCanvas.Clear();
    FCanvas.SetPageHeight(842);
    FCanvas.SaveGraphicsState();
    // Set one save deep. The inner save and restore come back to the same depth and keep it; the
    // next restore goes below. Its Q has already undone the matrix, so remembering the transform
    // would make a later one undo it twice.
    FCanvas.SelectWorldTransform(2, 2, 0, 0);
    FCanvas.SaveGraphicsState();
    FCanvas.RestoreGraphicsState();
    EXPECT_TRUE(FCanvas.TransformModified());
    FCanvas.RestoreGraphicsState();
    EXPECT_FALSE(FCanvas.TransformModified());
    FCanvas.Clear();
    EXPECT_FALSE(FCanvas.TransformModified());
}

TEST_F(CanvasTest, LinesAreCodePageBytesWithCrLf) {
    TCodePage codePage(1252);
    FCanvas.Comment("Olá €");
    // The text arrives as UTF-8 and leaves as single bytes: in code page 1252 á is E1 and € is 80.
    EXPECT_EQ(FStream.Data(), "%Ol\xE1 \x80\r\n");
    FStream.Clear();
    // WriteMem adds no line end, so the next WriteLine continues the same line.
    FCanvas.WriteMem("a");
    FCanvas.WriteLine("b");
    EXPECT_EQ(FStream.Data(), "ab\r\n");
}

TEST(CanvasSymbolText, LowBytesOfPrivateUseCharacters) {
    TCodePage codePage(1252);
    EXPECT_EQ(TPDFCanvas::ConvertUnicodeSymbolsToAnsi("\xEF\x81\xAC"), "\x6C");  // U+F06C
    EXPECT_EQ(TPDFCanvas::ConvertUnicodeSymbolsToAnsi("é?"), "\xE9?");
    // Elsewhere the code page's bytes stay; only characters it lacks become their low byte.
    TCodePage easternEurope(1250);
    // ř is U+0159, whose low byte would be 59. F8 is its byte in code page 1250, which shows that
    // the low byte is used only where the page has no character.
    EXPECT_EQ(TPDFCanvas::ConvertUnicodeSymbolsToAnsi("\xEF\x81\xAC" "\xC5\x99?"), "\x6C\xF8?");  // U+F06C, ř, ?
}

TEST_F(CanvasTest, CommaDecimalLocaleNeverReachesTheContent) {
    testing_support::TCommaLocale locale;
    // Without a locale that is really in force, the search for commas below would prove nothing.
    ASSERT_TRUE(locale.Active()) << locale.Error();
    FCanvas.UpdateInitialTransform(1, 1, 0, 0);
    FCanvas.Rectangle(10.25, 20.5, 1.0 / 3.0, 2.75);
    FCanvas.SelectScaling(0.5, 1.5);
    FCanvas.SelectWorldTransform(1.25, 0.75, 3.5, 4.5);
    TPen pen;
    FCanvas.SelectPen(pen, 0.3);
    FCanvas.Ellipse(1.5, 2.5, 3.5, 4.5);
    FCanvas.AngleArc(50.5, 60.5, 10.25, 12.5, 100.25);
    // A height with a fraction is pushed because 842 is written in that line without a decimal
    // separator and could not reveal a comma.
    FCanvas.SavePageHeight(841.5);
    FCanvas.UpdateInitialTransform(1, 1, 0, 0);
    const std::string& content = FStream.Data();
    // None of the operators written here uses a comma, so a single one anywhere must come from a
    // formatted number. The two checks after it make sure that fractions were in fact written.
    EXPECT_EQ(content.find(','), std::string::npos) << content;
    EXPECT_NE(content.find("%<- PageHeight: 841.5"), std::string::npos) << content;
    EXPECT_NE(content.find("0.333333 2.75 re"), std::string::npos) << content;
}

}  // namespace
