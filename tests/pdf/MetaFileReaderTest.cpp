// The metafile reader against a receiver that writes its calls down: the
// records of the format, the object table, text, bitmaps, and what it does
// with malformed metafiles.

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "pdf/graphics/EMetaFileError.h"
#include "pdf/graphics/MetaConstants.h"
#include "pdf/graphics/TEnhMetaHeader.h"
#include "pdf/graphics/TMetaFileReader.h"
#include "pdf/graphics/TMetaFileWriter.h"
#include "platform/graphics/TBitmap.h"
#include "platform/text/CodePage.h"
#include "support/ImageFixtures.h"
#include "support/TRecordingMetaGraphics.h"

using namespace pdf;
using testing_support::TRecordingMetaGraphics;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

std::string U32(std::uint32_t v) {
    std::string out;
    testing_support::PutU32(out, v);
    return out;
}

// Lays 32-bit fields end to end, which is how the tests build record payloads that the writer has
// no method for.
std::string Fields(std::initializer_list<std::uint32_t> values) {
    std::string out;
    for (std::uint32_t v : values) out += U32(v);
    return out;
}

// Runs a whole replay in its constructor, so a test only inspects the results: the calls in
// Graphics, and the log, record count and object table in Reader. An exception from the replay
// leaves no object to inspect, so tests that expect one drive the reader themselves.
struct TReplay {
    TRecordingMetaGraphics Graphics;
    TMetaFileReader Reader;
    std::string Bytes;

    // The bytes move into the member before the reader gets them, so they stay in place after the
    // caller's string is gone. The default rectangle has the size of the pictures that Metafile
    // makes.
    explicit TReplay(std::string bytes, TMetaRect rect = {0, 0, 100, 100}) : Bytes(std::move(bytes)) {
        Reader.SetMetafile(Bytes);
        Reader.Execute(Graphics, rect);
    }
    // The calls after the header's InitializeView.
    std::vector<std::string> Drawing() const {
        std::vector<std::string> out;
        // rfind with start position 0 can match only at the beginning, so this is a prefix test
        // that does not search the rest of the string.
        for (const std::string& c : Graphics.Calls)
            if (c.rfind("InitializeView", 0) != 0) out.push_back(c);
        return out;
    }
};

// A metafile of 100 x 100 pixels whose body the test writes.
template <typename F>
std::string Metafile(F body) {
    // The writer adds the header and the end record around the body, so an empty body still gives
    // a metafile of two records.
    TMetaFileWriter w(100, 100);
    body(w);
    return w.Finish();
}

// Overwrites 4 bytes of the first record of the given type.
void Patch(std::string& emf, std::uint32_t type, std::size_t at, std::uint32_t value) {
    // Walks the records by their own headers, type in the first 4 bytes and size in the next 4.
    // The offset to patch counts from the start of the record, so 8 is the first field after that
    // header.
    std::size_t pos = 0;
    // The 8 bytes of a record header must lie inside the string before they are copied out.
    while (pos + 8 <= emf.size()) {
        std::uint32_t t, size;
        std::memcpy(&t, emf.data() + pos, 4);
        std::memcpy(&size, emf.data() + pos + 4, 4);
        if (t == type) {
            const std::string v = U32(value);
            emf.replace(pos + at, 4, v);
            return;
        }
        // The step relies on the stored size, so sizes must be intact when a field is patched. A
        // record size of 0 would keep the loop on the same spot.
        pos += size;
    }
    // FAIL returns from the function it stands in, which is why this helper has to return void. It
    // also stops a test from passing on an undamaged metafile when the record type is absent.
    FAIL() << "no record of type " << type;
}

}  // namespace

TEST(MetaFileReader, HeaderScalesTheFrameToTheTargetRectangle) {
    // A frame of 100 x 50 mm recorded at 4 pixels per millimetre, replayed into 200 x 100 pixels.
    TMetaFileWriter w(400, 200);
    w.SetBounds({3, 4, 399, 199});
    // The frame is in hundredths of a millimetre: 10000 x 5000 is 100 x 50 mm. The device has 1000
    // / 250 = 4 pixels per millimetre, so the picture is 400 x 200 pixels and the target of 200 x
    // 100 gives a scale of 0.5. The bounds are handed on unscaled.
    w.SetFrame({0, 0, 10000, 5000});
    w.SetDevice({1000, 800}, {250, 200});
    TReplay r(w.Finish(), {0, 0, 200, 100});
    EXPECT_THAT(r.Graphics.Calls, ElementsAre("InitializeView [3,4,399,199] 0.5 0.5"));
    EXPECT_EQ(r.Reader.EnhMetaHeader().Device, (TMetaSize{1000, 800}));
    // The header and the end record count too, though neither draws anything.
    EXPECT_EQ(r.Reader.Count(), 2);
    EXPECT_TRUE(r.Reader.ErrorLog().empty());
}

TEST(MetaFileReader, MalformedHeadersStillGiveAView) {
    struct TCase {
        const char* name;
        TMetaRect frame;
        TMetaSize device, millimetres;
        const char* view;
    } cases[] = {
        // No device size: the screen's resolution stands in (96 / 25.4 pixels per mm).
        {"zero device", {0, 0, 2540, 2540}, {0, 0}, {0, 0}, "InitializeView [0,0,99,99] 1 1"},
        {"zero millimetres", {0, 0, 2540, 2540}, {960, 960}, {0, 254}, "InitializeView [0,0,99,99] 1 1"},
        // A backwards frame is the same frame.
        {"backwards frame", {2540, 2540, 0, 0}, {960, 960}, {254, 254}, "InitializeView [0,0,99,99] 1 1"},
        // An empty frame leaves the view unscaled (scale 0).
        {"empty frame", {0, 0, 0, 0}, {960, 960}, {254, 254}, "InitializeView [0,0,99,99] 0 0"},
    };
    // A frame of 2540 units is 25.4 mm, which is 96 pixels both at the screen's resolution and at
    // the device's 960 pixels in 254 mm. Against a target of 96 the scale is 1 in the first three
    // cases. One zero among the millimetres is enough to bring in the fallback, and the empty
    // frame must not lead to a division by zero.
    for (const TCase& c : cases) {
        TMetaFileWriter w(100, 100);
        w.SetFrame(c.frame);
        w.SetDevice(c.device, c.millimetres);
        TReplay r(w.Finish(), {0, 0, 96, 96});  // 25.4 mm at 96 pixels per inch
        EXPECT_THAT(r.Graphics.Calls, ElementsAre(c.view)) << c.name;
    }
}

