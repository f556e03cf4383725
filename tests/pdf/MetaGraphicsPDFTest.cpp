// The PDF receiver of the metafile replay, driven call by call as the reader
// drives it: the operator lines each call writes, the states it opens and
// closes, and what it does with calls that cannot be drawn as given.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "pdf/core/EPrintError.h"
#include "pdf/core/TPDFSettings.h"
#include "pdf/core/TPDFXref.h"
#include "pdf/graphics/MetaConstants.h"
#include "pdf/graphics/TMetaGraphicsPDF.h"
#include "pdf/text/TPDFCanvas.h"
#include "platform/Stream.h"
#include "platform/fonts/TMeasuringCanvas.h"
#include "support/PageHarness.h"

using namespace pdf;
using testing_support::ContentLines;

namespace {

using Lines = std::vector<std::string>;
using Points = std::vector<TMetaPoint>;

constexpr TColor kBlue = 0xFF0000;
constexpr TColor kYellow = 0x00FFFF;

// A receiver on a canvas prepared as the image renderer prepares it: a
// picture 200 points high, inside one saved state.
class MetaGraphicsPDF : public ::testing::Test {
protected:
    void SetUp() override {
        FSettings.SetEmbedFontOptions({});
        FCanvas.SetContentStream(&FStream);
        FCanvas.SetPDFSettings(&FSettings);
        FCanvas.SetPDFXRef(&FXref);
        FCanvas.SetGraphicsCanvas(&FMeasure);
        FCanvas.Clear();
        FCanvas.SetPageHeight(200);
        FCanvas.SaveGraphicsState();
        FMetaGraphics = std::make_unique<TMetaGraphicsPDF>(FCanvas);
        FStream.Clear();
    }
    TMetaGraphicsPDF& Meta() { return *FMetaGraphics; }
    // A new picture: the canvas back to its first state, a new receiver.
    TMetaGraphicsPDF& Fresh() {
        FCanvas.InitialGraphicsState();
        FCanvas.SetPageHeight(200);
        FCanvas.SaveGraphicsState();
        FMetaGraphics = std::make_unique<TMetaGraphicsPDF>(FCanvas);
        return Meta();
    }
    // The lines written by f, and only those.
    template <typename F>
    Lines LinesOf(F&& f) {
        FStream.Clear();
        f();
        return ContentLines(FStream.Data());
    }
    static TMetaFont Font(int height = -16, int size = 12) {
        TMetaFont font;
        font.Name = "Arial";
        font.Height = height;
        font.Size = size;
        return font;
    }
    static bool Has(const Lines& lines, const std::string& line) {
        for (const auto& l : lines)
            if (l == line) return true;
        return false;
    }
    static std::size_t CountSuffix(const Lines& lines, const std::string& suffix) {
        std::size_t n = 0;
        for (const auto& l : lines)
            if (l.size() >= suffix.size() && l.compare(l.size() - suffix.size(), suffix.size(), suffix) == 0) ++n;
        return n;
    }
    // The x and y of the first text matrix ("1 0 k 1 x y Tm").
    static std::pair<std::string, std::string> TextPosition(const Lines& lines) {
        for (const auto& l : lines)
            if (l.size() > 3 && l.compare(l.size() - 3, 3, " Tm") == 0) {
                std::vector<std::string> parts;
                std::size_t at = 0;
                while (at < l.size()) {
                    std::size_t end = l.find(' ', at);
                    if (end == std::string::npos) end = l.size();
                    parts.push_back(l.substr(at, end - at));
                    at = end + 1;
                }
                return {parts[4], parts[5]};
            }
        return {};
    }

