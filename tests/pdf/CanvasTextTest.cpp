#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf/core/TPDFSettings.h"
#include "pdf/core/TPDFXref.h"
#include "pdf/text/TPDFCanvas.h"
#include "platform/Stream.h"
#include "platform/fonts/TMeasuringCanvas.h"
#include "support/PageHarness.h"

using namespace pdf;
using testing_support::ContentLines;

namespace {

using Lines = std::vector<std::string>;

// A canvas wired as a renderer wires it, on an 842-point page.
class CanvasText : public ::testing::Test {
protected:
    void SetUp() override {
        FSettings.SetEmbedFontOptions({});
        FCanvas.SetContentStream(&FStream);
        FCanvas.SetPDFSettings(&FSettings);
        FCanvas.SetPDFXRef(&FXref);
        FCanvas.SetGraphicsCanvas(&FMeasure);
        FCanvas.Clear();
        FCanvas.SetPageHeight(842);
    }
    Lines Out() { return ContentLines(FStream.Data()); }
    static TFont Font(const std::string& name, int size = 10, TFontStyles style = {}) {
        TFont f;
        f.Name = name;
        f.Size = size;
        f.Style = style;
        return f;
    }
    std::size_t Count(const std::string& suffix) {
        std::size_t n = 0;
        for (const auto& l : Out())
            if (l.size() >= suffix.size() && l.compare(l.size() - suffix.size(), suffix.size(), suffix) == 0) ++n;
        return n;
    }