TEST(MetaFileReader, BytesThatAreNoMetafileRaise) {
    const std::string good = Metafile([](TMetaFileWriter&) {});
    std::string badSignature = good;
    // Byte 40 is where the header keeps its signature; the rest stays intact, so this input can
    // fail on the signature alone.
    badSignature[40] = 'X';
    std::string shortHeader = good;
    // The size field of the header record sits at byte 4. The bytes are all there and the
    // signature is right, but the declared size is too small for a header.
    shortHeader.replace(4, 4, U32(80));
    // The cut at 60 bytes lies behind the signature, so that input has a good signature and fails
    // for its length.
    for (const std::string& bytes : {std::string(), std::string("BM1234"), good.substr(0, 60), badSignature,
                                     shortHeader}) {
        TRecordingMetaGraphics g;
        TMetaFileReader reader;
        reader.SetMetafile(bytes);
        // The error is caught by hand because its message is checked as well as its type; without
        // the ADD_FAILURE a replay that raises nothing would pass.
        try {
            reader.Execute(g, {0, 0, 10, 10});
            ADD_FAILURE() << "no error for " << bytes.size() << " bytes";
        } catch (const EMetaFileError& e) {
            EXPECT_THAT(e.what(), HasSubstr("not an enhanced metafile"));
        }
        // The header is checked before the receiver hears anything, so a refused metafile does not
        // even produce InitializeView.
        EXPECT_TRUE(g.Calls.empty());
    }
}

TEST(MetaFileReader, RecordNames) {
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0, "Dunno"},          {1, "EMR_HEADER"},       {14, "EMR_EOF"},
        {56, "EMR_POLYDRAW"},  {69, "Dunno"},           {70, "EMR_GDICOMMENT"},
        {84, "EMR_EXTTEXTOUTW"}, {95, "EMR_EXTCREATEPEN"}, {114, "EMR_ALPHABLEND"},
        {115, "EMR_ALPHADIBBLEND"}, {116, "EMR_TRANSPARENTBLT"}, {117, "EMR_TRANSPARENTDIB"},
        {118, "EMR_GRADIENTFILL"}, {120, "EMR_SETTEXTJUSTIFICATION"}, {121, "Dunno"},
        {0x80000001, "Dunno"},
    };
    // Numbers in gaps of the table and beyond its end share one answer. The last case has 1 in its
    // low bits and must not come out as EMR_HEADER, so the full 32-bit value has to be compared.
    for (const auto& [type, name] : cases) EXPECT_EQ(TMetaFileReader::GetMetaFileRecordDescription(type), name) << type;
}

// Three kinds of record draw nothing here: unsupported ones are logged by name, ignored ones leave
// no trace, and those the reader has no handling for are logged by number. None of them stops the
// replay, as the rectangle at the end shows.
TEST(MetaFileReader, UnsupportedIgnoredAndUnknownRecords) {
    TReplay r(Metafile([](TMetaFileWriter& w) {
        w.ExcludeClipRect({1, 2, 3, 4});       // 29, unsupported
        w.Record(kEmrSetMiterLimit, U32(10));  // 58, unsupported
        w.Record(kEmrSetIcmMode, U32(1));      // 98, unsupported
        w.Record(117, "");                     // EMR_TRANSPARENTDIB
        w.SetStretchBltMode(kStretchHalftone); // ignored
        w.Comment("EMF+....");                 // ignored
        w.Record(kEmrFillRgn, std::string(28, '\0'));  // ignored
        w.Record(kEmrPolyDraw, std::string(20, '\0'));  // known, but logged by number
        w.Record(69, "");
        w.Record(200, "");
        w.Rectangle({1, 1, 5, 5});
    }));
    EXPECT_THAT(r.Reader.ErrorLog(), ElementsAre("EMR_EXCLUDECLIPRECT", "EMR_SETMITERLIMIT", "EMR_SETICMMODE",
                                                 "EMR_TRANSPARENTDIB", "56", "69", "200"));
    EXPECT_THAT(r.Drawing(), ElementsAre("Rectangle [1,1,5,5]"));
    // Eleven records from the body plus the header and the end record: skipped records are counted
    // like the others.
    EXPECT_EQ(r.Reader.Count(), 13);
}

TEST(MetaFileReader, PointRecordsIn32And16BitForms) {
    const std::vector<TMetaPoint> small = {{1, 2}, {3, -4}, {5, 6}, {7, 8}};
    // 100000 and -70000 do not fit the 16-bit range of -32768 to 32767, and one such coordinate in
    // the list is enough to need the 32-bit records.
    const std::vector<TMetaPoint> large = {{100000, 2}, {3, -70000}, {5, 6}, {7, 8}};
    for (bool isSmall : {true, false}) {
        const std::vector<TMetaPoint>& points = isSmall ? small : large;
        TMetaFileWriter w(100, 100);
        w.PolyBezier(points);
        w.Polygon(points);
        w.PolyLine(points);
        // The To forms start at the current position, so a single curve needs three points here,
        // where PolyBezier needs four. Passing fewer points also shows that the count is read from
        // the record.
        w.PolyBezierTo(std::span(points).first(3));
        w.PolyLineTo(std::span(points).first(2));
        const std::string emf = w.Finish();
        // The writer chose the 16-bit records for the small coordinates.
        const std::uint32_t firstType = static_cast<std::uint8_t>(emf[TEnhMetaHeader::kSize]);
        // Both record types are below 256, so the lowest byte of the type field is enough to tell
        // them apart.
        EXPECT_EQ(firstType, isSmall ? kEmrPolyBezier16 : kEmrPolyBezier);
        TReplay r(emf);
        const std::string p = " (" + std::to_string(points[0].X) + "," + std::to_string(points[0].Y) + ") (" +
                              std::to_string(points[1].X) + "," + std::to_string(points[1].Y) + ")";
        const std::string all = p + " (5,6) (7,8)";
        EXPECT_THAT(r.Drawing(), ElementsAre("PolyBezier" + all, "Polygon" + all, "PolyLine" + all,
                                             "PolyBezierTo" + p + " (5,6)", "PolyLineTo" + p));
    }
}

