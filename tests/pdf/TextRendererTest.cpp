#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "pdf/core/TDrawText.h"
#include "platform/fonts/TMeasuringCanvas.h"
#include "support/PageHarness.h"
#include "support/TestSupport.h"

using namespace pdf;
using testing_support::ContentLines;
using testing_support::TPageHarness;

namespace {

using Lines = std::vector<std::string>;
constexpr double kPage = 842.0;

// Text(): left 10000 microns is 28.346472 points, the top 813.653528 points up the page,
// the box 283.46472 by 28.346472 points.
constexpr double kLeft = 28.346472;

bool Has(const Lines& lines, const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
std::size_t CountEnding(const Lines& lines, const std::string& suffix) {
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.size() >= suffix.size() && l.compare(l.size() - suffix.size(), suffix.size(), suffix) == 0;
    }));
}
// x and y of every text matrix, in order.
std::vector<std::pair<double, double>> Positions(const Lines& lines) {
    std::vector<std::pair<double, double>> out;
    for (const auto& l : lines) {
        double a, b, c, d, x, y;
        if (l.size() > 3 && l.compare(l.size() - 3, 3, " Tm") == 0 &&
            std::sscanf(l.c_str(), "%lf %lf %lf %lf %lf %lf", &a, &b, &c, &d, &x, &y) == 6)
            out.emplace_back(x, y);
    }
    return out;
}

class TextRenderer : public ::testing::Test {
protected:
    TextRenderer() : FHarness(kPage) {
        FHarness.SetGraphicsCanvas(&FMeasure);
        FHarness.Settings().SetEmbedFontOptions({});
    }
    static TDrawText Text(const std::string& text) {
        TDrawText t;
        t.Left = 10000;
        t.Top = 10000;
        t.Width = 100000;
        t.Height = 10000;
        t.Text = text;
        t.Font.Name = "Arial";
        t.Font.Size = 10;
        t.Transparent = true;
        return t;
    }
    Lines Render(TDrawText& t) { return ContentLines(FHarness.Render(t)); }
    // Width in points on the measuring canvas at 600 pixels per inch, as the renderers measure it.
    double Width(const std::string& text, int size = 10) {
        platform::TMeasuringCanvas c(600);
        platform::TFontRequest request;
        request.Name = "Arial";
        request.Size = size;
        c.SelectFont(request);
        return c.TextWidth(std::string_view(text)) * 72.0 / 600.0;
    }

    // Ascent and descent in points of Arial 10 at the renderers' resolution.
    static double Ascent() { return Metrics().tmAscent * 72.0 / 600.0; }
    static double Descent() { return Metrics().tmDescent * 72.0 / 600.0; }
    static platform::TTextMetric Metrics() {
        platform::TMeasuringCanvas c(600);
        platform::TFontRequest request;
        request.Name = "Arial";
        request.Size = 10;
        c.SelectFont(request);
        return c.GetTextMetrics();
    }

    platform::TMeasuringCanvas FMeasure{96};
    TPageHarness FHarness;
};

TEST_F(TextRenderer, ASingleLineSitsOneAscentBelowTheTopOfItsBoxInsideOneClippedState) {
    TDrawText t = Text("Total");
    const Lines out = Render(t);
    EXPECT_EQ(out, (Lines{"q", "28.346472 785.307056 283.46472 28.346472 re", "W", "n", "0.0 0.0 0.0 rg", "BT",
                          "/Arial 10 Tf", "1 0 0.0 1 28.346472 804.65 Tm", "(Total) Tj", "ET", "Q"}));
    // The measuring canvas is back at its own resolution.
    EXPECT_EQ(FMeasure.PixelsPerInch(), 96);
}

TEST_F(TextRenderer, ACentredLineHasAsMuchRoomAboveItsAscentAsBelowItsDescent) {
    for (std::int32_t height : {10000, 6000, 25000}) {
        TDrawText t = Text("Total");
        t.Height = height;
        t.VerticalAlignment = avCenter;
        const auto pos = Positions(Render(t));
        ASSERT_EQ(pos.size(), 1u);
        const double bottom = kPage - (10000 + height) * 72 * 0.0000393701;
        const double above = 813.653528 - (pos[0].second + Ascent()), below = pos[0].second - Descent() - bottom;
        EXPECT_NEAR(above, below, 0.011) << height;
    }
}

