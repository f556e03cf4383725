/*
 * Turns each drawing call into one line of text in Calls, so that tests can compare a whole
 * sequence of calls as strings. Short helpers format points, rectangles, numbers and bitmaps, and
 * the methods join their results and hand the line to Add. Add first compares the current pen,
 * brush and font with the descriptions last noted and writes a line for each that differs. Setters
 * whose value can be read back also store it, while the other methods only record. Nothing is
 * drawn and no coordinates are transformed, so the numbers appear as they were passed in.
 */
#include "support/TRecordingMetaGraphics.h"

#include <cstdio>
#include <sstream>

#include "platform/graphics/TBitmap.h"
#include "platform/text/Unicode.h"

namespace testing_support {

using namespace pdf;

namespace {

std::string P(const TMetaPoint& p) { return "(" + std::to_string(p.X) + "," + std::to_string(p.Y) + ")"; }
std::string R(const TMetaRect& r) {
    return "[" + std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) + "," +
           std::to_string(r.Bottom) + "]";
}
std::string S(const TMetaSize& s) { return std::to_string(s.CX) + "x" + std::to_string(s.CY); }
// %g keeps six significant digits and drops trailing zeros: 1.0 gives "1", 0.5 gives "0.5" and
// 1234567 gives "1.23457e+06". Values that differ only beyond that look equal in the lines.
std::string F(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}
// Pads to at least six digits but does not cut longer values: 255 gives "0000FF", 0x00CC0020 gives
// "CC0020" and 0x01000000 gives "1000000". Negative values stay decimal, so -1 gives "-1".
std::string Hex(std::int64_t v) {
    char buffer[32];
    if (v < 0) return std::to_string(v);
    std::snprintf(buffer, sizeof buffer, "%06llX", static_cast<unsigned long long>(v));
    return buffer;
}
std::string X(const TMetaXForm& x) {
    return F(x.M11) + " " + F(x.M12) + " " + F(x.M21) + " " + F(x.M22) + " " + F(x.Dx) + " " + F(x.Dy);
}
// Each point brings its own leading space, so callers append the result straight to the method
// name. An empty span leaves the name alone.
std::string Points(std::span<const TMetaPoint> points) {
    std::string out;
    for (const TMetaPoint& p : points) out += " " + P(p);
    return out;
}
// Width, height and bits per pixel, as in "16x8x24"; the transparent colour is added only when the
// bitmap is transparent. The pixels are not described.
std::string Bitmap(const platform::TBitmap& b) {
    std::string out = std::to_string(b.Width()) + "x" + std::to_string(b.Height()) + "x" +
                      std::to_string(b.BitsPerPixel());
    if (b.Transparent()) out += " transparent " + Hex(b.TransparentColor());
    return out;
}

}  // namespace

std::vector<std::string> TRecordingMetaGraphics::CallsStartingWith(const std::string& prefix) const {
    std::vector<std::string> out;
    // rfind with position 0 matches only at the start of the line. The prefix need not be a whole
    // word: "Arc" also finds the "ArcTo" lines, while "Arc " with a space does not.
    for (const std::string& c : Calls)
        if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
}

std::string TRecordingMetaGraphics::Describe(const TMetaPen& pen) {
    std::string out = "Pen " + Hex(pen.Color) + " style " + std::to_string(pen.Style) + " width " +
                      std::to_string(pen.Width) + " mode " + std::to_string(pen.Mode);
    // Only the bits outside kPsStyleMask are written, and only when one is set, so a plain pen
    // keeps a short description.
    if (pen.PenStyle & ~TMetaPen::kPsStyleMask) out += " flags " + Hex(pen.PenStyle & ~TMetaPen::kPsStyleMask);
    // The dash lengths follow in their stored order; without entries the word "dashes" is missing
    // too.
    if (!pen.StyleEntries.empty()) {
        out += " dashes";
        for (auto e : pen.StyleEntries) out += " " + std::to_string(e);
    }
    return out;
}

std::string TRecordingMetaGraphics::Describe(const TMetaBrush& brush) {
    return "Brush " + Hex(brush.Color) + " style " + std::to_string(brush.Style);
}