TEST(MetaFileReader, PolyPolylineIsOnePolyLinePerFigure) {
    const std::vector<TMetaPoint> points = {{0, 0}, {10, 0}, {20, 5}, {30, 5}, {40, 0}};
    const std::vector<std::int32_t> counts = {2, 3};
    for (bool small : {true, false}) {
        // The counts cut the five points into 2 and 3. Lines are split into separate calls, so
        // nothing joins (10,0) to (20,5). The polygon stays one call with its counts, since
        // figures filled together can cut holes in each other.
        TReplay r(Metafile([&](TMetaFileWriter& w) {
            w.SetSmallPoints(small);
            w.PolyPolyline(points, counts);
            w.PolyPolygon(points, counts);
        }));
        EXPECT_THAT(r.Drawing(), ElementsAre("PolyLine (0,0) (10,0)", "PolyLine (20,5) (30,5) (40,0)",
                                             "PolyPolygon 2 3 : (0,0) (10,0) (20,5) (30,5) (40,0)"))
            << small;
    }
}

TEST(MetaFileReader, StateMappingAndShapeRecords) {
    // Each writer call here has one receiver call with the same arguments, and the list is
    // compared in order and in full, so a record that is dropped, doubled or has two fields
    // swapped fails the test.
    TReplay r(Metafile([](TMetaFileWriter& w) {
        w.SetMapMode(kMmAnisotropic);
        w.SetWindowOrg({-5, -6});
        w.SetWindowExt({1000, 2000});
        w.SetViewportOrg({1, 2});
        w.SetViewportExt({100, 200});
        // Numerator and denominator alternate, first for x and then for y, so four different
        // numbers reveal a mix-up: 1/2 and 3/4.
        w.ScaleWindowExt(1, 2, 3, 4);
        w.SetBrushOrg({7, 8});
        w.SetBkMode(kBkOpaque);
        w.SetBkColor(0x00FFFF);
        w.SetTextColor(0x0000FF);
        // The flags arrive combined and undecoded: baseline 24 and centre 6 make the 30 in the
        // expected call.
        w.SetTextAlign(kTaBaseline | kTaCenter);
        w.SetPolyFillMode(kFillWinding);
        w.SetArcDirection(kArcClockwise);
        w.SetMapperFlags(1);
        w.SaveDC();
        // 0.5 is exact in a 32-bit float, so the printed value can be compared as text.
        w.SetWorldTransform({2, 0, 0, 0.5f, 10, -20});
        w.ModifyWorldTransform({1, 0, 0, 1, 3, 4}, kMwtLeftMultiply);
        w.IntersectClipRect({0, 0, 50, 60});
        w.RestoreDC(-1);
        w.SetMetaRgn();
        w.OffsetClipRgn(3, -3);
        w.MoveTo(1, 2);
        w.LineTo(3, 4);
        w.Ellipse({1, 2, 30, 40});
        w.RoundRect({1, 2, 30, 40}, {5, 6});
        w.Arc({0, 0, 10, 10}, {10, 5}, {0, 5});
        w.ArcTo({0, 0, 10, 10}, {10, 5}, {0, 5});
        w.Chord({0, 0, 10, 10}, {10, 5}, {0, 5});
        w.Pie({0, 0, 10, 10}, {10, 5}, {0, 5});
        w.AngleArc({50, 50}, 20, 45.0f, 90.0f);
        w.SetPixel({9, 9}, 0x112233);
        w.FloodFill({4, 4}, 0x000000, 1);
        w.BeginPath();
        w.Rectangle({0, 0, 10, 10});
        w.CloseFigure();
        w.EndPath();
        w.FillPath();
        w.StrokePath();
        w.StrokeAndFillPath();
        w.SelectClipPath(kRgnAnd);
    }));
    EXPECT_THAT(r.Drawing(),
                ElementsAre("SetMapMode 8", "SetWindowOrg (-5,-6)", "SetWindowExt 1000x2000", "SetViewportOrg (1,2)",
                            "SetViewportExt 100x200", "ScaleWindowExt 1/2 3/4", "SetBrushOrg (7,8)", "SetBkMode 2",
                            "SetBkColor 00FFFF", "SetTextColor 0000FF", "SetTextAlignmentFlags 30",
                            "SetPolyFillMode 2", "SetArcDirection 2", "SetFontMapperFlags 1", "SaveDC",
                            "SetWorldTransform 2 0 0 0.5 10 -20", "ModifyWorldTransform 1 0 0 1 3 4 mode 2",
                            "IntersectClipRect [0,0,50,60]", "RestoreDC -1", "SetMetaRgn", "OffsetClipRegion 3,-3",
                            "MoveTo (1,2)", "LineTo (3,4)", "Ellipse [1,2,30,40]", "RoundRect [1,2,30,40] 5x6",
                            "Arc [0,0,10,10] (10,5) (0,5)", "ArcTo [0,0,10,10] (10,5) (0,5)",
                            "Chord [0,0,10,10] (10,5) (0,5)", "Pie [0,0,10,10] (10,5) (0,5)",
                            "AngleArc (50,50) 20 45 90", "SetPixelColor (9,9) 112233", "FloodFill (4,4) 000000 1",
                            "BeginPath", "Rectangle [0,0,10,10]", "CloseFigure", "EndPath", "FillPath", "StrokePath",
                            "StrokeAndFillPath", "SelectClipPath 1"));
    EXPECT_TRUE(r.Reader.ErrorLog().empty());
}