TEST_F(TextRenderer, BoxClipAndAlignmentFollowTheCommand) {
    TDrawText boxed = Text("x");
    boxed.Transparent = false;
    boxed.Color = 0x00FFFF;  // yellow
    Lines out = Render(boxed);
    EXPECT_EQ(std::vector<std::string>(out.begin() + 1, out.begin() + 4),
              (Lines{"1.0 1.0 0.0 rg", "28.0 786.0 283.0 28.0 re", "f"}));

    for (bool memo : {false, true}) {
        TDrawText t = Text("x");
        (memo ? t.IsMemo : t.AutoSize) = true;
        EXPECT_FALSE(Has(Render(t), "W")) << (memo ? "memo" : "auto size");
    }

    TDrawText right = Text("Total");
    right.Alignment = taRightJustify;
    const auto pos = Positions(Render(right));
    ASSERT_EQ(pos.size(), 1u);
    // Ends at the right edge minus the 0.01-inch buffer (6 pixels at 600 per inch).
    EXPECT_NEAR(pos[0].first + Width("Total"), 311.811192 - 0.72, 1e-6);

    TDrawText empty = Text("");
    empty.Transparent = false;
    EXPECT_EQ(Render(empty).size(), 5u);  // q, rg, re, f, Q
}

TEST_F(TextRenderer, UnderlineIsAOnePointLineTwoPointsBelowTheBaseline) {
    TDrawText t = Text("Total");
    t.Font.Style = {fsUnderline};
    const Lines out = Render(t);
    const auto it = std::find(out.begin(), out.end(), "ET");
    ASSERT_NE(it, out.end());
    const Lines tail(it + 1, out.end());
    // "Total" is 184 pixels wide at 600 per inch (22.08 points), and the line runs 0.72 points on.
    EXPECT_EQ(tail, (Lines{"0.0 0.0 0.0 RG", "1.0 w", "[] 0 d", "28.346472 802.65 m", "51.146472 802.65 l", "S", "Q"}));
}

TEST_F(TextRenderer, ARotatedLineWritesTranslationAndMatrixBeforeItsTextObject) {
    TDrawText t = Text("Up");
    t.Angle = 90;
    t.Height = 50000;
    const Lines out = Render(t);
    const auto bt = std::find(out.begin(), out.end(), "BT");
    ASSERT_NE(bt, out.end());
    EXPECT_EQ(*(bt - 2), "0.0 1.0 -1.0 0.0 0 0 cm");
    EXPECT_EQ((bt - 3)->substr(0, 8), "1 0 0 1 ");
    EXPECT_EQ(out.front(), "q");
    EXPECT_EQ(out.back(), "Q");
    EXPECT_TRUE(Has(out, "1 0 0.0 1 0.0 0.0 Tm"));
    // Left-justified upward text starts at the bottom of the box: the
    // baseline origin lies one ascent (9 points) right of the left edge.
    double a, b, c, d, x, y;
    ASSERT_EQ(std::sscanf((bt - 3)->c_str(), "%lf %lf %lf %lf %lf %lf", &a, &b, &c, &d, &x, &y), 6);
    EXPECT_NEAR(x, 28.35 + 9.0, 0.01);
    EXPECT_NEAR(y, 671.921168, 0.02);  // the box's bottom, 60000 microns down
}

TEST_F(TextRenderer, WrappedLinesAlignVerticallyAndJustify) {
    TDrawText t = Text("");
    t.WrappedText = {"one", "two", "three"};
    t.VerticalAlignment = avTop;
    Lines out = Render(t);
    ASSERT_EQ(CountEnding(out, " TL"), 1u);
    const double L = std::stod(*std::find_if(out.begin(), out.end(), [](const std::string& l) {
        return l.size() > 3 && l.compare(l.size() - 3, 3, " TL") == 0;
    }));
    EXPECT_EQ(CountEnding(out, " Tj T*"), 3u);

    // Centred, in a box exactly three lines high and in a taller one: the
    // block from the first line's ascent to the last line's descent leaves
    // as much room above as below it.
    t.VerticalAlignment = avCenter;
    for (double lines : {3.0, 7.5}) {
        t.Height = static_cast<std::int32_t>(std::lround(lines * L / 72.0 / 0.0000393701));
        const double bottom = kPage - (10000 + t.Height) * 72 * 0.0000393701;
        const auto centred = Positions(Render(t));
        ASSERT_EQ(centred.size(), 1u);
        const double above = 813.653528 - (centred[0].second + Ascent());
        const double below = (centred[0].second - 2 * L - Descent()) - bottom;
        EXPECT_NEAR(above, below, 0.02) << lines << " lines high";
        EXPECT_GT(above, 0.0);
    }

    TDrawText j = Text("");
    j.Width = 40000;
    j.TextAlignment = taFullJustified;
    j.WrappedText = {"alpha beta gamma delta", "epsilon zeta eta theta", "iota kappa"};
    EXPECT_EQ(Positions(Render(j)).size(), 4u + 4u + 1u);
    j.ForceJustifyLastLine = true;
    const auto forced = Positions(Render(j));
    ASSERT_EQ(forced.size(), 4u + 4u + 2u);
    // A short line keeps a gap of one "#" between its words.
    EXPECT_NEAR(forced.back().first, forced[8].first + Width("iota") + Width("#"), 1e-6);
    // A full line is spread to the right edge.
    EXPECT_NEAR(forced[3].first + Width("delta"), 141.73236, 1.05);  // 50000 microns from the page's edge

    TDrawText one = Text("");
    one.TextAlignment = taFullJustified;
    one.WrappedText = {"alone", "word"};
    const auto pos = Positions(Render(one));
    ASSERT_EQ(pos.size(), 2u);
    EXPECT_DOUBLE_EQ(pos[0].first, kLeft);
}

