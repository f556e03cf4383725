/*
 * Checks how a requested family name and style resolve to a font face, to the list of a family's
 * styles and to an index inside a font collection. The catalogue is queried through static
 * functions, so the tests keep no state of their own. They do depend on the machine: the
 * Liberation, DejaVu, WenQuanYi and Nimbus fonts named in the expectations have to be installed,
 * or the tests fail.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/fonts/TFontCatalog.h"

using namespace platform;

namespace {

// Drops the directory, because fonts are installed in different places on different systems.
std::string BaseName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

bool Contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

}  // namespace

TEST(FontCatalogTest, MetricAliasesCountAsTheWindowsFamilies) {
    struct TCase {
        const char* Requested;
        TFontStyles Style;
        const char* Family;
        const char* File;
    };
    // The lower-case "arial" row shows that names match without regard to case, while
    // RequestedName below must still return the caller's spelling.
    const TCase cases[] = {
        {"Arial", 0, "Liberation Sans", "LiberationSans-Regular.ttf"},
        {"arial", fsBold | fsItalic, "Liberation Sans", "LiberationSans-BoldItalic.ttf"},
        {"Times New Roman", fsItalic, "Liberation Serif", "LiberationSerif-Italic.ttf"},
        {"Courier New", fsBold, "Liberation Mono", "LiberationMono-Bold.ttf"},
        {"DejaVu Sans", 0, "DejaVu Sans", "DejaVuSans.ttf"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Requested);
        EXPECT_TRUE(TFontCatalog::IsFamilyInstalled(c.Requested));
        TFontFaceInfo face = TFontCatalog::FindFace(c.Requested, c.Style);
        // An alias with the same metrics is not a substitution, even though FamilyName then
        // differs from the name asked for.
        EXPECT_FALSE(face.Substituted);
        EXPECT_EQ(face.RequestedName, c.Requested);
        EXPECT_EQ(face.FamilyName, c.Family);
        EXPECT_EQ(BaseName(face.FileName), c.File);
        EXPECT_FALSE(face.BoldSimulated);
        EXPECT_FALSE(face.ItalicSimulated);
        EXPECT_TRUE(face.IsTrueType);
    }
    std::vector<std::string> families = TFontCatalog::InstalledFamilies();
    for (const char* name : {"Arial", "Times New Roman", "Courier New", "Liberation Sans", "DejaVu Sans",
                             "WenQuanYi Zen Hei"})
        EXPECT_TRUE(Contains(families, name)) << name;
    EXPECT_FALSE(Contains(families, "Segoe UI"));
}

TEST(FontCatalogTest, MissingFamilyIsReportedAndStillHasAStandIn) {
    // Weakly bound fallbacks (Segoe UI -> some sans, Andale Mono -> a mono face) are not the family.
    for (const char* name : {"No Such Family 4711", "Segoe UI", "Andale Mono", ""}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(TFontCatalog::IsFamilyInstalled(name));
        TFontFaceInfo face = TFontCatalog::FindFace(name, fsBold);
        EXPECT_TRUE(face.Substituted);
        EXPECT_FALSE(face.FileName.empty());
        EXPECT_GT(face.GlyphCount, 0);
    }
    EXPECT_TRUE(TFontCatalog::FamilyStyles("No Such Family 4711").empty());
    // A metric clone bound as the same family is the family: Courier is Nimbus Mono PS.
    EXPECT_TRUE(TFontCatalog::IsFamilyInstalled("Courier"));
    EXPECT_EQ(TFontCatalog::FindFace("Courier", 0).FamilyName, "Nimbus Mono PS");
}

TEST(FontCatalogTest, StylesOfAFamily) {
    std::vector<TFontStyleEntry> arial = TFontCatalog::FamilyStyles("Arial");
    // The loop below indexes four entries, so a different count has to stop the test here.
    ASSERT_EQ(arial.size(), 4u);
    // Entries are compared by position, so the order is part of the contract: lighter weights
    // first, and upright before italic within a weight.
    const std::pair<int, bool> expected[] = {{400, false}, {400, true}, {700, false}, {700, true}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(arial[i].FamilyName, "Liberation Sans");
        EXPECT_EQ(arial[i].Weight, expected[i].first) << arial[i].StyleName;
        EXPECT_EQ(arial[i].Italic, expected[i].second) << arial[i].StyleName;
    }
    // Condensed faces share the typographic family name but are not its styles.
    std::vector<TFontStyleEntry> dejavu = TFontCatalog::FamilyStyles("DejaVu Sans");
    for (const TFontStyleEntry& entry : dejavu)
        EXPECT_EQ(entry.StyleName.find("Condensed"), std::string::npos) << entry.FileName;
    // A lower bound, so further weights of the family may be installed.
    EXPECT_GE(dejavu.size(), 4u);

    // A family with one medium face: bold must be simulated.
    std::vector<TFontStyleEntry> zenHei = TFontCatalog::FamilyStyles("WenQuanYi Zen Hei");
    ASSERT_EQ(zenHei.size(), 1u);
    EXPECT_FALSE(zenHei[0].Italic);
    TFontFaceInfo bold = TFontCatalog::FindFace("WenQuanYi Zen Hei", fsBold | fsItalic);
    // Simulating a style is separate from substituting the family: the requested family is found,
    // and both missing styles are reported as simulated.
    EXPECT_FALSE(bold.Substituted);
    EXPECT_TRUE(bold.BoldSimulated);
    EXPECT_TRUE(bold.ItalicSimulated);
}

TEST(FontCatalogTest, FaceInsideACollection) {
    // The second value is the position of the face inside the shared .ttc file, which a reader
    // needs to pick the right one of the three.
    const std::pair<const char*, int> faces[] = {{"WenQuanYi Zen Hei", 0}, {"WenQuanYi Zen Hei Mono", 1},
                                                 {"WenQuanYi Zen Hei Sharp", 2}};
    for (const auto& [name, index] : faces) {
        TFontFaceInfo face = TFontCatalog::FindFace(name, 0, kCharSetGb2312);
        EXPECT_FALSE(face.Substituted) << name;
        EXPECT_EQ(BaseName(face.FileName), "wqy-zenhei.ttc");
        EXPECT_TRUE(face.IsCollection);
        EXPECT_EQ(face.FaceCount, 3);
        EXPECT_EQ(face.FaceIndex, index) << name;
    }
    EXPECT_FALSE(TFontCatalog::FindFace("Arial", 0).IsCollection);
}
