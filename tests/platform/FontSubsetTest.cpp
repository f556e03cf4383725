/*
 * Cuts fonts down to a few glyphs with TFontSubsetter and checks the result against the full font.
 * The glyphs to keep come from a TMeasuringCanvas, the font bytes from its GetFontData, and the
 * package is read back with TSfntTables and once as a TFontFace. Text already encoded as glyph
 * indices stays valid only if those indices do not move, so the tests compare them before and
 * after. The last test covers input that has to be refused.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/Stream.h"
#include "platform/fonts/EFontError.h"
#include "platform/fonts/TFontFace.h"
#include "platform/fonts/TFontSubsetter.h"
#include "platform/fonts/TMeasuringCanvas.h"
#include "support/FontTables.h"
#include "support/TestSupport.h"

using namespace platform;
using testing_support::TSfntTables;

namespace {

TMeasuringCanvas CanvasFor(const char* name) {
    TMeasuringCanvas canvas;
    TFontRequest request;
    request.Name = name;
    canvas.SelectFont(request);
    return canvas;
}

}  // namespace

TEST(FontSubsetTest, SubsetKeepsGlyphIndicesAndIsMuchSmaller) {
    TMeasuringCanvas canvas = CanvasFor("Arial");
    std::string whole = canvas.GetFontData();
    std::vector<std::uint16_t> keep = canvas.GetGlyphIndices(u"AB", false);
    // The flag says that the list holds glyph indices; with false, as further down, it holds
    // character codes. The number after it picks the face in a collection.
    std::string subset = TFontSubsetter::CreateFontPackage(whole, keep, true, 0, "Arial");

    TSfntTables original(whole), package(subset);
    EXPECT_LT(subset.size() * 5, whole.size()) << subset.size() << " of " << whole.size();
    const std::uint16_t a = original.Glyph(U'A'), b = original.Glyph(U'B');
    // Every glyph up to the last one kept is still at its index.
    ASSERT_EQ(package.NumGlyphs(), std::max(a, b) + 1);
    // The neighbour just below the lower kept glyph. It must not be 0, since glyph 0 is kept
    // without being asked for.
    const std::uint16_t dropped = static_cast<std::uint16_t>(std::min(a, b) - 1);
    ASSERT_GT(dropped, 0);
    for (std::uint16_t glyph : {std::uint16_t(0), a, b}) {
        EXPECT_GT(package.GlyphLength(glyph), 0u) << glyph;
        EXPECT_EQ(package.Advance(glyph), original.Advance(glyph)) << glyph;
    }
    EXPECT_GT(original.GlyphLength(dropped), 0u);
    // A dropped glyph keeps its slot with an empty outline, which is how later indices stay in
    // place.
    EXPECT_EQ(package.GlyphLength(dropped), 0u);
    // A simple font still maps its characters to the kept glyphs.
    EXPECT_EQ(package.Glyph(U'A'), a);
    EXPECT_EQ(package.Glyph(U'B'), b);
    EXPECT_EQ(package.Glyph(U'C'), 0);
    EXPECT_EQ(package.Name(1), "Liberation Sans");
    // FreeType reads the package as a font.
    testing_support::TTempDir dir;
    WriteFileBytes(dir.File("subset.ttf"), subset);
    EXPECT_EQ(TFontFace(dir.File("subset.ttf"), 0, "Arial").GlyphOf(U'A'), a);

    // Kept by character codes instead of glyphs.
    std::vector<std::uint16_t> chars = {u'A', u'B'};
    TSfntTables byChars(TFontSubsetter::CreateFontPackage(whole, chars, false, 0, "Arial"));
    EXPECT_EQ(byChars.Glyph(U'B'), b);
    EXPECT_GT(byChars.GlyphLength(b), 0u);
}

TEST(FontSubsetTest, FaceOfACollectionBecomesAFontOfItsOwn) {
    TMeasuringCanvas canvas = CanvasFor("WenQuanYi Zen Hei Mono");
    std::string collection = canvas.GetFontData();
    // Missing glyphs are marked here, so a font without these characters stops the test instead of
    // subsetting glyph 0.
    std::vector<std::uint16_t> keep = canvas.GetGlyphIndices(u"\u4E2D\u6587", true);
    ASSERT_EQ(keep.size(), 2u);
    ASSERT_NE(keep[0], kMissingGlyph);
    std::string subset = TFontSubsetter::CreateFontPackage(collection, keep, true, 1, "WenQuanYi Zen Hei Mono");

    // The chosen face is written as a single font, so the package is read without a collection
    // index.
    EXPECT_NE(subset.substr(0, 4), "ttcf");
    EXPECT_LT(subset.size() * 20, collection.size()) << subset.size();
    TSfntTables package(subset);
    EXPECT_EQ(package.Name(1), "WenQuanYi Zen Hei Mono");
    EXPECT_GT(package.GlyphLength(keep[0]), 0u);
    EXPECT_EQ(package.Glyph(U'\u4E2D'), keep[0]);
}

TEST(FontSubsetTest, FailuresRaiseWithCodeAndFontName) {
    std::string collection = CanvasFor("WenQuanYi Zen Hei").GetFontData();
    std::vector<std::uint16_t> keep = {1, 2};
    const std::pair<std::string, int> cases[] = {
        {std::string("not a font at all"), EFontSubsetError::ecInvalidFontData},
        {std::string(), EFontSubsetError::ecInvalidFontData},
    };
    for (const auto& [data, code] : cases) {
        try {
            TFontSubsetter::CreateFontPackage(data, keep, true, 0, "My Font");
            ADD_FAILURE() << "no error";
        } catch (const EFontSubsetError& e) {
            EXPECT_EQ(e.Code(), code);
            EXPECT_EQ(e.FontName(), "My Font");
            EXPECT_NE(std::string(e.what()).find("My Font"), std::string::npos);
        }
    }
    try {
        // The collection has three faces, numbered 0 to 2, so 3 is the first index out of range.
        TFontSubsetter::CreateFontPackage(collection, keep, true, 3, "WenQuanYi Zen Hei");
        ADD_FAILURE() << "no error";
    } catch (const EFontSubsetError& e) {
        EXPECT_EQ(e.Code(), EFontSubsetError::ecInvalidCollectionIndex);
    }
}
