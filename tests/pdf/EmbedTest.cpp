// Font programs: whole and subset font files, collections, CIDSets and the
// error texts of embedding.

#include <gtest/gtest.h>

#include <set>

#include "pdf/core/TPDFSettings.h"
#include "pdf/core/TPDFXref.h"
#include "pdf/text/TPDFFontResolver.h"
#include "pdf/text/fonts/EPDFFontError.h"
#include "pdf/text/fonts/TPDFCIDSet.h"
#include "pdf/text/fonts/TPDFFont.h"
#include "pdf/text/fonts/TPDFFontDescriptor.h"
#include "pdf/text/fonts/TPDFFontFile.h"
#include "pdf/text/fonts/TPDFFontGlyphs.h"
#include "pdf/text/fonts/TPDFUtilsFonts.h"
#include "pdf/text/fonts/WinEmbedFont.h"
#include "platform/Stream.h"
#include "platform/fonts/TMeasuringCanvas.h"
#include "support/FontTables.h"
#include "support/PdfObjects.h"

using namespace pdf;
using testing_support::TSfntTables;

namespace {

// Checks the font programs that end up in a PDF by building them and reading the results back with
// independent table and object parsers. The low-level tests pass raw bytes straight to the
// subsetter, taken from a hand-made font, garbage or an installed file. The others go through a
// font object, which must belong to an xref with an output stream before it is saved, and then
// find the written objects by number. Expected glyph indices come from the installed DejaVu Sans
// and Zen Hei files, so these must be present at the paths below.
const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kZenHei = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";

TFont Font(const std::string& name) {
    TFont f;
    f.Name = name;
    return f;
}

// Only EPDFFontError is turned into text; another exception type escapes and fails the test. An
// action that returns normally gives "no error", so a missing throw shows up as a text mismatch.
std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const EPDFFontError& e) {
        return e.what();
    }
    return "no error";
}

// Big-endian helpers for a hand-made font program.
void Put16(std::string& s, unsigned v) {
    // High byte first, as sfnt tables require: 0x409 becomes 04 09. Bits above the sixteenth are
    // dropped by the cast.
    s += static_cast<char>(v >> 8);
    s += static_cast<char>(v & 0xFF);
}
void Put32(std::string& s, unsigned v) {
    Put16(s, v >> 16);
    Put16(s, v & 0xFFFF);
}

// A font program with only a "name" table holding the given records (name id, string).
std::string NameOnlyFont(const std::vector<std::pair<unsigned, std::string>>& records) {
    // Strings gather in storage while the records are written, so storage.size() before each
    // append is that string's offset. Texts are copied byte for byte, so a caller wanting UTF-16
    // must supply the zero bytes itself.
    std::string storage, table;
    Put16(table, 0);
    Put16(table, static_cast<unsigned>(records.size()));
    // Strings start after the 6-byte header and the 12-byte records: with 4 records, at offset 54.
    Put16(table, static_cast<unsigned>(6 + 12 * records.size()));
    for (const auto& [id, text] : records) {
        Put16(table, 3);
        Put16(table, 1);
        Put16(table, 0x409);
        Put16(table, id);
        Put16(table, static_cast<unsigned>(text.size()));
        Put16(table, static_cast<unsigned>(storage.size()));
        storage += text;
    }
    table += storage;
    std::string font;
    // The sfnt header takes 12 bytes and its single directory entry 16, which is why the table is
    // given offset 28. The checksum is left at zero.
    Put32(font, 0x00010000);
    Put16(font, 1);
    Put16(font, 16);
    Put16(font, 0);
    Put16(font, 0);
    font += "name";
    Put32(font, 0);
    Put32(font, 12 + 16);
    Put32(font, static_cast<unsigned>(table.size()));
    return font + table;
}

}  // namespace

TEST(CIDSet, BitsOfGlyphsZeroThreeAndNine) {
    // The highest bit of each byte is its lowest glyph: 0 and 3 give 0x80 + 0x10 = 0x90, and 9 is
    // the second bit of the next byte, 0x40. The length is the larger of the count and the highest
    // glyph, divided by 8, plus 1: 15 / 8 + 1 = 2.
    EXPECT_EQ(TPDFCIDSet::BitTable({0, 3, 9}, 15), std::string("\x90\x40", 2));
    EXPECT_EQ(TPDFCIDSet::BitTable({0, 3, 9}, 40).size(), 6u);   // the font's glyph count sets the length
    EXPECT_EQ(TPDFCIDSet::BitTable({17}, 3), std::string("\x00\x00\x40", 3));  // or the largest glyph
}

TEST(FontNameFromFile, FirstNonEmptyFamilyRecordWithoutZeroBytes) {
    // The strings with zero bytes need explicit lengths, or they would end at the first zero. The
    // id 4 record and the empty id 1 record are passed over, and "Later" is not reached because
    // "Ab" was already found.
    EXPECT_EQ(WinEmbedFont::FontNameFromFile(NameOnlyFont({{4, std::string("\0X", 2)}, {1, ""}, {1, std::string("\0A\0b", 4)}, {1, "Later"}})),
              "Ab");
    EXPECT_EQ(WinEmbedFont::FontNameFromFile(NameOnlyFont({{4, "Full name"}})), "");
    EXPECT_EQ(WinEmbedFont::FontNameFromFile("not a font"), "");
    EXPECT_EQ(WinEmbedFont::FontNameFromFile(platform::ReadFileBytes(kDejaVuSans)), "DejaVu Sans");
}