// This text is also what Add compares, so a change in a font field not listed here would produce
// no "Font" line.
std::string TRecordingMetaGraphics::Describe(const TMetaFont& font) {
    return "Font \"" + font.Name + "\" height " + std::to_string(font.Height) + " size " + std::to_string(font.Size) +
           " weight " + std::to_string(font.Weight) + " style " + std::to_string(static_cast<int>(font.Style.ToBits())) + " charset " +
           std::to_string(font.CharSet) + " escapement " + std::to_string(font.Escapement);
}

// Callers get references to the pen, brush and font and may change them without a call, so changes
// can only be found by comparing descriptions here. If the pen's width was changed in place, the
// next LineTo first adds one "Pen ..." line and then its own; a second LineTo adds just its own.
// The order is always pen, brush, font, call.
void TRecordingMetaGraphics::Add(std::string call) {
    const std::string pen = Describe(FPen), brush = Describe(FBrush), font = Describe(FFont);
    if (pen != FLastPen) Calls.push_back(FLastPen = pen);
    if (brush != FLastBrush) Calls.push_back(FLastBrush = brush);
    if (font != FLastFont) Calls.push_back(FLastFont = font);
    Calls.push_back(std::move(call));
}

// Scalar state is stored as well as recorded, so that the matching getter answers the value last
// set.
void TRecordingMetaGraphics::SetArcDirection(int d) {
    FArcDirection = d;
    Add("SetArcDirection " + std::to_string(d));
}
void TRecordingMetaGraphics::SetBrush(const TMetaBrush& b) {
    FBrush = b;
    // Updated before Add, which then sees no difference; otherwise a "Brush ..." line would
    // precede the "SetBrush ..." line with the same content. An in-place brush change not yet
    // noted is replaced here and leaves no line, but a pending pen or font change is still written
    // first. SetFont and SetPen work the same way.
    FLastBrush = Describe(b);
    Add("SetBrush " + FLastBrush);
}
void TRecordingMetaGraphics::SetCopyMode(std::uint32_t rop) {
    FCopyMode = rop;
    Add("SetCopyMode " + Hex(rop));
}
void TRecordingMetaGraphics::SetFont(const TMetaFont& f) {
    FFont = f;
    FLastFont = Describe(f);
    Add("SetFont " + FLastFont);
}
void TRecordingMetaGraphics::SetFontAngle(int a) {
    FFontAngle = a;
    Add("SetFontAngle " + std::to_string(a));
}
void TRecordingMetaGraphics::SetFontMapperFlags(std::uint32_t f) {
    FMapperFlags = f;
    Add("SetFontMapperFlags " + std::to_string(f));
}
void TRecordingMetaGraphics::SetMapMode(int m) {
    FMapMode = m;
    Add("SetMapMode " + std::to_string(m));
}
void TRecordingMetaGraphics::SetPen(const TMetaPen& p) {
    FPen = p;
    FLastPen = Describe(p);
    Add("SetPen " + FLastPen);
}
void TRecordingMetaGraphics::SetPolyFillMode(int m) {
    FPolyFillMode = m;
    Add("SetPolyFillMode " + std::to_string(m));
}
void TRecordingMetaGraphics::SetTextAlignmentFlags(std::uint32_t f) {
    FTextAlign = f;
    Add("SetTextAlignmentFlags " + std::to_string(f));
}
void TRecordingMetaGraphics::SetTextFlags(std::uint32_t f) {
    FTextFlags = f;
    Add("SetTextFlags " + std::to_string(f));
}
void TRecordingMetaGraphics::SetStretchBltMode(int m) {
    FStretchBltMode = m;
    Add("SetStretchBltMode " + std::to_string(m));
}