TEST(MetaFileReader, ObjectTableSelectsPensBrushesAndFonts) {
    TMetaFont font;
    font.Name = "Liberation Serif";
    // A negative height is the character height in pixels. At 96 pixels per inch 24 pixels are 24
    // * 72 / 96 = 18 points, the size in the expected call.
    font.Height = -24;
    font.Escapement = 450;
    font.Weight = 700;
    // Bold is not set here, yet style 7 is expected with three bits: the third follows from the
    // weight of 700.
    font.Style.Include(fsItalic).Include(fsUnderline);
    font.CharSet = 0;
    TReplay r(Metafile([&](TMetaFileWriter& w) {
        // The mode makes no call of its own but reaches the receiver with the pens, which is why
        // even the stock null pen is expected with mode 7.
        w.SetRop2(7);  // R2_XORPEN: the pen mode, kept across pen selections
        // Creating an object only fills a slot of the table. The receiver hears of it when it is
        // selected, so the expected list has nothing for the four creations.
        const auto pen = w.CreatePen(kPsDash, 3, 0x0000FF);
        const auto brush = w.CreateBrush(kBsHatched, 0x00FF00, kHsCross);
        const auto f = w.CreateFont(font);
        const std::uint32_t dashes[] = {4, 2};
        const auto ext = w.ExtCreatePen(TMetaPen::kPsGeometric | TMetaPen::kPsUserStyle | TMetaPen::kPsEndCapFlat,
                                        5, 0xFF0000, kBsSolid, 0, dashes);
        w.SelectObject(pen);
        w.SelectObject(brush);
        w.SelectObject(f);
        w.Rectangle({0, 0, 1, 1});
        w.SelectObject(ext);
        w.Rectangle({0, 0, 2, 2});
        w.DeleteObject(pen);
        // The slot lies inside the table but is empty, which is passed over without a log entry.
        // An index outside the table is logged, as the next test shows.
        w.SelectObject(pen);  // an empty slot: ignored
        w.SelectStockObject(kNullBrush);
        w.SelectStockObject(kNullPen);
        w.SelectStockObject(kAnsiVarFont);
        w.Rectangle({0, 0, 3, 3});
    }));
    EXPECT_THAT(r.Drawing(),
                ElementsAre("Pen 0000FF style 1 width 3 mode 7",
                            "Brush 00FF00 style 6",
                            "SetFont Font \"Liberation Serif\" height -24 size 18 weight 700 style 7 charset 0 "
                            "escapement 450",
                            "SetFontAngle 450", "Rectangle [0,0,1,1]",
                            "Pen FF0000 style 1 width 5 mode 7 flags 010200 dashes 4 2", "Rectangle [0,0,2,2]",
                            "Pen 000000 style 5 width 0 mode 7", "Brush FFFFFF style 1",
                            "Font \"Arial\" height -11 size 8 weight 400 style 0 charset 1 escapement 0",
                            "SetFontAngle 0", "Rectangle [0,0,3,3]"));
    EXPECT_TRUE(r.Reader.ErrorLog().empty());
    // The stock hollow brush: clear, in white.
    EXPECT_EQ(r.Graphics.GetBrush().Style, bsClear);
    // Style and colour come from the receiver's current brush, which keeps the last brush
    // selected.
    EXPECT_EQ(r.Graphics.GetBrush().Color, kWhite);
    // The table is freed at the end of the replay.
    EXPECT_TRUE(r.Reader.GDIObjects().empty());
}

TEST(MetaFileReader, ObjectIndicesOutsideTheTableAreIgnored) {
    // The header declares two handles and slot 0 is reserved for the metafile itself, so index 1
    // is the one usable slot, and the writer gives it to the pen.
    std::string emf = Metafile([](TMetaFileWriter& w) {
        const auto pen = w.CreatePen(kPsSolid, 2, 0x0000FF);
        w.SelectObject(pen);
        w.SelectObject(40);      // beyond the table
        w.DeleteObject(40);
        w.SelectStockObject(99);  // no such stock object
        w.Rectangle({0, 0, 1, 1});
    });
    // A pen created into a slot the header does not declare.
    Patch(emf, kEmrCreatePen, 8, 9);
    TReplay r(emf);
    EXPECT_THAT(r.Drawing(), ElementsAre("Rectangle [0,0,1,1]"));
    EXPECT_THAT(r.Reader.ErrorLog(),
                ElementsAre("EMR_CREATEPEN at byte 108: object index 9 outside the table of 2 handles",
                            "EMR_SELECTOBJECT at byte 148: object index 40 outside the table of 2 handles",
                            "EMR_DELETEOBJECT at byte 160: object index 40 outside the table of 2 handles",
                            "EMR_SELECTOBJECT at byte 172: stock object 99 unknown"));
}

TEST(MetaFileReader, TextRecordsAnsiAndWide) {
    // The code page is shared by the whole process, so it is saved here and put back after the
    // replay; other tests would otherwise decode their text with this one.
    const int codePage = platform::AnsiCodePage();
    platform::SetAnsiCodePage(1252);
    const std::int32_t dx[] = {7, 8, 9, 10};
    TReplay r(Metafile([&](TMetaFileWriter& w) {
        // Four characters that fill the string area exactly.
        w.ExtTextOutA(10, 20, 0, {1, 2, 3, 4}, "Ol\xE1!", dx);
        // Opaque is 2 and clipped is 4, so the receiver gets text flags 6. No spacing is passed,
        // and the expected text call accordingly has no list of advances.
        w.ExtTextOutW(10, 20, kEtoOpaque | kEtoClipped, {0, 0, 50, 10}, u"\u20AC \u05D0");
        // Glyph indices travel as 16-bit units and must not be treated as characters: 10 and 13
        // would be line breaks in a text but are plain glyph numbers here.
        w.ExtTextOutW(5, 5, kEtoGlyphIndex, {}, std::u16string(u"\x0003\x000A\x000D"), std::span(dx).first(3));
        // An empty string still has to reach the receiver, because the opaque flag asks for its
        // rectangle to be filled.
        w.ExtTextOutW(0, 0, kEtoOpaque, {0, 0, 9, 9}, u"");
    }));
    // The code page goes back before the checks, since a failing ASSERT leaves the test at once
    // and would skip anything after it.
    platform::SetAnsiCodePage(codePage);
    const std::vector<std::string> text = r.Graphics.CallsStartingWith("TextRect");
    ASSERT_EQ(text.size(), 4u);
    EXPECT_EQ(text[0], "TextRect [1,2,3,4] (10,20) \"Olá!\" [7 8 9 10]");
    EXPECT_EQ(text[1], "TextRect [0,0,50,10] (10,20) \"€ א\"");
    EXPECT_EQ(text[2], "TextRect [0,0,0,0] (5,5) \"\x03\n\r\" [7 8 9]");
    EXPECT_EQ(text[3], "TextRect [0,0,9,9] (0,0) \"\"");
    // The text flags precede each text; the opaque flag makes the brush solid.
    EXPECT_THAT(r.Graphics.CallsStartingWith("SetTextFlags"),
                ElementsAre("SetTextFlags 0", "SetTextFlags 6", "SetTextFlags 16", "SetTextFlags 2"));
    EXPECT_TRUE(r.Reader.ErrorLog().empty());
}

