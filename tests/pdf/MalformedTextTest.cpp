// Malformed UTF-8 in a report text: the measuring canvas and both string
// forms of the content stream decode it alike, one U+FFFD per malformed
// subpart, so a text is never measured as one string and written as another.

#include <gtest/gtest.h>

#include "pdf/core/TPDFSettings.h"
#include "pdf/text/TPDFFontResolver.h"
#include "pdf/text/fonts/TPDFUtilsFonts.h"
#include "platform/fonts/TMeasuringCanvas.h"

using namespace pdf;

namespace {

struct TCase {
    const char* What;
    std::string Utf8;
    std::u16string Chars;  // what every path must see
    std::string Literal;   // the literal form under code page 1252
};

const TCase kCases[] = {
    {"overlong form of \"/\"", "a\xC0\xAF" "b", u"a\uFFFD\uFFFDb", "(a??b)"},
    {"lone continuation byte", "a\x80" "b", u"a\uFFFDb", "(a?b)"},
    {"truncated sequence", "a\xE2\x82" "b", u"a\uFFFDb", "(a?b)"},
    {"sequence cut off by the end", "ab\xF0\x9F\x98", u"ab\uFFFD", "(ab?)"},
    {"encoded surrogate", "a\xED\xA0\x80" "b", u"a\uFFFD\uFFFD\uFFFDb", "(a???b)"},
    {"above U+10FFFF", "a\xF4\x90\x80\x80", u"a\uFFFD\uFFFD\uFFFD\uFFFD", "(a????" ")"},
    {"overlong three-byte form", "\xE0\x80\xAF" "b", u"\uFFFD\uFFFD\uFFFDb", "(???b)"},
    {"bad byte between good characters", "\xC3\xA9\xFF\xE2\x82\xAC", u"\u00E9\uFFFD\u20AC", "(\xE9?\x80)"},
};

TFont Arial() {
    TFont font;
    font.Name = "Arial";
    font.Size = 10;
    return font;
}

}  // namespace

TEST(MalformedText, MeasuringAndWritingSeeTheSameCharacters) {
    const TFont font = Arial();
    platform::TMeasuringCanvas canvas(600);
    canvas.SelectFont(TPDFUtils::FontRequest(font));
    TPDFSettings ansi;
    TPDFSettings unicode;
    unicode.SetFontEncoding(feUnicode);
    TPDFFontResolver resolver;
    for (const TCase& c : kCases) {
        SCOPED_TRACE(c.What);
        // Measuring: glyphs (missing ones marked) and widths.
        EXPECT_EQ(canvas.GetGlyphIndices(c.Utf8, true), canvas.GetGlyphIndices(c.Chars, true));
        EXPECT_EQ(canvas.TextWidth(c.Utf8), canvas.TextWidth(c.Chars));
        // Writing: one code-page byte per character, and the glyph form.
        EXPECT_EQ(resolver.TextOperand(font, c.Utf8, ansi), c.Literal);
        EXPECT_EQ(resolver.TextOperand(font, c.Utf8, unicode), resolver.TextOperand(font, c.Chars, unicode, false));
    }
}