TEST(EmbedFont, SubsetKeepsTheUsedGlyphsAtTheirIndices) {
    platform::TMemoryStream out;
    TPDFXref xref;
    xref.SetOutputStream(&out);
    TPDFCharList chars, glyphs;
    chars.Add(u"A");
    chars.Add(u"B");
    const TFont font = Font("DejaVu Sans");
    TPDFFontGlyphs fontGlyphs(font, chars, glyphs);
    // The xref takes ownership, and the raw pointer stays usable while the xref lives. As the
    // first object added, the file gets number 1, which is read back below.
    auto* file = xref.Add(std::make_unique<TPDFFontFile>(fontGlyphs, pfType0, clDefault, true));
    file->Save(out.Position());

    const std::string whole = platform::ReadFileBytes(kDejaVuSans);
    const std::string subset = testing_support::PdfStreamData(out.Data(), 1);
    EXPECT_EQ(subset, file->FontDataStream().Data());
    EXPECT_EQ(file->FileSize(), subset.size());
    // The line end is part of the search, so a longer number that merely begins with the same
    // digits does not match.
    EXPECT_NE(out.Data().find("/Length1 " + std::to_string(subset.size()) + "\r\n"), std::string::npos);
    EXPECT_LT(subset.size() * 20, whole.size());

    TSfntTables original(whole), kept(subset);
    // Glyph 0, the missing-glyph shape, is kept although no character asked for it.
    const std::set<std::uint16_t> used{0, original.Glyph(U'A'), original.Glyph(U'B')};
    EXPECT_EQ(kept.Glyph(U'A'), original.Glyph(U'A'));
    // Indices are not renumbered, so the table must reach the highest used glyph; everything past
    // it is cut off. Unused glyphs below it stay as entries of zero length, which the loop checks.
    ASSERT_EQ(kept.NumGlyphs(), std::max(original.Glyph(U'A'), original.Glyph(U'B')) + 1);
    for (std::uint16_t g = 0; g < kept.NumGlyphs(); ++g)
        EXPECT_EQ(kept.GlyphLength(g) > 0, used.count(g) == 1) << "glyph " << g;
}

TEST(EmbedFont, CollectionFacesAreFoundByTheirFamilyName) {
    const std::string data = platform::ReadFileBytes(kZenHei);
    const std::vector<std::uint16_t> keep{100, 200};
    ASSERT_EQ(WinEmbedFont::CollectionFontCount(data), 3);
    // Cuts one face out of the collection and returns the family name stored in the result, which
    // shows which face was really chosen. The index is where the search starts, not a fixed
    // choice.
    auto family = [&](const std::string& name, const std::string& standIn = "", int index = 0) {
        return WinEmbedFont::FontNameFromFile(
            WinEmbedFont::CreateFontSubset(data, true, 3, keep, name, true, standIn, index));
    };
    EXPECT_EQ(family("WenQuanYi Zen Hei"), "WenQuanYi Zen Hei");
    EXPECT_EQ(family("WenQuanYi Zen Hei Mono"), "WenQuanYi Zen Hei Mono");  // index 0 tried and rejected
    EXPECT_EQ(family("@WenQuanYi Zen Hei Sharp"), "WenQuanYi Zen Hei Sharp");
    // A family that stands in for a missing one counts as that one.
    EXPECT_EQ(family("MS Gothic", "WenQuanYi Zen Hei Sharp", 2), "WenQuanYi Zen Hei Sharp");
    // A name beyond the code page is not compared: the measured face is taken.
    EXPECT_EQ(family("文泉驿等宽正黑", "", 1), "WenQuanYi Zen Hei Mono");
    EXPECT_EQ(MessageOf([&] { family("Not There"); }), "CreateFontPackage: Font Not In Collection");
}

TEST(EmbedFont, SubsetterFailuresGiveTheErrorTexts) {
    EXPECT_EQ(MessageOf([] { WinEmbedFont::BuildFontPackage("garbage bytes", false, {1}, true, 0, "Broken"); }),
              "CreateFontPackage Error: 1001");
    const std::string data = platform::ReadFileBytes(kZenHei);
    // The data is a valid collection, but face index 7 lies beyond its three faces, which gives a
    // different code from unreadable data.
    EXPECT_EQ(MessageOf([&] { WinEmbedFont::BuildFontPackage(data, true, {1}, true, 7, "WenQuanYi"); }),
              "CreateFontPackage Error: 1002");
    try {
        // The exception must carry the requested font name separately from its message, so that a
        // caller can tell which font failed.
        WinEmbedFont::CreateFontSubset(std::string(64, 'x'), false, 1, {1}, "Broken Font", true);
        FAIL() << "no error";
    } catch (const EPDFFontError& e) {
        EXPECT_EQ(e.FontName(), "Broken Font");
    }
}