TEST(MetaFileReader, DoubleByteAnsiTextSumsTheAdvancesOfEachCharacter) {
    const int codePage = platform::AnsiCodePage();
    platform::SetAnsiCodePage(932);
    const std::int32_t dx[] = {5, 6, 7};
    // The record has one advance per byte, the receiver wants one per character. The second
    // character takes two bytes, so its advance is 6 + 7 = 13, and the first keeps its 5.
    TReplay r(Metafile([&](TMetaFileWriter& w) { w.ExtTextOutA(0, 0, 0, {}, "a\x82\xA0", dx); }));  // "aあ"
    platform::SetAnsiCodePage(codePage);
    EXPECT_THAT(r.Graphics.CallsStartingWith("TextRect"), ElementsAre("TextRect [0,0,0,0] (0,0) \"aあ\" [5 13]"));
}

TEST(MetaFileReader, TextWithoutItsRectangleField) {
    // ETO_NO_RECT, and a writer that left the rectangle out: the spacing
    // offset follows the options and the string comes right after it.
    std::string payload = Fields({0, 0, 0, 0, 1, 0x3F800000, 0x3F800000});  // bounds, mode, scales
    // Seven fields before and six here end at byte 8 + 13 * 4 = 60, where the string starts. Its
    // two characters take 4 bytes, so the advances start at 64. With the 16-byte rectangle in
    // place, both would lie further back.
    payload += Fields({7, 9, 2, 60, kEtoNoRect, 64});  // reference, 2 characters at 60, options, offDx
    // The explicit length is needed because the text contains zero bytes; without it the string
    // would end after the first letter.
    payload += std::string("O\0k\0", 4) + Fields({11, 12});
    TReplay r(Metafile([&](TMetaFileWriter& w) { w.Record(kEmrExtTextOutW, payload); }));
    EXPECT_THAT(r.Graphics.CallsStartingWith("TextRect"), ElementsAre("TextRect [0,0,0,0] (7,9) \"Ok\" [11 12]"));
    EXPECT_TRUE(r.Reader.ErrorLog().empty());
}

TEST(MetaFileReader, SpacingWithVerticalAdvancesKeepsTheHorizontalOnes) {
    const std::int32_t dx[] = {7, 1, 8, 2};
    // With the vertical flag the list holds pairs: (7,1) for the first character and (8,2) for the
    // second. The receiver gets 7 and 8, and the vertical parts are dropped.
    std::string emf = Metafile([&](TMetaFileWriter& w) { w.ExtTextOutW(0, 0, kEtoPdy, {}, u"ab", dx); });
    // The writer counts the list by units; the record carries two per unit.
    TReplay r(emf);
    EXPECT_THAT(r.Graphics.CallsStartingWith("TextRect"), ElementsAre("TextRect [0,0,0,0] (0,0) \"ab\" [7 8]"));
}

TEST(MetaFileReader, BitmapRecordsOfEveryDepth) {
    using testing_support::DibHeader;
    using testing_support::DibPalette;
    // 2 x 2 pixels: top row red, green; bottom row blue, white (bottom-up rows, each padded to 4 bytes).
    const std::uint32_t red = 0x0000FF, green = 0x00FF00, blue = 0xFF0000, white = 0xFFFFFF;
    struct TCase {
        int bits;
        std::string info, data;
    } cases[] = {
        {1, DibHeader(2, 2, 1) + DibPalette({blue, white}), std::string("\x40\0\0\0\x80\0\0\0", 8)},
        {4, DibHeader(2, 2, 4, 0, 4) + DibPalette({red, green, blue, white}), std::string("\x23\0\0\0\x01\0\0\0", 8)},
        {8, DibHeader(2, 2, 8, 0, 4) + DibPalette({red, green, blue, white}), std::string("\x02\x03\0\0\x00\x01\0\0", 8)},
        {16, DibHeader(2, 2, 16), std::string("\x1F\x00\xFF\x7F\x00\x7C\xE0\x03", 8)},
        {24, DibHeader(2, 2, 24), std::string("\xFF\0\0\xFF\xFF\xFF\0\0\0\0\xFF\0\xFF\0\0\0", 16)},
        {32, DibHeader(2, 2, 32), std::string("\xFF\0\0\0\xFF\xFF\xFF\0\0\0\xFF\0\0\xFF\0\0", 16)},
    };
    // The same picture goes through each depth, so one set of pixel checks serves them all.
    // Palette bitmaps keep their depth on the way to the receiver, while 16, 24 and 32 bits arrive
    // as 24.
    for (const TCase& c : cases) {
        TReplay r(Metafile([&](TMetaFileWriter& w) { w.StretchDIBits({10, 10, 30, 30}, c.info, c.data); }));
        // The bitmap is used by index just below, so the test has to stop here if none arrived;
        // the log says why the reader refused it.
        ASSERT_EQ(r.Graphics.Bitmaps.size(), 1u) << c.bits << " " << testing::PrintToString(r.Reader.ErrorLog());
        const platform::TBitmap& b = r.Graphics.Bitmaps[0];
        EXPECT_EQ(r.Drawing().back(), "StretchDraw [10,10,30,30] 2x2x" + std::to_string(c.bits <= 8 ? c.bits : 24))
            << c.bits;
        EXPECT_EQ(b.Pixel(0, 1), c.bits == 1 ? blue : blue) << c.bits;
        EXPECT_EQ(b.Pixel(1, 1), white) << c.bits;
        // Two palette entries cannot hold four colours, so the picture of 1 bit has no red and
        // green to look for. In the others row 0 is the top row, although the file stores the
        // bottom row first.
        if (c.bits != 1) {
            EXPECT_EQ(b.Pixel(0, 0), red) << c.bits;
            EXPECT_EQ(b.Pixel(1, 0), green) << c.bits;
        }
    }
}