// A null region is written as "none", which keeps it apart from a region without rectangles: that
// one still shows its bounds. Otherwise the bounds come first and the rectangles follow in order.
void TRecordingMetaGraphics::ExtSelectClipRgn(const TMetaRegion* region, int mode) {
    std::string call = "ExtSelectClipRgn " + std::to_string(mode);
    if (!region) {
        call += " none";
    } else {
        call += " " + R(region->Bounds);
        for (const TMetaRect& r : region->Rects) call += " " + R(r);
    }
    Add(call);
}
void TRecordingMetaGraphics::IntersectClipRect(const TMetaRect& r) { Add("IntersectClipRect " + R(r)); }
void TRecordingMetaGraphics::ModifyWorldTransform(const TMetaXForm& x, int mode) {
    Add("ModifyWorldTransform " + X(x) + " mode " + std::to_string(mode));
}
void TRecordingMetaGraphics::OffsetClipRegion(std::int32_t dx, std::int32_t dy) {
    Add("OffsetClipRegion " + std::to_string(dx) + "," + std::to_string(dy));
}
// Neither this nor SaveDC touches the stored state: after a RestoreDC the getters still answer the
// values last set.
void TRecordingMetaGraphics::RestoreDC(int saved) { Add("RestoreDC " + std::to_string(saved)); }
void TRecordingMetaGraphics::SaveDC() { Add("SaveDC"); }
// The background and origin setters are recorded only, as this class has no getter for them.
void TRecordingMetaGraphics::SetBrushOrg(const TMetaPoint& p) { Add("SetBrushOrg " + P(p)); }
void TRecordingMetaGraphics::SetBkMode(int m) { Add("SetBkMode " + std::to_string(m)); }
void TRecordingMetaGraphics::SetBkColor(TColor c) { Add("SetBkColor " + Hex(c)); }
void TRecordingMetaGraphics::SetMetaRgn() { Add("SetMetaRgn"); }
void TRecordingMetaGraphics::SetPixelColor(const TMetaPoint& p, TColor c) { Add("SetPixelColor " + P(p) + " " + Hex(c)); }
void TRecordingMetaGraphics::InitializeView(const TMetaRect& b, float sx, float sy) {
    Add("InitializeView " + R(b) + " " + F(sx) + " " + F(sy));
}
void TRecordingMetaGraphics::SelectClipPath(int m) { Add("SelectClipPath " + std::to_string(m)); }
void TRecordingMetaGraphics::SetTextColor(TColor c) {
    // Kept, unlike the background colour, because GetTextColor answers it.
    FTextColor = c;
    Add("SetTextColor " + Hex(c));
}
void TRecordingMetaGraphics::SetViewportExt(const TMetaSize& e) { Add("SetViewportExt " + S(e)); }
void TRecordingMetaGraphics::SetViewportOrg(const TMetaPoint& p) { Add("SetViewportOrg " + P(p)); }
void TRecordingMetaGraphics::SetWindowExt(const TMetaSize& e) { Add("SetWindowExt " + S(e)); }
void TRecordingMetaGraphics::SetWindowOrg(const TMetaPoint& p) { Add("SetWindowOrg " + P(p)); }
// The arguments are written as two fractions, horizontal first: 1, 2, 3, 4 gives "ScaleWindowExt
// 1/2 3/4".
void TRecordingMetaGraphics::ScaleWindowExt(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
    Add("ScaleWindowExt " + std::to_string(a) + "/" + std::to_string(b) + " " + std::to_string(c) + "/" +
        std::to_string(d));
}
void TRecordingMetaGraphics::SetWorldTransform(const TMetaXForm& x) { Add("SetWorldTransform " + X(x)); }

