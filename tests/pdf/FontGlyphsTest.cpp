// The glyph list a font lays out once at job end, and the deferred objects
// that keep their bytes until then.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "pdf/core/EPDFError.h"
#include "pdf/core/TPDFDeferredObject.h"
#include "pdf/core/TPDFXref.h"
#include "pdf/text/fonts/TPDFCharList.h"
#include "pdf/text/fonts/TPDFFontGlyphs.h"
#include "platform/Stream.h"
#include "platform/fonts/TMeasuringCanvas.h"
#include "support/FontTables.h"

using namespace pdf;

namespace {

const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

TFont DejaVuSans() {
    TFont f;
    f.Name = "DejaVu Sans";
    return f;
}

TPDFCharList List(std::initializer_list<const char16_t*> entries) {
    TPDFCharList list;
    for (const char16_t* entry : entries) list.Add(entry);
    return list;
}

std::vector<std::uint16_t> GlyphsOf(const TPDFFontGlyphs::TEntry& entry) {
    std::vector<std::uint16_t> glyphs;
    for (const auto& g : entry.Glyphs) glyphs.push_back(g.Glyph);
    return glyphs;
}

// Counts its builds; its text is its number and the count.
class TCountingObject : public TPDFDeferredObject {
public:
    int Builds = 0;

protected:
    void BuildObject(platform::TMemoryStream& stream) override {
        ++Builds;
        WriteMSLine(stream, std::to_string(FReferenceNumber) + " 0 obj");
        WriteMSLine(stream, "(build " + std::to_string(Builds) + ")");
        WriteMSLine(stream, "endobj");
    }
};

}  // namespace

TEST(FontGlyphs, EntriesAreLaidOutInListOrderEachAsItWasWritten) {
    const testing_support::TSfntTables t(platform::ReadFileBytes(kDejaVuSans));
    const TFont font = DejaVuSans();
    const TPDFCharList chars = List({u"B", u"\r\n", u"A", u"אב", u"C", u"fi"});
    const TPDFCharList input = List({u"\x0009", u"\x0011\x0012"});
    TPDFFontGlyphs glyphs(font, chars, input);

    const auto& entries = glyphs.Entries();
    ASSERT_EQ(entries.size(), 6u);  // one per entry, also for one that has no glyphs
    EXPECT_EQ(entries[0].Characters, u"B");
    EXPECT_EQ(GlyphsOf(entries[0]), (std::vector<std::uint16_t>{t.Glyph(U'B')}));
    EXPECT_TRUE(entries[1].Glyphs.empty());  // line ends are never glyphs
    EXPECT_EQ(GlyphsOf(entries[2]), (std::vector<std::uint16_t>{t.Glyph(U'A')}));
    // Right-to-left: shaped with a space after it, glyphs in visual order.
    EXPECT_EQ(GlyphsOf(entries[3]), (std::vector<std::uint16_t>{t.Glyph(U'ב'), t.Glyph(U'א'), t.Glyph(U' ')}));
    EXPECT_EQ(entries[3].Glyphs[0].Characters, u"ב");
    // Left-to-right entries map character by character: no ligature.
    EXPECT_EQ(GlyphsOf(entries[5]), (std::vector<std::uint16_t>{t.Glyph(U'f'), t.Glyph(U'i')}));
    EXPECT_EQ(entries[5].Glyphs[1].Characters, u"i");

    EXPECT_EQ(glyphs.Glyphs(), (std::vector<std::uint16_t>{t.Glyph(U'B'), t.Glyph(U'A'), t.Glyph(U'ב'), t.Glyph(U'א'),
                                                           t.Glyph(U' '), t.Glyph(U'C'), t.Glyph(U'f'), t.Glyph(U'i')}));
    EXPECT_EQ(glyphs.InputGlyphs(), (std::vector<std::uint16_t>{9, 0x11, 0x12}));
    EXPECT_EQ(glyphs.Canvas().Font().Height, -1000);
    EXPECT_EQ(glyphs.FontGlyphCount(), static_cast<int>(glyphs.Canvas().GetFontUnicodeRanges().GlyphsSupported));
}

TEST(FontGlyphs, SortingFollowsTheSortedCharacterList) {
    const TFont font = DejaVuSans();
    TPDFCharList chars = List({u"b", u"אב", u"a", u"\r", u"B"});
    const TPDFCharList input;
    TPDFFontGlyphs glyphs(font, chars, input);
    const std::vector<TPDFFontGlyphs::TEntry> before = glyphs.Entries();

    glyphs.SortByCharacters();
    chars.Sort();
    ASSERT_EQ(glyphs.Entries().size(), before.size());
    for (int i = 0; i < chars.Count(); ++i) {
        const auto& entry = glyphs.Entries()[static_cast<std::size_t>(i)];
        EXPECT_EQ(entry.Characters, chars[i]);
        // The glyphs travel with their entry: they are not laid out again.
        for (const auto& old : before) {
            if (old.Characters == entry.Characters) {
                EXPECT_EQ(GlyphsOf(old), GlyphsOf(entry));
            }
        }
    }
}

TEST(DeferredObject, BuildsOnceAndCopiesItsBytesWhereItIsSaved) {
    platform::TMemoryStream out;
    TPDFXref xref;
    xref.SetOutputStream(&out);
    auto* early = xref.Add(std::make_unique<TCountingObject>());
    auto* late = xref.Add(std::make_unique<TCountingObject>());
    EXPECT_EQ(out.Size(), 0);  // nothing reaches the file when added
    early->Build();
    early->Build();
    EXPECT_EQ(early->Builds, 1);
    EXPECT_EQ(late->Builds, 0);

    out.Write(std::string("%header\r\n"));
    late->Save(out.Position());
    early->Save(out.Position());
    EXPECT_EQ(early->Builds, 1);
    EXPECT_EQ(late->Builds, 1);
    EXPECT_EQ(out.Data(), "%header\r\n2 0 obj\r\n(build 1)\r\nendobj\r\n1 0 obj\r\n(build 1)\r\nendobj\r\n");
    EXPECT_EQ(late->Offset(), 9);
    EXPECT_EQ(early->Offset(), 9 + static_cast<std::int64_t>(late->Bytes().Size()));

    TCountingObject loose;  // never added: no number, no stream
    EXPECT_THROW(loose.Save(0), EPDFError);
}