TEST(MetaFileReader, BlitRecords) {
    platform::TBitmap bitmap(3, 2);
    bitmap.Fill(0x336699);
    TReplay r(Metafile([&](TMetaFileWriter& w) {
        // A target of the bitmap's own size becomes Draw, another size becomes StretchDraw. The
        // copy mode is set before each bitmap, so a mode from an earlier blit cannot leak into the
        // next.
        w.BitBlt(1, 2, bitmap);
        // No bitmap is involved, so the raster operation goes along with the call itself and no
        // copy mode is set.
        w.PatBlt({0, 0, 8, 9}, kRopPatCopy);
        w.StretchBlt({0, 0, 30, 20}, bitmap, kRopSrcAnd);
        w.StretchDIBits({5, 5, 8, 7}, bitmap);
        w.MaskBlt(4, 4, bitmap, 0x336699);
        // The two transparent blits differ only in their target: 3 x 2 matches the bitmap and is
        // drawn plainly, 6 x 4 is twice the size and is stretched. The colour goes to the receiver
        // with the bitmap.
        w.TransparentBlt({0, 0, 3, 2}, bitmap, 0x112233);
        w.TransparentBlt({0, 0, 6, 4}, bitmap, 0x112233);
    }));
    EXPECT_THAT(r.Drawing(),
                ElementsAre("SetCopyMode CC0020", "Draw (1,2) 3x2x24", "PatBlt [0,0,8,9] F00021",
                            "SetCopyMode 8800C6", "StretchDraw [0,0,30,20] 3x2x24", "SetCopyMode CC0020",
                            "StretchDraw [5,5,8,7] 3x2x24", "SetCopyMode CC0020",
                            "Draw (4,4) 3x2x24 transparent 336699", "SetCopyMode 8800C6",
                            "Draw (0,0) 3x2x24 transparent 112233", "SetCopyMode 8800C6",
                            "StretchDraw [0,0,6,4] 3x2x24 transparent 112233"));
    // The corner furthest from the origin is checked, so a bitmap cut short or read with a wrong
    // row length is noticed.
    EXPECT_EQ(r.Graphics.Bitmaps[0].Pixel(2, 1), 0x336699u);
    EXPECT_TRUE(r.Reader.ErrorLog().empty());
}

TEST(MetaFileReader, ClipRegions) {
    TMetaRegion region;
    region.Bounds = {0, 0, 20, 20};
    region.Rects = {{0, 0, 10, 10}, {20, 20, 10, 10}, {5, 5, 5, 9}};  // the second is backwards, the third empty
    TReplay r(Metafile([&](TMetaFileWriter& w) {
        // The backwards rectangle comes out as [10,10,20,20] and the empty one, 5 to 5 across, is
        // dropped, so the receiver gets two of the three in good order.
        w.ExtSelectClipRgn(&region, kRgnCopy);
        // A null region is a call of its own, expected as "none", and not the same as a region
        // without rectangles.
        w.ExtSelectClipRgn(nullptr, kRgnCopy);
    }));
    EXPECT_THAT(r.Drawing(), ElementsAre("ExtSelectClipRgn 5 [0,0,20,20] [0,0,10,10] [10,10,20,20]",
                                         "ExtSelectClipRgn 5 none"));
}

TEST(MetaFileReader, GradientRecords) {
    // Only a rectangle between two vertices is converted. The two hand-made records are well
    // formed as far as their counts go, so they end in the log by plain name, like unsupported
    // records, and not as damaged ones.
    TReplay r(Metafile([](TMetaFileWriter& w) {
        w.GradientFill({0, 0, 40, 10}, 0x0000FF, 0xFF0000, kGradientFillRectH);
        w.GradientFill({0, 0, 40, 10}, 0x00FF00, 0x000000, kGradientFillRectV);
        // Three vertices: not converted, nothing drawn.
        std::string three = Fields({0, 0, 9, 9, 3, 1, kGradientFillRectH});
        // A vertex is four fields, its position and its packed colour. Zeros will do, because the
        // record is turned down for its count.
        for (int i = 0; i < 3; ++i) three += Fields({0, 0, 0, 0});
        three += Fields({0, 1});
        w.Record(kEmrGradientFill, three);
        // Triangles: not converted.
        std::string triangle = Fields({0, 0, 9, 9, 2, 1, kGradientFillTriangle});
        for (int i = 0; i < 2; ++i) triangle += Fields({0, 0, 0, 0});
        // A triangle names three vertices where a rectangle names two, so the mesh entry is one
        // field longer.
        triangle += Fields({0, 1, 0});
        w.Record(kEmrGradientFill, triangle);
    }));
    EXPECT_THAT(r.Drawing(), ElementsAre("GradientFill [0,0,40,10] 0000FF FF0000 0",
                                         "GradientFill [0,0,40,10] 00FF00 000000 1"));
    EXPECT_THAT(r.Reader.ErrorLog(), ElementsAre("EMR_GRADIENTFILL", "EMR_GRADIENTFILL"));
}