void TRecordingMetaGraphics::AngleArc(const TMetaPoint& c, std::uint32_t r, float s, float w) {
    Add("AngleArc " + P(c) + " " + std::to_string(r) + " " + F(s) + " " + F(w));
}
void TRecordingMetaGraphics::Arc(const TMetaRect& b, const TMetaPoint& s, const TMetaPoint& e) {
    Add("Arc " + R(b) + " " + P(s) + " " + P(e));
}
void TRecordingMetaGraphics::ArcTo(const TMetaRect& b, const TMetaPoint& s, const TMetaPoint& e) {
    Add("ArcTo " + R(b) + " " + P(s) + " " + P(e));
}
void TRecordingMetaGraphics::BeginPath() { Add("BeginPath"); }
void TRecordingMetaGraphics::CloseFigure() { Add("CloseFigure"); }
void TRecordingMetaGraphics::Chord(const TMetaRect& b, const TMetaPoint& s, const TMetaPoint& e) {
    Add("Chord " + R(b) + " " + P(s) + " " + P(e));
}
void TRecordingMetaGraphics::Draw(std::int32_t x, std::int32_t y, platform::TBitmap& bitmap) {
    // The copy keeps the pixels as they were at the time of the call. One is added for each Draw
    // or StretchDraw line, so the nth such line belongs to Bitmaps[n - 1].
    Bitmaps.push_back(bitmap);
    Add("Draw " + P({x, y}) + " " + Bitmap(bitmap));
}
void TRecordingMetaGraphics::StretchDraw(const TMetaRect& r, platform::TBitmap& bitmap) {
    Bitmaps.push_back(bitmap);
    Add("StretchDraw " + R(r) + " " + Bitmap(bitmap));
}
void TRecordingMetaGraphics::EndPath() { Add("EndPath"); }
void TRecordingMetaGraphics::Ellipse(const TMetaRect& b) { Add("Ellipse " + R(b)); }
void TRecordingMetaGraphics::FillPath() { Add("FillPath"); }
void TRecordingMetaGraphics::StrokePath() { Add("StrokePath"); }
void TRecordingMetaGraphics::StrokeAndFillPath() { Add("StrokeAndFillPath"); }
void TRecordingMetaGraphics::FillRect(const TMetaRect& r) { Add("FillRect " + R(r)); }
// The colour is hexadecimal and the mode decimal; GradientFill follows the same pattern.
void TRecordingMetaGraphics::FloodFill(const TMetaPoint& p, TColor c, std::uint32_t m) {
    Add("FloodFill " + P(p) + " " + Hex(c) + " " + std::to_string(m));
}
void TRecordingMetaGraphics::GradientFill(const TMetaRect& r, TColor a, TColor b, std::uint32_t m) {
    Add("GradientFill " + R(r) + " " + Hex(a) + " " + Hex(b) + " " + std::to_string(m));
}
void TRecordingMetaGraphics::LineTo(std::int32_t x, std::int32_t y) { Add("LineTo " + P({x, y})); }
void TRecordingMetaGraphics::MoveTo(std::int32_t x, std::int32_t y) { Add("MoveTo " + P({x, y})); }
void TRecordingMetaGraphics::PatBlt(const TMetaRect& r, std::uint32_t rop) { Add("PatBlt " + R(r) + " " + Hex(rop)); }
void TRecordingMetaGraphics::Pie(const TMetaRect& b, const TMetaPoint& s, const TMetaPoint& e) {
    Add("Pie " + R(b) + " " + P(s) + " " + P(e));
}
void TRecordingMetaGraphics::PolyBezier(std::span<const TMetaPoint> p) { Add("PolyBezier" + Points(p)); }
void TRecordingMetaGraphics::PolyBezierTo(std::span<const TMetaPoint> p) { Add("PolyBezierTo" + Points(p)); }
void TRecordingMetaGraphics::Polygon(std::span<const TMetaPoint> p) { Add("Polygon" + Points(p)); }
void TRecordingMetaGraphics::PolyLine(std::span<const TMetaPoint> p) { Add("PolyLine" + Points(p)); }
void TRecordingMetaGraphics::PolyLineTo(std::span<const TMetaPoint> p) { Add("PolyLineTo" + Points(p)); }
// The counts come before the colon and the points of all polygons after it in one run. Counts 3
// and 4 with seven points give "PolyPolygon 3 4 :" and then seven pairs. The counts are not
// checked against the number of points.
void TRecordingMetaGraphics::PolyPolygon(std::span<const TMetaPoint> p, std::span<const std::int32_t> counts) {
    std::string c;
    for (std::int32_t n : counts) c += " " + std::to_string(n);
    Add("PolyPolygon" + c + " :" + Points(p));
}
void TRecordingMetaGraphics::Rectangle(const TMetaRect& b) { Add("Rectangle " + R(b)); }
void TRecordingMetaGraphics::RoundRect(const TMetaRect& b, const TMetaSize& c) { Add("RoundRect " + R(b) + " " + S(c)); }
// The text is converted to UTF-8 and put in quotes without escaping. The spacing list appears only
// when it is not empty, as in TextRect [0,0,50,20] (2,3) "Hi" [7 4].
void TRecordingMetaGraphics::TextRect(const TMetaRect& r, std::int32_t x, std::int32_t y, std::u16string_view text,
                                      std::span<const std::int32_t> spacing) {
    std::string call = "TextRect " + R(r) + " " + P({x, y}) + " \"" + platform::Utf16ToUtf8(text) + "\"";
    if (!spacing.empty()) {
        call += " [";
        for (std::size_t i = 0; i < spacing.size(); ++i) call += (i ? " " : "") + std::to_string(spacing[i]);
        call += "]";
    }
    Add(call);
}

}  // namespace testing_support