    platform::TMemoryStream FStream;
    TPDFSettings FSettings;
    TPDFXref FXref;
    platform::TMeasuringCanvas FMeasure{96};
    TPDFCanvas FCanvas;
    std::unique_ptr<TMetaGraphicsPDF> FMetaGraphics;
};

const char* const kBlackPen[] = {"0.0 0.0 0.0 RG", "0.75 w", "[] 0 d"};

TEST_F(MetaGraphicsPDF, ALineOutsideAPathBracketIsMoveLineStrokeFromTheLastMoveTo) {
    EXPECT_EQ(LinesOf([&] { Meta().MoveTo(10, 20); }), Lines{}) << "a move alone writes nothing";
    EXPECT_EQ(LinesOf([&] { Meta().LineTo(30, 40); }),
              (Lines{kBlackPen[0], kBlackPen[1], kBlackPen[2], "7.5 185.0 m", "22.5 170.0 l", "S"}));
    // The next line starts where this one ended.
    EXPECT_EQ(LinesOf([&] { Meta().LineTo(30, 0); }).at(3), "22.5 170.0 m");
    // A clear pen draws nothing and leaves the position.
    Meta().GetPen().Style = psClear;
    EXPECT_EQ(LinesOf([&] { Meta().LineTo(0, 0); }), Lines{});
    EXPECT_EQ(Meta().MoveToCache(), (TMetaPoint{30, 0}));
}

TEST_F(MetaGraphicsPDF, APathBracketIsPaintedOnceWithTheObjectsAndTheFillRuleOfItsPainting) {
    auto bracket = [&] {
        Meta().BeginPath();
        Meta().Rectangle({0, 0, 40, 20});
        Meta().Ellipse({0, 0, 40, 20});
        Meta().EndPath();
    };
    // Nothing is written while the path is built: its colours come first.
    EXPECT_EQ(LinesOf(bracket), Lines{});
    Meta().GetBrush().Color = kBlue;
    const Lines filled = LinesOf([&] { Meta().FillPath(); });
    ASSERT_EQ(filled.size(), 9u);
    EXPECT_EQ(filled[0], "0.0 0.0 1.0 rg") << "the brush of the painting";
    // Only the first figure starts at the current position.
    EXPECT_EQ(filled[1], "0.0 200.0 m");
    EXPECT_EQ(filled[2], "0.0 185.0 30.0 15.0 re");
    EXPECT_EQ(filled[3], "15.0 200.0 m") << "the ellipse's own start";
    EXPECT_EQ(filled[8], "f*") << "alternate filling is even-odd";
    EXPECT_EQ(LinesOf([&] { Meta().FillPath(); }), Lines{}) << "painted once";
    Meta().SetPolyFillMode(kFillWinding);
    bracket();
    EXPECT_EQ(LinesOf([&] { Meta().FillPath(); }).back(), "f");
    bracket();
    const Lines both = LinesOf([&] { Meta().StrokeAndFillPath(); });
    EXPECT_EQ(Lines(both.begin(), both.begin() + 4), (Lines{kBlackPen[0], kBlackPen[1], kBlackPen[2], "0.0 0.0 1.0 rg"}));
    EXPECT_EQ(both.back(), "B");
    bracket();
    EXPECT_EQ(LinesOf([&] { Meta().StrokePath(); }).back(), "S");
    // Without a brush a fill paints nothing, and the path is gone.
    bracket();
    Meta().GetBrush().Style = bsClear;
    EXPECT_EQ(LinesOf([&] { Meta().FillPath(); }), Lines{});
    Meta().GetBrush().Style = bsSolid;
    EXPECT_EQ(LinesOf([&] { Meta().FillPath(); }), Lines{});
    // A line inside a bracket is path whatever the pen, and a bracket left
    // open ends with the replay, so the page's next commands paint.
    Meta().GetPen().Style = psClear;
    Meta().BeginPath();
    Meta().LineTo(10, 10);
    Meta().EndPath();
    EXPECT_EQ(LinesOf([&] { Meta().FillPath(); }).at(2), "7.5 192.5 l");
    Meta().BeginPath();
    FMetaGraphics.reset();
    EXPECT_FALSE(FCanvas.PathOpen());
    EXPECT_FALSE(FCanvas.HasPendingPath());
}

TEST_F(MetaGraphicsPDF, AClipPathIsAClipOfItsOwnWithThePathsFillRule) {
    Meta().BeginPath();
    Meta().Rectangle({0, 0, 40, 20});
    Meta().EndPath();
    EXPECT_EQ(LinesOf([&] { Meta().SelectClipPath(kRgnCopy); }),
              (Lines{"q", "0.0 200.0 m", "0.0 185.0 30.0 15.0 re", "W*", "n"}));
    EXPECT_EQ(Meta().ClipCount(), 1);
    // A copy replaces it; the winding fill rule clips non-zero.
    Meta().SetPolyFillMode(kFillWinding);
    Meta().BeginPath();
    Meta().Rectangle({0, 0, 20, 20});
    Meta().EndPath();
    EXPECT_EQ(LinesOf([&] { Meta().SelectClipPath(kRgnCopy); }),
              (Lines{"Q", "q", "0.0 200.0 m", "0.0 185.0 15.0 15.0 re", "W", "n"}));
    EXPECT_EQ(LinesOf([&] { Meta().SelectClipPath(kRgnAnd); }), Lines{}) << "no path pending";
}

TEST_F(MetaGraphicsPDF, PolygonWithAClearPenIsFilledInTheBrushColourAndNotStroked) {
    Meta().GetPen().Style = psClear;
    Meta().GetBrush().Color = kBlue;
    const Points triangle{{0, 0}, {40, 0}, {20, 40}};
    EXPECT_EQ(LinesOf([&] { Meta().Polygon(triangle); }),
              (Lines{"0.0 0.0 1.0 RG", "0.75 w", "[] 0 d", "0.0 0.0 1.0 rg", "0.0 200.0 m", "0.0 200.0 m",
                     "30.0 200.0 l", "15.0 170.0 l", "h", "f*"}));
    // Neither pen nor brush: nothing at all.
    Meta().GetBrush().Style = bsClear;
    EXPECT_EQ(LinesOf([&] { Meta().Polygon(triangle); }), Lines{});
    // An outline only: stroked, not filled.
    Meta().GetPen().Style = psSolid;
    EXPECT_EQ(LinesOf([&] { Meta().Polygon(triangle); }).back(), "S");
}

TEST_F(MetaGraphicsPDF, FiguresThatPaintNothingWriteNothingButStillMoveAndStillBuildPaths) {
    Meta().GetPen().Style = psClear;
    Meta().GetBrush().Style = bsClear;
    const Points points{{0, 0}, {40, 0}, {40, 40}, {0, 40}};
    const Lines out = LinesOf([&] {
        Meta().Rectangle({0, 0, 10, 10});
        Meta().RoundRect({0, 0, 10, 10}, {2, 2});
        Meta().Ellipse({0, 0, 10, 10});
        Meta().Polygon(points);
        Meta().Arc({0, 0, 40, 40}, {40, 20}, {0, 20});
        Meta().AngleArc({20, 20}, 10, 0, 90);
        Meta().PolyLine(points);
        Meta().PolyLineTo(points);
    });
    EXPECT_EQ(out, Lines{}) << "no path is left without its painting";
    EXPECT_EQ(Meta().MoveToCache(), (TMetaPoint{0, 40}));
    Meta().ArcTo({0, 0, 40, 40}, {40, 20}, {0, 20});
    EXPECT_EQ(Meta().MoveToCache(), (TMetaPoint{0, 20})) << "the arc's end, though not drawn";
    // In a bracket they are the path.
    Meta().BeginPath();
    Meta().Polygon(points);
    Meta().EndPath();
    Meta().GetBrush().Style = bsSolid;
    EXPECT_EQ(CountSuffix(LinesOf([&] { Meta().FillPath(); }), " l"), 3u);
}

TEST_F(MetaGraphicsPDF, PolyPolygonIsOneFigureOfSeveralSubPathsClosedOnce) {
    const Points points{{0, 0}, {8, 0}, {8, 8}, {20, 0}, {28, 0}, {28, 8}};
    const std::vector<std::int32_t> counts{3, 3};
    const Lines out = LinesOf([&] { Meta().PolyPolygon(points, counts); });
    EXPECT_EQ(CountSuffix(out, " m"), 3u);
    EXPECT_EQ(CountSuffix(out, " l"), 4u);
    EXPECT_EQ(CountSuffix(out, "h"), 1u);
    EXPECT_EQ(out.back(), "B*");
}

TEST_F(MetaGraphicsPDF, OpaqueTextPaintsItsBoxAndPutsPenAndBrushBack) {
    Meta().GetPen().Color = 0x00FF00;
    Meta().GetBrush().Color = kBlue;
    Meta().GetBrush().Style = bsClear;
    const TMetaPen pen = Meta().GetPen();
    const TMetaBrush brush = Meta().GetBrush();
    Meta().SetFont(Font());
    Meta().SetBkColor(kYellow);
    Meta().SetTextFlags(kEtoOpaque);
    const Lines out = LinesOf([&] { Meta().TextRect({10, 10, 110, 40}, 10, 10, u"Olá", {}); });
    ASSERT_GE(out.size(), 10u);
    EXPECT_EQ(out[0], "q");
    // The box: yellow, outlined in its own colour, filled and not stroked.
    EXPECT_EQ(Lines(out.begin() + 1, out.begin() + 8),
              (Lines{"1.0 1.0 0.0 RG", "0.75 w", "[] 0 d", "1.0 1.0 0.0 rg", "0.0 200.0 m",
                     "7.5 170.0 75.0 22.5 re", "f*"}));
    EXPECT_EQ(out[8], "0.0 0.0 0.0 rg") << "the text in the text colour";
    EXPECT_EQ(out.back(), "Q");
    EXPECT_EQ(Meta().GetPen(), pen);
    EXPECT_EQ(Meta().GetBrush(), brush);
    // Transparent text writes no box, nor does an empty box.
    Meta().SetTextFlags(0);
    EXPECT_EQ(CountSuffix(LinesOf([&] { Meta().TextRect({10, 10, 110, 40}, 10, 10, u"a", {}); }), " re"), 0u);
    Meta().SetTextFlags(kEtoOpaque);
    EXPECT_EQ(CountSuffix(LinesOf([&] { Meta().TextRect({0, 0, -1, -1}, 10, 10, u"a", {}); }), " re"), 0u);
}

TEST_F(MetaGraphicsPDF, TextIsPlacedByItsAlignment) {
    Meta().SetFont(Font());
    auto position = [&](std::uint32_t align) {
        Meta().SetTextAlignmentFlags(align);
        return TextPosition(LinesOf([&] { Meta().TextRect({}, 100, 100, u"Hello", {}); }));
    };
    // Liberation Sans at 16 pixels: "Hello" is 38 pixels wide and 17 high;
    // at 12 points the ascent is 14 pixels (10.5 points); y is the top of the text.
    EXPECT_EQ(position(kTaLeft | kTaTop), (std::pair<std::string, std::string>{"75.0", "114.5"}));
    // Right-aligned moves left by the measured width, centred by half of it.
    EXPECT_EQ(position(kTaRight | kTaTop).first, "46.5");
    EXPECT_EQ(position(kTaCenter | kTaTop).first, "60.75");
    // The baseline is y itself, also when the text is right-aligned too.
    EXPECT_EQ(position(kTaBaseline).second, "125.0");
    EXPECT_EQ(position(kTaRight | kTaBaseline), (std::pair<std::string, std::string>{"46.5", "125.0"}));
    // Bottom-aligned: the text's top is a height above y.
    EXPECT_EQ(position(kTaBottom).second, "127.25");
}

TEST_F(MetaGraphicsPDF, RotatedTextTurnsByTheEscapementInWholeDegrees) {
    Meta().SetFont(Font());
    Meta().SetFontAngle(450);
    EXPECT_EQ(Meta().GetFontAngle(), 450);
    const Lines at45 = LinesOf([&] { Meta().TextRect({}, 100, 100, u"Hello", {}); });
    EXPECT_TRUE(Has(at45, "0.71 0.71 -0.71 0.71 0 0 cm")) << "escapement 450 is 45 degrees";
    // At 90 degrees the text is anchored at (x + 1.5 h, y): h is 17 pixels,
    // so x + 25 pixels, less the ascent the canvas takes off (10.5 points).
    Meta().SetFontAngle(900);
    const Lines at90 = LinesOf([&] { Meta().TextRect({}, 100, 100, u"Hello", {}); });
    EXPECT_EQ(at90.at(1), "1 0 0 1 83.25 125.0 cm");
    EXPECT_EQ(at90.at(2), "0.0 1.0 -1.0 0.0 0 0 cm");
}

TEST_F(MetaGraphicsPDF, UnderlineIsALineInTheTextColourThatDoesNotMoveTheCurrentPosition) {
    TMetaFont font = Font();
    font.Style = TFontStyles{fsUnderline};
    Meta().SetFont(font);
    Meta().SetTextColor(kBlue);
    Meta().MoveTo(5, 5);
    const Lines out = LinesOf([&] { Meta().TextRect({}, 100, 100, u"Hello", {}); });
    // Width ceil(12 / 10) = 2 pixels, 1.5 points; at the bottom of the text
    // (its height and external leading, 18 pixels, down) and as wide as the text.
    EXPECT_TRUE(Has(out, "0.0 0.0 1.0 RG"));
    EXPECT_TRUE(Has(out, "1.5 w"));
    EXPECT_TRUE(Has(out, "75.0 111.5 m"));
    EXPECT_TRUE(Has(out, "103.5 111.5 l"));
    EXPECT_EQ(Meta().MoveToCache(), (TMetaPoint{5, 5}));
    EXPECT_EQ(Meta().GetPen().Width, 1) << "the underline pen is put back";
}

TEST_F(MetaGraphicsPDF, TheSecondWindowExtentReplacesTheScalingOfTheFirst) {
    Meta().SetMapMode(kMmAnisotropic);
    EXPECT_EQ(LinesOf([&] { Meta().SetWindowExt({100, 100}); }), Lines{}) << "no viewport extent yet";
    EXPECT_EQ(LinesOf([&] { Meta().SetViewportExt({50, 50}); }),
              (Lines{"q", "0.5 0 0 0.5 0 0 cm", "%<- UpdateInitialTransform ->", "%<- PageHeightPos: 5",
                     "%<- PageHeight: 400"}));
    EXPECT_EQ(Meta().CurrentScaleX(), 0.5f);
    EXPECT_EQ(LinesOf([&] { Meta().SetWindowExt({200, 100}); }),
              (Lines{"Q", "q", "0.25 0 0 0.5 0 0 cm", "%<- UpdateInitialTransform ->", "%<- PageHeightPos: 5",
                     "%<- PageHeight: 400"}));
    // The flip now uses 200 / 0.5: y 100 is 50 points from the picture's top.
    EXPECT_EQ(LinesOf([&] { Meta().MoveTo(0, 100); Meta().LineTo(0, 0); }).at(3), "0.0 325.0 m");
    // A window extent with no scaling state open restores nothing.
    TMetaGraphicsPDF& other = Fresh();
    other.SetMapMode(kMmAnisotropic);
    other.SetWindowExt({10, 10});
    EXPECT_EQ(LinesOf([&] { other.SetWindowExt({20, 20}); }), Lines{});
}

TEST_F(MetaGraphicsPDF, TheWindowOriginMovesTheDrawingOnceWhateverTheOrderOfTheRecords) {
    // Origin first, then the extents: logical (100, 100) is the picture's corner.
    Meta().SetMapMode(kMmAnisotropic);
    Meta().SetWindowOrg({100, 100});
    Meta().SetWindowExt({200, 200});
    Meta().SetViewportExt({100, 100});
    Meta().MoveTo(100, 100);
    const Lines a = LinesOf([&] { Meta().LineTo(300, 300); });
    // Extents first, then the origin.
    TMetaGraphicsPDF& other = Fresh();
    other.SetMapMode(kMmAnisotropic);
    other.SetWindowExt({200, 200});
    other.SetViewportExt({100, 100});
    other.SetWindowOrg({100, 100});
    other.MoveTo(100, 100);
    const Lines b = LinesOf([&] { other.LineTo(300, 300); });
    EXPECT_EQ(a, b);
    // Each origin record replaces the one before.
    other.SetWindowOrg({0, 0});
    EXPECT_EQ(LinesOf([&] { other.SetWindowOrg({100, 100}); }),
              (Lines{"Q", "q", "0.5 0 0 0.5 0 0 cm", "1 0 0 1 -75.0 75.0 cm", "%<- UpdateInitialTransform ->",
                     "%<- PageHeightPos: 5", "%<- PageHeight: 400"}));
}

TEST_F(MetaGraphicsPDF, SavedStatesComeBackAndAnUnmatchedRestoreWritesNothing) {
    EXPECT_EQ(LinesOf([&] { Meta().RestoreDC(-1); }), Lines{});
    const int before = FCanvas.GraphicsStateIndex();
    EXPECT_EQ(LinesOf([&] { Meta().SaveDC(); }), Lines{"q"});
    Meta().SetMapMode(kMmAnisotropic);
    Meta().SetWindowExt({2, 2});
    Meta().SetViewportExt({1, 1});
    Meta().IntersectClipRect({0, 0, 10, 10});
    // The restore closes the clip and the scaling opened since, and the
    // reference context is back to its saved map mode.
    EXPECT_EQ(LinesOf([&] { Meta().RestoreDC(-1); }), (Lines{"Q", "Q", "Q"}));
    EXPECT_EQ(FCanvas.GraphicsStateIndex(), before);
    EXPECT_EQ(Meta().GetMapMode(), kMmText);
    EXPECT_EQ(Meta().DCIndex(), 0);
    EXPECT_EQ(LinesOf([&] { Meta().RestoreDC(-1); }), Lines{});
    // Two levels back at once.
    Meta().SaveDC();
    Meta().SaveDC();
    EXPECT_EQ(LinesOf([&] { Meta().RestoreDC(-2); }), (Lines{"Q", "Q"}));
}

TEST_F(MetaGraphicsPDF, ClipsHaveStatesOfTheirOwnAndAResetClosesOnlyThem) {
    const int before = FCanvas.GraphicsStateIndex();
    EXPECT_EQ(LinesOf([&] { Meta().IntersectClipRect({0, 0, 40, 20}); }),
              (Lines{"q", "0.0 185.0 30.0 15.0 re", "W*", "n"}));
    Meta().SaveDC();
    Meta().IntersectClipRect({0, 0, 20, 20});
    // A reset inside the saved level leaves the clip of the level below.
    EXPECT_EQ(LinesOf([&] { Meta().ExtSelectClipRgn(nullptr, kRgnCopy); }), Lines{"Q"});
    Meta().RestoreDC(-1);
    EXPECT_TRUE(Meta().Clipped());
    // A region clip replaces the clip with its rectangles, device units.
    TMetaRegion region;
    region.Rects = {{0, 0, 10, 10}, {20, 0, 30, 10}};
    EXPECT_EQ(LinesOf([&] { Meta().ExtSelectClipRgn(&region, kRgnCopy); }),
              (Lines{"Q", "q", "0.0 192.5 7.5 7.5 re", "15.0 192.5 7.5 7.5 re", "W*", "n"}));
    EXPECT_EQ(Meta().ClipCount(), 1);
    EXPECT_EQ(LinesOf([&] { Meta().ExtSelectClipRgn(nullptr, kRgnCopy); }), Lines{"Q"});
    EXPECT_EQ(FCanvas.GraphicsStateIndex(), before);
    // Nothing to reset: nothing, and never a state the replay did not open.
    EXPECT_EQ(LinesOf([&] { Meta().ExtSelectClipRgn(nullptr, kRgnCopy); }), Lines{});
    EXPECT_EQ(FCanvas.GraphicsStateIndex(), before);
}

TEST_F(MetaGraphicsPDF, RegionRectanglesAreDeviceUnitsUnderAnyMapping) {
    Meta().SetMapMode(kMmAnisotropic);
    Meta().SetWindowExt({2, 2});
    Meta().SetViewportExt({1, 1});
    TMetaRegion region;
    region.Rects = {{0, 0, 10, 10}};
    // 10 device units are 20 logical units under a scale of one half.
    EXPECT_EQ(LinesOf([&] { Meta().ExtSelectClipRgn(&region, kRgnAnd); }),
              (Lines{"q", "0.0 385.0 15.0 15.0 re", "W", "n"}));
}

TEST_F(MetaGraphicsPDF, OffsetClipRegionIsNotImplemented) {
    try {
        Meta().OffsetClipRegion(1, 2);
        ADD_FAILURE() << "no error";
    } catch (const EPrintError& e) {
        EXPECT_STREQ(e.what(), "TMetaGraphicsPDF.OffsetClipRegion not implemented");
    }
}

TEST_F(MetaGraphicsPDF, TheViewScalesAndMovesThePicture) {
    EXPECT_EQ(LinesOf([&] { Meta().InitializeView({10, 20, 110, 120}, 0.5f, 0.5f); }),
              (Lines{"0.5 0 0 0.5 0 0 cm", "1 0 0 1 -7.5 15.0 cm", "%<- UpdateInitialTransform ->",
                     "%<- PageHeightPos: 4", "%<- PageHeight: 400"}));
    // Without CanvasInitOrigin the bounds do not move the picture.
    FSettings.SetCanvasInitOrigin(false);
    TMetaGraphicsPDF& other = Fresh();
    EXPECT_EQ(LinesOf([&] { other.InitializeView({10, 20, 110, 120}, 2, 2); }).at(1), "%<- UpdateInitialTransform ->");
    // A zero scale leaves the view unscaled.
    TMetaGraphicsPDF& zero = Fresh();
    EXPECT_EQ(LinesOf([&] { zero.InitializeView({0, 0, 10, 10}, 0, 0.5f); }).at(0), "%<- UpdateInitialTransform ->");
}

TEST_F(MetaGraphicsPDF, WorldTransformsScaleAndMoveAndReplaceEachOther) {
    EXPECT_EQ(LinesOf([&] { Meta().SetWorldTransform({2, 0, 0, 3, 10.7f, -4.2f}); }),
              (Lines{"q", "1 0 0 1 7.5 3.0 cm", "2.0 0 0 3.0 0 0 cm", "%<- UpdateInitialTransform ->",
                     "%<- PageHeightPos: 5", "%<- PageHeight: 66.6666666666667"}));
    EXPECT_EQ(Meta().Reference().GraphicsMode(), TMetaDeviceContext::kGmAdvanced);
    // Right multiply: current × (0.5, 0.5): the scales halve, the offsets too.
    EXPECT_EQ(LinesOf([&] { Meta().ModifyWorldTransform({0.5f, 0, 0, 0.5f, 0, 0}, kMwtRightMultiply); }).at(2),
              "1 0 0 1 3.75 1.5 cm");
    EXPECT_EQ(Meta().Reference().WorldTransform(), (TMetaXForm{1, 0, 0, 1.5f, 5.35f, -2.1f}));
    EXPECT_EQ(LinesOf([&] { Meta().ModifyWorldTransform({}, kMwtIdentity); }), Lines{"Q"});
    // Left multiply of a translation: the point moves before the scale.
    Meta().SetWorldTransform({2, 0, 0, 2, 0, 0});
    Meta().ModifyWorldTransform({1, 0, 0, 1, 10, 0}, kMwtLeftMultiply);
    EXPECT_EQ(Meta().Reference().WorldTransform(), (TMetaXForm{2, 0, 0, 2, 20, 0}));
}

TEST_F(MetaGraphicsPDF, TransformsThatCannotBeWrittenLeaveTheViewAsItWas) {
    // A singular transform is refused by the reference context, a quarter
    // turn (no scale left once the shear terms are dropped) by the receiver:
    // neither writes anything, least of all an infinite undo factor.
    EXPECT_EQ(LinesOf([&] { Meta().SetWorldTransform({0, 0, 0, 0, 5, 5}); }), Lines{});
    EXPECT_EQ(LinesOf([&] { Meta().SetWorldTransform({0, 1, -1, 0, 5, 5}); }), Lines{});
    EXPECT_EQ(Meta().Reference().WorldTransform(), TMetaXForm{});
    EXPECT_EQ(LinesOf([&] { Meta().SetWorldTransform({1e30f, 0, 0, 1, 0, 0}); }), Lines{});
    // Zero and tiny extents, a zero denominator, a scale to nothing.
    Meta().SetMapMode(kMmAnisotropic);
    const Lines refused = LinesOf([&] {
        Meta().SetWindowExt({0, 10});
        Meta().SetViewportExt({10, 0});
        Meta().SetWindowExt({2147483647, 10});
        Meta().SetViewportExt({1, 10});
        Meta().ScaleWindowExt(1, 0, 1, 1);
        Meta().ScaleWindowExt(0, 1, 1, 1);
    });
    EXPECT_EQ(refused, Lines{});
    // A scaling window extent record divides the scale.
    Meta().SetWindowExt({10, 10});
    Meta().SetViewportExt({10, 10});
    EXPECT_EQ(LinesOf([&] { Meta().ScaleWindowExt(2, 1, 4, 1); }).at(1), "0.5 0 0 0.25 0 0 cm");
}

TEST_F(MetaGraphicsPDF, HugeCoordinatesStayFiniteNumbers) {
    const std::int32_t big = 2147483647, small = -2147483647 - 1;
    const Lines out = LinesOf([&] {
        Meta().MoveTo(small, small);
        Meta().LineTo(big, big);
        Meta().Ellipse({small, small, big, big});
        Meta().Arc({small, small, big, big}, {big, 0}, {0, big});
        Meta().Chord({small, small, big, big}, {big, 0}, {0, big});
        Meta().AngleArc({big, big}, 4294967295u, 1e30f, -1e30f);
        Meta().RoundRect({big, big, small, small}, {big, big});
        Meta().FillRect({small, 0, big, 1});
        Meta().GradientFill({small, 0, big, 1}, 0, kWhite, kGradientFillRectH);
        // Alignment and underline arithmetic beyond 32 bits holds at the edge.
        TMetaFont font = Font();
        font.Style = TFontStyles{fsUnderline, fsStrikeOut};
        Meta().SetFont(font);
        Meta().SetTextAlignmentFlags(kTaRight | kTaBottom);
        Meta().TextRect({}, small + 13, small, u"Hello", {});
        Meta().SetFontAngle(900);
        Meta().TextRect({}, big, big, u"Hello", {});
        Meta().RestoreDC(small);
    });
    for (const auto& line : out) {
        EXPECT_EQ(line.find("nan"), std::string::npos) << line;
        EXPECT_EQ(line.find("inf"), std::string::npos) << line;
    }
    EXPECT_TRUE(Has(out, "1610612735.25 -1610612535.25 l"));
}

TEST_F(MetaGraphicsPDF, GradientsAreOneStripStretchedIntoTheBox) {
    const Lines out = LinesOf([&] { Meta().GradientFill({0, 0, 4000, 20}, 0, kWhite, kGradientFillRectH); });
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[1], "3000.0 0 0 15.0 0.0 185.0 cm");
    EXPECT_EQ(out[2].substr(0, 10), "/MetaImage");
    EXPECT_EQ(FXref.PDFImageManager().GetPDFImageCount(), 1);
    // A box without area paints nothing.
    EXPECT_EQ(LinesOf([&] { Meta().GradientFill({0, 0, 0, 20}, 0, kWhite, kGradientFillRectV); }), Lines{});
}