TEST(MetaFileReader, RecordsThatCannotBeReadAreSkippedWhole) {
    // Each case writes one bad record right after the header, which is why the log entries agree
    // on byte 108. The rule under test is that such a record has no effect at all: one log entry,
    // no call to the receiver, and the replay goes on.
    struct TCase {
        const char* name;
        std::function<void(TMetaFileWriter&)> body;
        // Changes the finished bytes where the writer would not produce the error itself; null
        // when the body already writes a bad record.
        std::function<void(std::string&)> damage;
        const char* log;
    } cases[] = {
        {"point count beyond the record", [](TMetaFileWriter& w) { w.Polygon(std::vector<TMetaPoint>{{1, 1}, {2, 2}, {3, 3}}); },
         [](std::string& e) { Patch(e, kEmrPolygon16, 24, 1000); },
         "EMR_POLYGON16 at byte 108: 1000 points outside the record"},
        {"huge point count", [](TMetaFileWriter& w) { w.Polygon(std::vector<TMetaPoint>{{1, 1}, {2, 2}, {3, 3}}); },
         [](std::string& e) { Patch(e, kEmrPolygon16, 24, 0xFFFFFFFF); },
         "EMR_POLYGON16 at byte 108: 4294967295 points outside the record"},
        {"figure counts beyond the points",
         [](TMetaFileWriter& w) {
             const std::vector<TMetaPoint> p = {{0, 0}, {1, 1}, {2, 2}};
             // The second count, at offset 36, becomes 5, so the figures claim 1 + 5 = 6 points
             // where the record has 3.
             const std::vector<std::int32_t> c = {1, 2};
             w.PolyPolygon(p, c);
         },
         [](std::string& e) { Patch(e, kEmrPolyPolygon16, 36, 5); },
         "EMR_POLYPOLYGON16 at byte 108: figure counts add up to 6 of 3 points"},
        {"negative figure count",
         [](TMetaFileWriter& w) {
             const std::vector<TMetaPoint> p = {{0, 0}, {1, 1}, {2, 2}};
             // The first count, at offset 32, becomes -1 when read as signed. The sum would then
             // be -1 + 2 = 1, which is within the 3 points, so a check of the sum alone would let
             // it through.
             const std::vector<std::int32_t> c = {1, 2};
             w.PolyPolyline(p, c);
         },
         [](std::string& e) { Patch(e, kEmrPolyPolyline16, 32, 0xFFFFFFFF); },
         "EMR_POLYPOLYLINE16 at byte 108: negative figure count"},
        {"field beyond a short record", [](TMetaFileWriter& w) { w.Record(kEmrRectangle, U32(1)); }, nullptr,
         "EMR_RECTANGLE at byte 108: field at 12 outside the record"},
        {"string offset outside", [](TMetaFileWriter& w) { w.ExtTextOutW(0, 0, 0, {}, u"abc"); },
         [](std::string& e) { Patch(e, kEmrExtTextOutW, 48, 4000); },
         "EMR_EXTTEXTOUTW at byte 108: string outside the record"},
        {"character count beyond the record", [](TMetaFileWriter& w) { w.ExtTextOutA(0, 0, 0, {}, "abc"); },
         [](std::string& e) { Patch(e, kEmrExtTextOutA, 44, 0x80000000); },
         "EMR_EXTTEXTOUTA at byte 108: string outside the record"},
        {"zero denominator", [](TMetaFileWriter& w) { w.ScaleWindowExt(1, 0, 1, 1); }, nullptr,
         "EMR_SCALEWINDOWEXTEX at byte 108: zero denominator"},
        {"transform not finite",
         [](TMetaFileWriter& w) { w.SetWorldTransform({std::numeric_limits<float>::quiet_NaN(), 0, 0, 1, 0, 0}); },
         nullptr, "EMR_SETWORLDTRANSFORM at byte 108: transform is not finite"},
        {"infinite modification",
         [](TMetaFileWriter& w) {
             // The infinity is in the offset and the other entries are an identity, so the check
             // has to cover all six numbers of the transform.
             w.ModifyWorldTransform({1, 0, 0, 1, std::numeric_limits<float>::infinity(), 0}, kMwtLeftMultiply);
         },
         nullptr, "EMR_MODIFYWORLDTRANSFORM at byte 108: transform is not finite"},
        {"angle not finite",
         [](TMetaFileWriter& w) { w.AngleArc({0, 0}, 5, 0, std::numeric_limits<float>::infinity()); }, nullptr,
         "EMR_ANGLEARC at byte 108: angle is not finite"},
        {"bitmap bits outside",
         [](TMetaFileWriter& w) { w.StretchDIBits({0, 0, 4, 4}, platform::TBitmap(4, 4)); },
         [](std::string& e) { Patch(e, kEmrStretchDIBits, 60, 100000); },
         "EMR_STRETCHDIBITS at byte 108: bitmap bits outside the record"},
        {"bitmap header offset outside",
         [](TMetaFileWriter& w) { w.BitBlt(0, 0, platform::TBitmap(4, 4)); },
         [](std::string& e) { Patch(e, kEmrBitBlt, 84, 0xFFFFFFF0); },
         "EMR_BITBLT at byte 108: bitmap header outside the record"},
        {"bitmap that does not decode",
         [](TMetaFileWriter& w) { w.StretchDIBits({0, 0, 4, 4}, platform::TBitmap(4, 4)); },
         [](std::string& e) { Patch(e, kEmrStretchDIBits, 80 + 4, 5000); },  // its width: rows run past the bits
         "EMR_STRETCHDIBITS at byte 108: bitmap: device-independent bitmap: pixel data is truncated"},
        {"region rectangles beyond the region data",
         [](TMetaFileWriter& w) {
             TMetaRegion region;
             // One rectangle is stored, and the count at offset 24 is then raised to 3. The region
             // data itself still fits the record, so the count has to be checked against that
             // data.
             region.Rects = {{0, 0, 1, 1}};
             w.ExtSelectClipRgn(&region, kRgnCopy);
         },
         [](std::string& e) { Patch(e, kEmrExtSelectClipRgn, 24, 3); },
         "EMR_EXTSELECTCLIPRGN at byte 108: 3 region rectangles outside the region data"},
        {"region data beyond the record",
         [](TMetaFileWriter& w) {
             TMetaRegion region;
             // Here the byte length of the region data, at offset 8, is what gets changed: 4096
             // bytes run past the record before the count matters.
             region.Rects = {{0, 0, 1, 1}};
             w.ExtSelectClipRgn(&region, kRgnCopy);
         },
         [](std::string& e) { Patch(e, kEmrExtSelectClipRgn, 8, 4096); },
         "EMR_EXTSELECTCLIPRGN at byte 108: region data outside the record"},
        {"font record too short", [](TMetaFileWriter& w) { w.Record(kEmrExtCreateFontIndirectW, Fields({1, 0, 0})); },
         nullptr, "EMR_EXTCREATEFONTINDIRECTW at byte 108: logical font outside the record"},
        {"pen style entries beyond the record",
         [](TMetaFileWriter& w) { w.ExtCreatePen(TMetaPen::kPsUserStyle, 1, 0); },
         [](std::string& e) { Patch(e, kEmrExtCreatePen, 48, 1u << 30); },
         "EMR_EXTCREATEPEN at byte 108: 1073741824 style entries outside the record"},
        {"unknown raster operation", [](TMetaFileWriter& w) { w.SetRop2(17); }, nullptr,
         "EMR_SETROP2 at byte 108: raster operation 17 unknown"},
        {"a second header", [](TMetaFileWriter& w) { w.Record(kEmrHeader, std::string(80, '\0')); }, nullptr,
         "EMR_HEADER at byte 108: a second header record"},
    };
    for (const TCase& c : cases) {
        std::string emf = Metafile([&](TMetaFileWriter& w) {
            c.body(w);
            w.Rectangle({1, 2, 3, 4});  // the replay goes on after the bad record
        });
        // The damage comes after Finish, when offsets are final, and Patch changes the first
        // record of the type, which is the one the case wrote.
        if (c.damage) c.damage(emf);
        TReplay r(emf);
        EXPECT_THAT(r.Reader.ErrorLog(), ElementsAre(c.log)) << c.name;
        // The good rectangle must be the sole drawing, so a record has to be read completely
        // before the receiver is called. The short rectangle record shows it: its 12 bytes hold
        // one field, reading the next at offset 12 fails, and no half-read rectangle is drawn.
        EXPECT_THAT(r.Drawing(), ElementsAre("Rectangle [1,2,3,4]")) << c.name;
    }
}

