// Processed font names, standard fonts, style texts and subset prefixes.

#include <gtest/gtest.h>

#include "pdf/text/TPDFFontResolver.h"
#include "pdf/text/fonts/TPDFFontManager.h"
#include "pdf/text/fonts/TPDFUtilsFonts.h"
#include "platform/Random.h"
#include "support/TextParsing.h"

using namespace pdf;

namespace {

TFont Font(const std::string& name, TFontStyles style = {}) {
    TFont f;
    f.Name = name;
    f.Style = style;
    return f;
}

// Puts the system's random source back after a test replaced it.
struct TRandomSource {
    // The source is installed on construction and an empty function on destruction, so the
    // replacement lasts exactly as long as this object's scope, also when an assertion ends the
    // test early.
    explicit TRandomSource(std::function<std::string(std::size_t)> source) { platform::SetRandomSource(std::move(source)); }
    ~TRandomSource() { platform::SetRandomSource({}); }
};

}  // namespace

// With true as second argument the name keeps its family and the style follows a comma, bold
// before italic; underline adds nothing. Bytes outside the code page are escaped one UTF-8 byte at
// a time, so 文 gives #E6#96#87.
TEST(FontName, TrueTypeNames) {
    struct {
        const char* name;
        TFontStyles style;
        const char* expected;
    } cases[] = {
        {"Arial", {fsBold}, "Arial,Bold"},
        {"Arial", {fsBold, fsItalic}, "Arial,BoldItalic"},
        {"Arial", {fsItalic, fsUnderline}, "Arial,Italic"},
        {"Segoe UI", {}, "SegoeUI"},
        {"my font", {}, "MyFont"},
        {"my_font name", {}, "My_FontName"},      // words end at underscores too
        {"mY fONT", {}, "MYFONT"},                 // first letters of words only
        {"Font (Test)", {}, "Font#28Test#29"},
        {"Font [Beta] 2", {}, "FontBeta2"},
        {"ARIAL", {}, "Arial"},
        {"TIMES NEW ROMAN", {}, "TimesNewRoman"},
        {"Times New Roman", {fsItalic}, "TimesNewRoman,Italic"},
        {"lower", {}, "lower"},                    // no space: left as it is
        {"Font/X<1>%{2}#", {}, "Font#2FX#3C1#3E#25#7B2#7D#23"},  // name delimiters are escaped
        {"Fonte Clássica", {}, "FonteClássica"},                   // code-page characters stay
        {"文泉驿 正黑", {}, "#E6#96#87#E6#B3#89#E9#A9#BF#E6#AD#A3#E9#BB#91"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TPDFUtils::ProcessFontName(Font(c.name, c.style), true), c.expected) << c.name;
}

// With false the name is mapped to one of the standard Type 1 families. Case does not matter and
// part of a name is enough for Courier, Arial and Times, but "Symbol Sans" is not Symbol. A name
// that matches nothing becomes Times, and the symbol families drop the style.
TEST(FontName, StandardType1Names) {
    struct {
        const char* name;
        TFontStyles style;
        const char* expected;
    } cases[] = {
        {"Courier", {fsBold, fsItalic}, "Courier-BoldOblique"},
        {"Courier", {fsBold}, "Courier-Bold"},
        {"courier new", {fsItalic}, "Courier-Oblique"},
        {"Courier", {}, "Courier"},
        {"Wingdings", {fsBold}, "ZapfDingbats"},
        {"Arial", {}, "Helvetica"},
        {"Arial", {fsBold, fsItalic}, "Helvetica-BoldOblique"},
        {"Arial Narrow", {fsItalic}, "Helvetica-Oblique"},
        {"Symbol", {}, "Symbol"},  // its codes are the standard Symbol font's
        {"Symbol Sans", {}, "Times-Roman"},
        {"Times", {fsBold}, "Times-Bold"},
        {"Times", {fsBold, fsItalic}, "Times-BoldItalic"},
        {"Arial Times", {fsItalic}, "Times-Italic"},  // the later test wins
        {"Unknown", {fsBold}, "Times-Bold"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TPDFUtils::ProcessFontName(Font(c.name, c.style), false), c.expected) << c.name;
}

TEST(FontName, StandardFontsAndStyleTexts) {
    // Here the whole name must match, ignoring case. "Courier New" is therefore not standard,
    // although ProcessFontName maps it to a Courier name.
    for (const char* name : {"Courier", "WINGDINGS", "arial", "Times", "symbol"})
        EXPECT_TRUE(TPDFUtils::IsStandardFont(Font(name))) << name;
    for (const char* name : {"Courier New", "Arial Black", "Times New Roman", "Helvetica", ""})
        EXPECT_FALSE(TPDFUtils::IsStandardFont(Font(name))) << name;

    EXPECT_EQ(TPDFUtils::FontStyleAsString(Font("x", {fsBold, fsItalic, fsUnderline})), "Bold Italic");
    EXPECT_EQ(TPDFUtils::FontStyleAsString(Font("x", {fsBold})), "Bold");
    EXPECT_EQ(TPDFUtils::FontStyleAsString(Font("x", {fsItalic})), "Italic");
    EXPECT_EQ(TPDFUtils::FontStyleAsString(Font("x", {fsStrikeOut})), "");

    // The comparison covers the order of the styles too, not just which ones are present.
    EXPECT_EQ(TPDFUtils::FontStyleList(Font("Arial")),
              (std::vector<std::string>{"REGULAR", "ITALIC", "BOLD", "BOLD ITALIC"}));
    EXPECT_EQ(TPDFUtils::FontStyleList(Font("WenQuanYi Zen Hei")).size(), 1u);  // one upright face
    EXPECT_TRUE(TPDFUtils::FontStyleList(Font("MyFont")).empty());
}

TEST(FontName, UnicodeFontsAreCachedByName) {
    std::vector<std::string> cache;
    EXPECT_GT(TPDFUtils::NumFontGlyphs(Font("Arial")), 255);
    // The first call adds the name to the caller's list; the second finds it there and must not
    // add it again.
    EXPECT_TRUE(TPDFUtils::IsUnicodeFont(Font("Arial"), cache));
    EXPECT_EQ(cache, std::vector<std::string>{"Arial"});
    EXPECT_TRUE(TPDFUtils::IsUnicodeFont(Font("Arial"), cache));
    EXPECT_EQ(cache.size(), 1u);
    std::vector<std::string> seeded{"NoSuchFont"};
    EXPECT_TRUE(TPDFUtils::IsUnicodeFont(Font("NoSuchFont"), seeded));  // the cache answers first
}

TEST(FontName, SubsetPrefixesAreSixLettersAToYDrawnAgainOnAClash) {
    TPDFFontManager fonts;
    {
        // The lambda holds calls by reference, so calls is declared before the source and outlives
        // it.
        int calls = 0;
        // Each letter is 'A' plus a random byte modulo 25. The first draw returns zeros, which
        // gives AAAAAA; the later ones return 24s, which gives YYYYYY.
        TRandomSource source([&](std::size_t n) { return std::string(n, static_cast<char>(calls++ == 0 ? 0 : 24)); });
        EXPECT_EQ(TPDFFontResolver::UniqueSubsetID("Arial", fonts), "AAAAAA+");
        // A registered font named prefix + name makes the prefix be drawn again.
        TPDFFont clash(TFont{}, pfTrueType, "AAAAAA+Arial", "AAAAAA+Arial", {}, true, true, clDefault, nullptr);
        // The manager gets the address of a local font, and fonts outlives this block. That is why
        // it is cleared before clash goes out of scope.
        fonts.AddFont(&clash);
        // Starting the count again makes the next draw AAAAAA, the prefix that now clashes. The
        // second draw gives YYYYYY, hence the two calls checked below.
        calls = 0;
        EXPECT_EQ(TPDFFontResolver::UniqueSubsetID("Arial", fonts), "YYYYYY+");
        EXPECT_EQ(calls, 2);
        fonts.Clear();
    }
    {
        // 255 mod 25 is 5, the letter F. The cast back from a possibly signed char must not give a
        // negative index.
        TRandomSource source([](std::size_t n) { return std::string(n, static_cast<char>(0xFF)); });  // 255 mod 25
        EXPECT_EQ(TPDFFontResolver::UniqueSubsetID("Arial", fonts), "FFFFFF+");
    }
    // Both replaced sources are gone by now, so these fifty prefixes come from the system's random
    // source. Z must not occur, because the remainder ends at 24.
    for (int i = 0; i < 50; ++i)
        EXPECT_TRUE(testing_support::MatchesPattern(TPDFFontResolver::UniqueSubsetID("Arial", fonts), "[A-Y]{6}\\+"));
}
