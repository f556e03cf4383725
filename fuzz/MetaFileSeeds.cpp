/*
 * Builds six sample metafiles in memory, one per theme, as starting inputs for a fuzz target. Each
 * block has its own writer, so selected objects, modes and handles do not carry over to the next;
 * within a block the order matters, because drawing depends on the state set before it. The bytes
 * from Finish go into the list, which Seeds hands on unchanged.
 */
#include "fuzz/MetaFileSeeds.h"
#include "fuzz/Seeds.h"

#include "pdf/graphics/MetaConstants.h"
#include "pdf/graphics/TMetaFileWriter.h"
#include "pdf/graphics/TMetaPen.h"
#include "platform/graphics/TBitmap.h"

namespace fuzz {

using namespace pdf;

std::vector<std::string> MetaFileSeeds() {
    std::vector<std::string> seeds;
    const std::vector<TMetaPoint> points = {{10, 10}, {60, 15}, {80, 70}, {20, 80}, {40, 40}, {5, 90}, {90, 5}};
    // The counts must add up to the number of points: 4 + 3 = 7, so the first four points make one
    // figure and the last three the other.
    const std::vector<std::int32_t> counts = {4, 3};

    {  // shapes, objects and modes
        TMetaFileWriter w(100, 100);
        w.SelectObject(w.CreatePen(kPsDash, 2, 0x0000FF));
        w.SelectObject(w.CreateBrush(kBsHatched, 0x00FF00, kHsDiagCross));
        w.SetBkMode(kBkOpaque);
        w.SetBkColor(0x00FFFF);
        w.SetPolyFillMode(kFillWinding);
        w.Rectangle({5, 5, 50, 50});
        w.RoundRect({10, 10, 90, 60}, {20, 10});
        w.Ellipse({20, 20, 80, 90});
        w.Arc({0, 0, 100, 100}, {100, 50}, {50, 0});
        w.Chord({0, 0, 100, 100}, {0, 50}, {50, 100});
        w.Pie({10, 10, 60, 60}, {60, 35}, {35, 10});
        w.SetArcDirection(kArcClockwise);
        w.MoveTo(5, 95);
        w.ArcTo({0, 50, 50, 100}, {0, 75}, {25, 100});
        w.AngleArc({50, 50}, 30, 30.0f, 200.0f);
        w.LineTo(95, 95);
        w.Polygon(points);
        w.PolyLine(points);
        // A Bezier run needs its start point and three more per curve, so 7 points give two
        // curves. PolyBezierTo starts at the current position and needs only 6 for the same
        // number.
        w.PolyBezier(std::span(points).first(7));
        w.PolyBezierTo(std::span(points).first(6));
        w.PolyLineTo(points);
        w.PolyPolygon(points, counts);
        w.PolyPolyline(points, counts);
        w.SetPixel({3, 3}, 0x123456);
        w.FloodFill({50, 50}, 0, 1);
        w.SetRop2(7);
        w.SetMapperFlags(1);
        w.SetStretchBltMode(kStretchHalftone);
        seeds.push_back(w.Finish());
    }
    {  // 32-bit points, extended pens, stock objects, deletion
        TMetaFileWriter w(100, 100);
        w.SetSmallPoints(false);
        // Alternating dash and gap lengths: 5 on, 3 off, 1 on, 3 off.
        const std::uint32_t dashes[] = {5, 3, 1, 3};
        const auto pen = w.ExtCreatePen(TMetaPen::kPsGeometric | TMetaPen::kPsUserStyle | TMetaPen::kPsEndCapFlat |
                                            TMetaPen::kPsJoinMiter,
                                        6, 0xFF0000, kBsSolid, 0, dashes);
        w.SelectObject(pen);
        w.SelectStockObject(kGrayBrush);
        w.Polygon(points);
        // The pen is still the selected one when it is deleted; the null pen replaces it only
        // afterwards.
        w.DeleteObject(pen);
        w.SelectStockObject(kNullPen);
        w.SelectStockObject(kDkGrayBrush);
        w.PolyPolygon(points, counts);
        w.SelectStockObject(kWhitePen);
        w.SelectStockObject(kNullBrush);
        w.PolyPolyline(points, counts);
        seeds.push_back(w.Finish());
    }
    {  // mapping, transforms, states and clips
        TMetaFileWriter w(200, 100);
        w.SetMapMode(kMmAnisotropic);
        w.SetWindowOrg({-100, -50});
        w.SetWindowExt({2000, 1000});
        w.SetViewportOrg({10, 5});
        w.SetViewportExt({200, 100});
        // Each extent is multiplied by 3/2, so the window grows from 2000 x 1000 to 3000 x 1500.
        w.ScaleWindowExt(3, 2, 3, 2);
        w.SetBrushOrg({1, 1});
        w.SaveDC();
        w.SetWorldTransform({0.7f, 0.7f, -0.7f, 0.7f, 100, 0});
        // Left multiplication applies the new shift before the rotation already set: the origin
        // moves to (10, 10) and then lands on (100, 14).
        w.ModifyWorldTransform({1, 0, 0, 1, 10, 10}, kMwtLeftMultiply);
        w.IntersectClipRect({0, 0, 1000, 500});
        w.SelectStockObject(kBlackBrush);
        w.Rectangle({100, 100, 900, 400});
        w.RestoreDC(-1);
        TMetaRegion region;
        // Bounds encloses both rectangles, which leave a gap between 50 and 60, so the region is
        // not the same as its bounds.
        region.Bounds = {0, 0, 100, 100};
        region.Rects = {{0, 0, 50, 50}, {60, 60, 100, 100}};
        w.ExtSelectClipRgn(&region, kRgnCopy);
        w.SetMetaRgn();
        w.ExtSelectClipRgn(&region, kRgnAnd);
        w.OffsetClipRgn(5, 5);
        w.ExcludeClipRect({10, 10, 20, 20});
        w.Ellipse({0, 0, 2000, 1000});
        // Copying a null region removes the clip region; in GDI the region fixed by SetMetaRgn
        // stays in force.
        w.ExtSelectClipRgn(nullptr, kRgnCopy);
        w.SetMapMode(kMmLoMetric);
        // In the metric and twips modes y grows upwards, so a negative bottom is what reaches down
        // the page.
        w.Rectangle({0, 0, 100, -100});
        w.SetMapMode(kMmTwips);
        w.Rectangle({0, 0, 1440, -1440});
        seeds.push_back(w.Finish());
    }
    {  // paths
        TMetaFileWriter w(100, 100);
        w.SelectObject(w.CreateBrush(kBsSolid, 0x808000));
        w.SetPolyFillMode(kFillAlternate);
        // Shapes between BeginPath and EndPath are collected, not drawn. The call after EndPath
        // uses the path up, so each of the four ways to consume one needs a new path.
        w.BeginPath();
        w.MoveTo(10, 10);
        w.LineTo(90, 10);
        w.LineTo(90, 90);
        w.CloseFigure();
        w.Rectangle({20, 20, 80, 80});
        w.Ellipse({30, 30, 70, 70});
        w.PolyBezierTo(std::span(points).first(3));
        w.EndPath();
        w.StrokeAndFillPath();
        w.BeginPath();
        w.Polygon(points);
        w.EndPath();
        w.FillPath();
        w.BeginPath();
        w.PolyLine(points);
        w.EndPath();
        w.StrokePath();
        w.BeginPath();
        w.Rectangle({0, 0, 50, 50});
        w.EndPath();
        w.SelectClipPath(kRgnCopy);
        w.Rectangle({0, 0, 100, 100});
        seeds.push_back(w.Finish());
    }
    {  // text
        TMetaFileWriter w(300, 100);
        TMetaFont font;
        font.Name = "Arial";
        font.Height = -18;
        font.Style.Include(fsUnderline).Include(fsStrikeOut);
        w.SelectObject(w.CreateFont(font));
        w.SetTextColor(0x0000FF);
        w.SetTextAlign(kTaBaseline | kTaCenter);
        // One advance per character of "Hello", 60 in all; centred on x = 150 the text runs from
        // 120 to 180, inside the opaque rectangle.
        const std::int32_t dx[] = {10, 11, 12, 13, 14};
        w.ExtTextOutW(150, 50, kEtoOpaque | kEtoClipped, {100, 30, 200, 60}, u"Hello", dx);
        // Escapement is in tenths of a degree, so this text runs at 45 degrees.
        font.Escapement = 450;
        font.Name = "Times New Roman";
        font.Style = {};
        font.Weight = 700;
        w.SelectObject(w.CreateFont(font));
        // With kTaUpdateCp the text starts at the current position, and the coordinates passed
        // with it are not used.
        w.SetTextAlign(kTaUpdateCp | kTaBottom | kTaRight);
        w.SetBkMode(kBkOpaque);
        w.ExtTextOutA(20, 90, 0, {}, "Ol\xE1 \x80");
        // These values are glyph numbers in the font, not the characters they would otherwise
        // stand for.
        w.ExtTextOutW(0, 0, kEtoGlyphIndex, {}, u"\x0024\x0025\x0026");
        // With kEtoPdy each character takes an x and a y advance, so two characters need four
        // values.
        w.ExtTextOutW(0, 0, kEtoPdy, {}, u"ab", std::vector<std::int32_t>{1, 2, 3, 4});
        w.SelectStockObject(kSystemFont);
        w.ExtTextOutW(10, 10, 0, {}, u"\u05D0\u05D1 \u4E2D");
        seeds.push_back(w.Finish());
    }
    {  // pictures and gradients
        TMetaFileWriter w(100, 100);
        platform::TBitmap b24(4, 3);
        b24.Fill(0x336699);
        // The odd widths exercise row padding to four bytes: 9 pixels at 1 bit need two bytes, 3
        // at 4 bits two, and 5 at 8 bits five, padded to eight.
        platform::TBitmap b1(9, 2, platform::TPixelFormat::pf1bit);
        b1.SetPixel(3, 1, platform::kBlack);
        platform::TBitmap b4(3, 3, platform::TPixelFormat::pf4bit);
        platform::TBitmap b8(5, 1, platform::TPixelFormat::pf8bit);
        w.BitBlt(1, 1, b24);
        w.PatBlt({0, 0, 10, 10}, kRopPatCopy);
        w.PatBlt({0, 0, 10, 10}, kRopBlackness);
        w.StretchBlt({10, 10, 50, 40}, b1, kRopSrcAnd);
        w.StretchDIBits({50, 50, 90, 90}, b4);
        w.StretchDIBits({0, 90, 100, 100}, b8);
        w.MaskBlt(60, 5, b24, 0x336699);
        // The transparent colour is the value b24 was filled with.
        w.TransparentBlt({20, 60, 40, 80}, b24, 0x336699);
        w.GradientFill({0, 0, 100, 20}, 0x0000FF, 0xFF0000, kGradientFillRectH);
        w.GradientFill({0, 20, 100, 40}, 0x00FF00, 0x000000, kGradientFillRectV);
        w.Comment("EMF+ comment data");
        seeds.push_back(w.Finish());
    }
    return seeds;
}

// ProfileSeeds.cpp defines the same function, so a program can link only one of the two.
std::vector<std::string> Seeds() { return MetaFileSeeds(); }
const char* const kSeedExtension = ".emf";

}  // namespace fuzz