    platform::TMemoryStream FStream;
    TPDFSettings FSettings;
    TPDFXref FXref;
    platform::TMeasuringCanvas FMeasure{96};
    TPDFCanvas FCanvas;
};

TEST_F(CanvasText, DrawTextWritesOneCompleteTextObjectWithEscapedString) {
    TFont font = Font("Arial");
    font.Color = 0xFF8000;  // RGB(0, 128, 255)
    FCanvas.SelectFont(font);
    FCanvas.DrawText(10, 20, "a(b)\\c");
    EXPECT_EQ(Out(), (Lines{"0.0 0.502 1.0 rg", "BT", "/Arial 10 Tf", "1 0 0.0 1 10.0 20.0 Tm", "(a\\(b\\)\\\\c) Tj", "ET"}));
    ASSERT_NE(FXref.PDFFontManager().FontExists("Arial"), false);
}

TEST_F(CanvasText, CarriageReturnsAndLineFeedsAreLeftOutAndMemoLinesAdvance) {
    FCanvas.SelectFont(Font("Arial"));
    FCanvas.WriteFont(FCanvas.CurrentFont(), "x");
    FCanvas.WriteText("one\r\ntwo", true);
    FCanvas.EndText();
    EXPECT_EQ(Out().at(3), "(onetwo) Tj T*");
}

TEST_F(CanvasText, OneFontObjectServesTwoSizes) {
    FCanvas.SelectFont(Font("Arial", 10));
    FCanvas.DrawText(0, 0, "a");
    FCanvas.SelectFont(Font("Arial", 24));
    FCanvas.DrawText(0, 0, "b");
    EXPECT_EQ(Count(" Tf"), 2u);
    EXPECT_EQ(Out().at(8), "/Arial 24 Tf");
    EXPECT_EQ(FXref.PDFFontManager().GetPDFFontCount(), 1);
}

// Families with a regular face only: embedded, their bold and italic are
// simulated (Zen Hei is of medium weight, which counts as bold).
TEST_F(CanvasText, SimulatedItalicSkewsAndSimulatedBoldStrokesTheTextOnce) {
    FSettings.SetEmbedFontOptions({efAllFonts});
    FCanvas.SelectFont(Font("WenQuanYi Zen Hei", 20, {fsItalic}));
    FCanvas.DrawText(100, 200, "x");
    EXPECT_EQ(Out().at(3), "1 0 0.325 1 100.0 200.0 Tm");
    FStream.Clear();

    // The text once, filled and stroked as wide as the point size / 50, in
    // the font's colour; the text object ends with filling again.
    TFont bold = Font("DejaVu Math TeX Gyre", 20, {fsBold});
    bold.Color = 0x0000FF;  // red
    FCanvas.SelectFont(bold);
    FCanvas.DrawText(100, 200, "x");
    const Lines all = Out();
    const Lines text(all.begin() + 3, all.end());
    EXPECT_EQ(text, (Lines{"1 0 0.0 1 100.0 200.0 Tm", "1.0 0.0 0.0 RG", "1 j", "2 Tr", "0.4 w", "(x) Tj", "0 Tr",
                           "0 j", "ET"}));
    FStream.Clear();

    // Memo lines are stroked only with an extra width, which adds to a
    // single line's; both go back to filling when the text object ends.
    FCanvas.WriteFont(FCanvas.CurrentFont(), "x");
    FCanvas.TextPos(1, 2);
    FCanvas.WriteText("x", true);
    FCanvas.SetExtraBoldWidth(0.5);
    FCanvas.WriteText("y", true);
    FCanvas.WriteText("z");
    FCanvas.SetExtraBoldWidth(0);
    FCanvas.EndText();
    const Lines allMemo = Out();
    const Lines memo(allMemo.begin() + 4, allMemo.end());
    EXPECT_EQ(memo, (Lines{"(x) Tj T*", "1.0 0.0 0.0 RG", "1 j", "2 Tr", "0.5 w", "(y) Tj T*", "0.9 w", "(z) Tj",
                           "0 Tr", "0 j", "ET"}));
    EXPECT_EQ(Count(" Tj") + Count(" Tj T*"), 3u);
}

TEST_F(CanvasText, TheItalicFaceOfAnEmbeddedFamilyIsNotSkewed) {
    FSettings.SetEmbedFontOptions({efAllFonts});
    FCanvas.SelectFont(Font("DejaVu Sans", 12, {fsItalic}));
    FCanvas.DrawText(10, 10, "x");
    EXPECT_EQ(Out().at(3), "1 0 0.0 1 10.0 10.0 Tm");
}

TEST_F(CanvasText, TextOutPutsTheTopOrTheBaselineAtY) {
    FCanvas.SelectFont(Font("Arial", 10));
    FCanvas.TextOut(10, 100, "a", TPDFCanvas::kTextAlignBaseline);
    EXPECT_EQ(Out().at(3), "1 0 0.0 1 10.0 742.0 Tm");
    FStream.Clear();
    FCanvas.TextOut(10, 100, "a", 0);
    // Liberation Sans at 10 points, 96 pixels per inch: an ascent of 12 pixels (9 points).
    EXPECT_EQ(Out().at(3), "1 0 0.0 1 10.0 733.0 Tm");
}

TEST_F(CanvasText, SelectRotationWritesTheTranslationAndTheQuarterTurnMatrices) {
    FCanvas.SelectFont(Font("Arial", 10));
    FCanvas.SelectRotation(90, 100, 200);
    // At 90 degrees the origin moves left by the ascent (9 points).
    EXPECT_EQ(Out(), (Lines{"1 0 0 1 91.0 642.0 cm", "0.0 1.0 -1.0 0.0 0 0 cm"}));
    FStream.Clear();
    FCanvas.SelectRotation(180, 100, 200);
    EXPECT_EQ(Out(), (Lines{"1 0 0 1 100.0 633.0 cm", "-1.0 0.0 0.0 -1.0 0 0 cm"}));
}

TEST_F(CanvasText, JustifyTextPlacesEachCharacterAtItsAdvance) {
    FCanvas.SelectFont(Font("Arial", 10));
    FCanvas.TextOut(10, 100, "ab", std::vector<int>{20, 20}, TPDFCanvas::kTextAlignBaseline);
    const Lines out = Out();
    ASSERT_EQ(out.size(), 4u + 2 * 4u);
    EXPECT_EQ(out[2], "/Arial 10 Tf");
    EXPECT_EQ(out[3], "ET");
    EXPECT_EQ(out[5], "1 0 0.0 1 10.0 742.0 Tm");
    EXPECT_EQ(out[6], "(a) Tj");
    // 20 screen pixels are 15 points.
    EXPECT_EQ(out[9], "1 0 0.0 1 25.0 742.0 Tm");
    EXPECT_EQ(out[10], "(b) Tj");
}

TEST_F(CanvasText, CharactersAreRecordedForTheCurrentFont) {
    FCanvas.SelectFont(Font("Arial"));
    FCanvas.DrawText(0, 0, "abca");
    TPDFFont* font = FXref.PDFFontManager().GetFontForName("Arial");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->CharList().Count(), 3);
}

}  // namespace
