// The metafile writer: a well-formed file (header totals, record sizes,
// handle table) that reads back record for record.

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <cstring>

#include "pdf/graphics/MetaConstants.h"
#include "pdf/graphics/TEnhMetaHeader.h"
#include "pdf/graphics/TMetaFileReader.h"
#include "pdf/graphics/TMetaFileWriter.h"
#include "platform/graphics/TBitmap.h"
#include "support/TRecordingMetaGraphics.h"

using namespace pdf;
using ::testing::ElementsAre;

namespace {

// Copies the four bytes out, since an offset into a string carries no alignment promise for a
// direct read. There is no bounds check: the caller keeps at + 4 within the string.
std::uint32_t At(const std::string& b, std::size_t at) {
    std::uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

// Type and size of every record.
std::vector<std::pair<std::uint32_t, std::uint32_t>> Records(const std::string& emf) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
    // Both fields are read only while eight bytes remain, so a shorter tail is not listed.
    for (std::size_t pos = 0; pos + 8 <= emf.size();) {
        out.emplace_back(At(emf, pos), At(emf, pos + 4));
        // A size of 0 would leave pos where it is and loop forever. The bad record is already in
        // the list, so a test still sees it.
        if (At(emf, pos + 4) < 8) break;
        pos += At(emf, pos + 4);
    }
    return out;
}

}  // namespace

TEST(MetaFileWriter, HeaderTotalsAndRecordSizes) {
    TMetaFileWriter w(300, 150);
    // The explicit length keeps the NUL in the middle; without it the string would end after seven
    // units.
    w.SetDescription(std::u16string(u"Tellaro\0bar code", 16));
    const std::vector<TMetaPoint> odd = {{1, 1}, {2, 2}, {3, 3}};  // 16-bit points: 12 bytes, padded
    w.PolyLine(odd);
    // Five single-byte characters do not fill whole 32-bit words, so the size check below catches
    // a record left unpadded.
    w.ExtTextOutA(0, 0, 0, {}, "abcde");
    w.StretchDIBits({0, 0, 3, 3}, platform::TBitmap(3, 3, platform::TPixelFormat::pf1bit));
    w.SelectObject(w.CreateBrush(kBsSolid, 0x123456));
    const std::string emf = w.Finish();

    const TEnhMetaHeader h = TEnhMetaHeader::Read(emf);
    EXPECT_EQ(h.Bytes, emf.size());
    const auto records = Records(emf);
    EXPECT_EQ(h.Records, records.size());
    EXPECT_EQ(records.back().first, kEmrEof);
    EXPECT_EQ(h.Handles, 2);  // slot 0 and the brush
    // Bounds are inclusive: 300 pixels run from 0 to 299, and the pixel width counts both ends.
    EXPECT_EQ(h.Bounds, (TMetaRect{0, 0, 299, 149}));
    EXPECT_EQ(h.PixelWidth(), 300);
    EXPECT_EQ(h.PixelHeight(), 150);
    std::size_t total = 0;
    for (const auto& [type, size] : records) {
        EXPECT_EQ(size % 4, 0u) << "record " << type;
        total += size;
    }
    EXPECT_EQ(total, emf.size());
    // The description follows the 108 header bytes: UTF-16 with its NUL and a closing NUL.
    EXPECT_EQ(h.offDescription, TEnhMetaHeader::kSize);
    // The text is 7 + 1 + 8 = 16 units, and the closing NUL makes 17.
    EXPECT_EQ(h.nDescription, 17u);
}

TEST(MetaFileWriter, DeletedHandlesAreUsedAgain) {
    TMetaFileWriter w(10, 10);
    const auto a = w.CreatePen(kPsSolid, 1, 0);
    const auto b = w.CreateBrush(kBsSolid, 0);
    w.DeleteObject(a);
    // Deleting the first pen freed slot 1, so this pen takes it instead of growing the table to
    // slot 3.
    const auto c = w.CreatePen(kPsDot, 1, 0);
    EXPECT_EQ(a, 1u);
    EXPECT_EQ(b, 2u);
    EXPECT_EQ(c, 1u);
    // Slots are counted, not creations: three objects were made, but the table holds only slots 0,
    // 1 and 2.
    EXPECT_EQ(TEnhMetaHeader::Read(w.Finish()).Handles, 3);
}

TEST(MetaFileWriter, WhatItWritesReadsBackRecordForRecord) {
    TMetaFileWriter w(200, 100);
    w.SetSmallPoints(false);
    const std::vector<TMetaPoint> points = {{1, 2}, {3, 4}, {5, 6}, {7, 8}};
    const std::vector<std::int32_t> counts = {3, 1};
    TMetaFont font;
    font.Name = "DejaVu Sans";
    // 12 * 96 / 72 = 16, replayed below as -16; the minus sign marks a character height.
    font.Size = 12;  // no height: from the size at 96 pixels per inch
    font.Style.Include(fsStrikeOut);
    const std::int32_t dx[] = {4, 5};
    platform::TBitmap bitmap(2, 1, platform::TPixelFormat::pf8bit);
    w.SelectObject(w.CreateFont(font));
    w.SetTextColor(0x0000FF);
    w.ExtTextOutW(3, 4, kEtoClipped, {0, 0, 20, 10}, u"Hi", dx);
    w.PolyPolygon(points, counts);
    // A Bézier segment takes three points, two controls and an end, so the fourth is left out.
    w.PolyBezierTo(std::span(points).first(3));
    w.BitBlt(5, 6, bitmap);
    w.GradientFill({1, 1, 9, 9}, 0x000000, 0xFFFFFF, kGradientFillRectV);
    w.SelectClipPath(kRgnCopy);
    const std::string emf = w.Finish();

    testing_support::TRecordingMetaGraphics g;
    TMetaFileReader reader;
    reader.SetMetafile(emf);
    // The target is as large as the 200 x 100 frame, hence the scales 1 1 in the first call.
    reader.Execute(g, {0, 0, 200, 100});
    // The order is checked too: one record can give several calls, such as the copy mode set
    // before the bitmap is drawn.
    EXPECT_THAT(g.Calls,
                ElementsAre("InitializeView [0,0,199,99] 1 1",
                            "SetFont Font \"DejaVu Sans\" height -16 size 12 weight 400 style 8 charset 1 escapement 0",
                            "SetFontAngle 0", "SetTextColor 0000FF", "SetTextFlags 4",
                            "TextRect [0,0,20,10] (3,4) \"Hi\" [4 5]", "PolyPolygon 3 1 : (1,2) (3,4) (5,6) (7,8)",
                            "PolyBezierTo (1,2) (3,4) (5,6)", "SetCopyMode CC0020", "Draw (5,6) 2x1x8",
                            "GradientFill [1,1,9,9] 000000 FFFFFF 1", "SelectClipPath 5"));
    EXPECT_EQ(reader.Count(), w.RecordCount() + 1);  // and the header
    EXPECT_TRUE(reader.ErrorLog().empty());
}