// The last bottom-aligned wrapped line stands where a bottom-aligned single
// line does: its descenders inside the box, not cut off by the clip.
TEST_F(TextRenderer, BottomAlignedWrappedLinesEndOnTheSingleLineBaseline) {
    TDrawText single = Text("two");
    single.Height = 30000;
    single.VerticalAlignment = avBottom;
    const auto one = Positions(Render(single));
    ASSERT_EQ(one.size(), 1u);

    for (TTextAlignment alignment : {taLeftJustified, taRightJustified}) {
        TDrawText t = single;
        t.Text.clear();
        t.WrappedText = {"one", "two"};
        t.TextAlignment = alignment;
        const Lines out = Render(t);
        const auto pos = Positions(out);
        ASSERT_FALSE(pos.empty());
        // Last baseline: the first minus one line height (left: TL/T*; right: its own Tm).
        const double last = alignment == taRightJustified ? pos.back().second : pos[0].second - [&] {
            for (const auto& l : out)
                if (l.size() > 3 && l.compare(l.size() - 3, 3, " TL") == 0) return std::stod(l);
            return 0.0;
        }();
        EXPECT_NEAR(last, one[0].second, 0.011) << alignment;
    }
}

TEST_F(TextRenderer, ATabStopPlacesTheNextSection) {
    TDrawText t = Text("");
    t.WrappedText = {"a\tb"};
    t.TabStopPositions = {"50000"};
    const auto pos = Positions(Render(t));
    ASSERT_EQ(pos.size(), 2u);
    // The stop at 50000 microns is 141.7324 points, rounded to four decimals, right of the left edge.
    EXPECT_DOUBLE_EQ(pos[1].first, 170.078872);
}

TEST_F(TextRenderer, CentredAndRightLinesEachGetTheirOwnPosition) {
    TDrawText t = Text("");
    t.WrappedText = {"short", "a longer line"};
    for (TTextAlignment a : {taCentered, taRightJustified}) {
        t.TextAlignment = a;
        const auto pos = Positions(Render(t));
        ASSERT_EQ(pos.size(), 2u);
        const double end = a == taCentered ? 170.078832 : 311.811192;  // the box's middle, its right edge
        const double k = a == taCentered ? 0.5 : 1.0;
        EXPECT_NEAR(pos[0].first + k * Width("short"), end, 1e-6);
        EXPECT_NEAR(pos[1].first + k * Width("a longer line"), end, 1e-6);
        EXPECT_GT(pos[0].second, pos[1].second);
    }
}

}  // namespace

namespace {

// y of every "m" line, in order.
std::vector<double> MoveToYs(const Lines& lines) {
    std::vector<double> out;
    for (const auto& l : lines) {
        double x, y;
        if (l.size() > 2 && l.compare(l.size() - 2, 2, " m") == 0 && std::sscanf(l.c_str(), "%lf %lf", &x, &y) == 2)
            out.push_back(y);
    }
    return out;
}

TEST_F(TextRenderer, UnderlineOfWrappedLinesFollowsTheBaselineMovedByATopBorder) {
    // A lone justified line is drawn as left-aligned text, which a top border moves down.
    for (TTextAlignment a : {taLeftJustified, taFullJustified}) {
        TDrawText t = Text("");
        t.WrappedText = {"single"};
        t.TextAlignment = a;
        t.Font.Style = {fsUnderline};
        t.Border.Visible = true;
        t.Border.BorderPositions = {bpTop};
        t.Border.Weight = 3;
        const Lines out = Render(t);
        const auto pos = Positions(out);
        const auto ys = MoveToYs(out);
        ASSERT_EQ(pos.size(), 1u);
        ASSERT_GE(ys.size(), 1u);
        EXPECT_NEAR(ys[0], pos[0].second - 2, 1e-6) << "alignment " << a;
    }
}

TEST_F(TextRenderer, AJustifiedLineOfOneWordIsWrittenWhole) {
    TDrawText t = Text("");
    t.WrappedText = {"  indented"};
    t.TextAlignment = taFullJustified;
    t.ForceJustifyLastLine = true;
    EXPECT_TRUE(Has(Render(t), "(  indented) Tj"));
}

}  // namespace