TEST(MetaFileReader, TextWhoseSpacingCannotBeReadIsDrawnWithoutIt) {
    const std::int32_t dx[] = {1, 2};
    std::string emf = Metafile([&](TMetaFileWriter& w) { w.ExtTextOutW(0, 0, 0, {}, u"ab", dx); });
    // Offset 72 holds the position of the spacing list. A bad position of the string itself costs
    // the whole record, but text can be drawn without its spacing, so the reader logs this and
    // carries on with the same record.
    Patch(emf, kEmrExtTextOutW, 72, 2000);
    TReplay r(emf);
    EXPECT_THAT(r.Drawing(), ElementsAre("SetTextFlags 0", "TextRect [0,0,0,0] (0,0) \"ab\""));
    EXPECT_THAT(r.Reader.ErrorLog(), ElementsAre("EMR_EXTTEXTOUTW at byte 108: spacing list of 2 characters outside "
                                                 "the record; the text is drawn without it"));
}

TEST(MetaFileReader, RecordSizesThatBreakTheWalkEndIt) {
    struct TCase {
        const char* name;
        std::uint32_t size;
        const char* log;
    } cases[] = {
        {"past the end", 100000, "EMR_RECTANGLE at byte 132: record size 100000 runs past the end of the metafile; the rest is not read"},
        {"below 8", 4, "EMR_RECTANGLE at byte 132: record size 4 is below 8 bytes; the rest is not read"},
        {"zero", 0, "EMR_RECTANGLE at byte 132: record size 0 is below 8 bytes; the rest is not read"},
    };
    // The size is the one way to find the next record, so once it is wrong the walk cannot go on,
    // unlike after a bad field inside a record. A size of 0 would otherwise read the same record
    // forever.
    for (const TCase& c : cases) {
        std::string emf = Metafile([](TMetaFileWriter& w) {
            w.Ellipse({0, 0, 1, 1});
            w.Rectangle({1, 2, 3, 4});
            w.Ellipse({5, 5, 6, 6});
        });
        // The header takes 108 bytes and the first ellipse 24, so the rectangle starts at 132,
        // with its size 4 bytes further on.
        emf.replace(132 + 4, 4, U32(c.size));
        TReplay r(emf);
        // The rectangle's own fields are intact, but it is not drawn either: the size is checked
        // before the record is played.
        EXPECT_THAT(r.Drawing(), ElementsAre("Ellipse [0,0,1,1]")) << c.name;
        EXPECT_THAT(r.Reader.ErrorLog(), ElementsAre(c.log)) << c.name;
    }
}

TEST(MetaFileReader, NothingAfterTheEndOfFileRecordIsRead) {
    std::string emf = Metafile([](TMetaFileWriter& w) { w.Rectangle({0, 0, 1, 1}); });
    // Without its header the second metafile adds an ellipse and another end record, both well
    // formed, so they are left out because of where they stand and not because of damage.
    emf += Metafile([](TMetaFileWriter& w) { w.Ellipse({0, 0, 1, 1}); }).substr(TEnhMetaHeader::kSize);
    emf += "junk";
    TReplay r(emf);
    EXPECT_THAT(r.Drawing(), ElementsAre("Rectangle [0,0,1,1]"));
    // Bytes behind the end record are no error, not even the last four, which are too few for a
    // record header.
    EXPECT_TRUE(r.Reader.ErrorLog().empty());
}

TEST(MetaFileReader, ReceiverErrorsEndTheReplayAndTheTableIsFreed) {
    // Stands for a receiver that cannot carry out a call. Its error has to reach the caller, while
    // an unreadable record is logged and skipped.
    struct TThrowing : TRecordingMetaGraphics {
        void OffsetClipRegion(std::int32_t, std::int32_t) override { throw EPDFError("not implemented"); }
    } g;
    const std::string emf = Metafile([](TMetaFileWriter& w) {
        // The selected pen is never deleted, so the table has an object in it when the error is
        // raised.
        w.SelectObject(w.CreatePen(kPsSolid, 1, 0));
        w.OffsetClipRgn(1, 1);
        w.Rectangle({0, 0, 1, 1});
    });
    // The reader is driven by hand here because TReplay replays in its constructor: the exception
    // would destroy it before its table could be checked.
    TMetaFileReader reader;
    reader.SetMetafile(emf);
    EXPECT_THROW(reader.Execute(g, {0, 0, 10, 10}), EPDFError);
    EXPECT_TRUE(g.CallsStartingWith("Rectangle").empty());
    // The table has to be emptied on the way out of an exception too, not just after a replay that
    // reaches its end.
    EXPECT_TRUE(reader.GDIObjects().empty());
}