TEST_F(MetaGraphicsPDF, GlyphIndexTextKeepsTenAndThirteenAndIsNotTestedForRightToLeft) {
    FSettings.SetFontEncoding(feUnicode);
    Meta().SetFont(Font());
    Meta().SetTextFlags(kEtoGlyphIndex);
    // Glyphs 10 and 13 stand for no line break here; 0x05D0 would be Hebrew as a character.
    const std::u16string glyphs{u'\x0024', u'\x000A', u'\x000D', u'\x05D0'};
    const Lines out = LinesOf([&] { Meta().TextRect({}, 0, 0, glyphs, {}); });
    EXPECT_TRUE(Has(out, "<0024000A000D05D0> Tj"));
    EXPECT_FALSE(FCanvas.GlyphInput()) << "the glyph mode ends with the record";
    // The font records the glyphs, and for the ToUnicode map the characters they stand for.
    TPDFFont* font = FXref.PDFFontManager().GetFontForName("Arial");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GlyphList().Count(), 4);
    EXPECT_TRUE(font->CharList().Contains(u"A")) << "glyph 36 is A in Liberation Sans";
    // The literal form writes the characters of the glyphs.
    FSettings.SetFontEncoding(feAnsi);
    TMetaGraphicsPDF& ansi = Fresh();
    ansi.SetFont(Font());
    ansi.SetTextFlags(kEtoGlyphIndex);
    EXPECT_TRUE(Has(LinesOf([&] { ansi.TextRect({}, 0, 0, u"\x0024\x0025", {}); }), "(AB) Tj"));
}

}  // namespace