TEST(EmbedFont, WholeFontOfACollectionFaceIsThatFaceAlone) {
    platform::TMeasuringCanvas canvas;
    canvas.SelectFont(TPDFUtils::EmFontRequest(Font("WenQuanYi Zen Hei Mono")));
    ASSERT_TRUE(WinEmbedFont::IsTTC(canvas));
    EXPECT_EQ(WinEmbedFont::GetNumFonts(canvas), 3);
    EXPECT_EQ(WinEmbedFont::GetFontFile(canvas).substr(0, 4), "ttcf");
    // The file behind the canvas is the whole collection, so the selected face has to be rebuilt
    // as a standalone font. A plain font file, by contrast, must come back byte for byte, as
    // checked further down.
    const std::string face = WinEmbedFont::WholeFontProgram(canvas);
    EXPECT_NE(face.substr(0, 4), "ttcf");
    TSfntTables tables(face);
    EXPECT_EQ(tables.Name(1), "WenQuanYi Zen Hei Mono");
    EXPECT_EQ(tables.NumGlyphs(), canvas.Face().GlyphCount);
    EXPECT_GT(tables.GlyphLength(tables.Glyph(U'中')), 0u);

    platform::TMeasuringCanvas plain;
    plain.SelectFont(TPDFUtils::EmFontRequest(Font("DejaVu Sans")));
    EXPECT_FALSE(WinEmbedFont::IsTTC(plain));
    EXPECT_EQ(WinEmbedFont::GetNumFonts(plain), 1);
    EXPECT_EQ(WinEmbedFont::WholeFontProgram(plain), platform::ReadFileBytes(kDejaVuSans));
    EXPECT_TRUE(WinEmbedFont::NonLatinFontName("文泉驿"));
    // Accented Latin letters up to ÿ still count as Latin; only names beyond them skip the
    // comparison with the faces of a collection.
    EXPECT_FALSE(WinEmbedFont::NonLatinFontName("Fonte Clássica ÿ"));
}

TEST(EmbedFont, CIDSetOfASubsetCompositeFontListsItsGlyphs) {
    platform::TMemoryStream out;
    TPDFXref xref;
    xref.SetOutputStream(&out);
    TPDFSettings settings;
    settings.SetFontEncoding(feUnicode);
    settings.SetEmbedFontOptions({efUseSubset});
    TPDFFontResolver resolver;
    platform::TMeasuringCanvas canvas;
    TFont font = Font("DejaVu Sans");
    TPDFResolvedFont r = resolver.ResolveFont(font, "BA", settings, xref, canvas);
    // The canvas must hold this font before GetGlyphIndices is called on it below, as that lookup
    // uses the selected face.
    canvas.SelectFont(TPDFUtils::EmFontRequest(font));
    TPDFFont* pdfFont = resolver.RegisterFont(font, r, settings, xref);
    // Added in reverse order so that the checks at the end can prove the list was sorted.
    pdfFont->AddCharacters("BA");
    pdfFont->AddCharacters(std::u16string{9}, true);  // glyph input: glyph 9
    pdfFont->SaveFont(out.Position());

    const int cidSet = pdfFont->FontDescriptor()->CIDSet()->ReferenceNumber();
    auto lines = testing_support::CrLfLines(testing_support::PdfObjectText(out.Data(), cidSet));
    EXPECT_EQ(lines[1].substr(0, 10), "<</Length ");
    EXPECT_EQ(lines[2], "/Filter /FlateDecode");
    const std::string bits = testing_support::PdfStreamData(out.Data(), cidSet);
    TSfntTables t(platform::ReadFileBytes(kDejaVuSans));
    // The glyph input's code is also in the character list, read there as a character.
    std::set<std::uint16_t> used{t.Glyph(U'A'), t.Glyph(U'B'), 9, canvas.GetGlyphIndices(u"\x09", false)[0]};
    // The same length rule as in BitTable, with the font's full glyph count rather than the
    // subset's.
    std::size_t expectedSize = static_cast<std::size_t>(std::max<int>(TPDFUtils::NumFontGlyphs(font), 9) / 8 + 1);
    ASSERT_EQ(bits.size(), expectedSize);
    // Walks every bit, padding included, so a stray bit fails as surely as a missing one. For
    // glyph 9 this reads byte 1 shifted right by 6, the 0x40 bit.
    for (std::size_t g = 0; g < bits.size() * 8; ++g)
        EXPECT_EQ((static_cast<unsigned char>(bits[g / 8]) >> (7 - g % 8)) & 1, used.count(static_cast<std::uint16_t>(g)))
            << "glyph " << g;
    // Sorted before the widths: the /W entries follow the sorted characters.
    EXPECT_EQ(pdfFont->CharList()[0], u"\x09");
    EXPECT_EQ(pdfFont->CharList()[1], u"A");
}
