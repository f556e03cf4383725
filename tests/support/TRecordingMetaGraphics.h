/*
 * Declares a recording implementation of IMetaGraphics that tests pass where a drawing target is
 * expected and then inspect through Calls and Bitmaps. The getters serve the state that the
 * setters store, so code that reads a value back gets what it set before. Pen, brush and font are
 * handed out by reference, and the private Add finds changes made through those references when
 * the next call is recorded. An in-place change with no later call therefore never reaches Calls.
 */
#pragma once

#include <string>
#include <vector>

#include "pdf/graphics/IMetaGraphics.h"
#include "platform/graphics/TBitmap.h"

namespace testing_support {

// A metafile receiver that writes down every call as one line of text, for
// tests of the reader and of the writer's round trip. Pen, brush and font
// changes the reader makes in place appear as a "Pen ...", "Brush ..." or
// "Font ..." line before the next call. Getters are not written down.
class TRecordingMetaGraphics : public pdf::IMetaGraphics {
public:
    // Public, so a test may clear it between steps. Clearing does not reset the descriptions last
    // noted, so an unchanged pen, brush or font is not listed again.
    std::vector<std::string> Calls;
    // Copies of the bitmaps of Draw and StretchDraw, in order.
    std::vector<platform::TBitmap> Bitmaps;

    // Lines that start with prefix, in order.
    std::vector<std::string> CallsStartingWith(const std::string& prefix) const;

    // Getters leave no line because they do not go through Add; reading a value cannot alter the
    // recorded sequence.
    int GetArcDirection() override { return FArcDirection; }
    // The reference points into this object and stays valid as long as it lives. Writing through
    // it changes the current brush at once, but the "Brush ..." line comes only with the next
    // recorded call. GetFont and GetPen behave alike.
    pdf::TMetaBrush& GetBrush() override { return FBrush; }
    std::uint32_t GetCopyMode() override { return FCopyMode; }
    pdf::TMetaFont& GetFont() override { return FFont; }
    int GetFontAngle() override { return FFontAngle; }
    std::uint32_t GetFontMapperFlags() override { return FMapperFlags; }
    int GetMapMode() override { return FMapMode; }
    pdf::TMetaPen& GetPen() override { return FPen; }
    int GetPolyFillMode() override { return FPolyFillMode; }
    int GetStretchBltMode() override { return FStretchBltMode; }
    std::uint32_t GetTextAlignmentFlags() override { return FTextAlign; }
    pdf::TColor GetTextColor() override { return FTextColor; }
    std::uint32_t GetTextFlags() override { return FTextFlags; }

    void SetArcDirection(int direction) override;
    // Copies the brush, so later changes to the caller's object have no effect here. The same
    // holds for SetFont and SetPen.
    void SetBrush(const pdf::TMetaBrush& brush) override;
    void SetCopyMode(std::uint32_t rop) override;
    void SetFont(const pdf::TMetaFont& font) override;
    void SetFontAngle(int angle) override;
    void SetFontMapperFlags(std::uint32_t flags) override;
    void SetMapMode(int mode) override;
    void SetPen(const pdf::TMetaPen& pen) override;
    void SetPolyFillMode(int mode) override;
    void SetTextAlignmentFlags(std::uint32_t flags) override;
    void SetTextFlags(std::uint32_t flags) override;
    void SetStretchBltMode(int mode) override;

    // The region may be null, which is recorded as a case of its own.
    void ExtSelectClipRgn(const pdf::TMetaRegion* region, int mode) override;
    void IntersectClipRect(const pdf::TMetaRect& rect) override;
    void ModifyWorldTransform(const pdf::TMetaXForm& transform, int mode) override;
    void OffsetClipRegion(std::int32_t dx, std::int32_t dy) override;
    // Records the number only; there is no stack of saved states behind SaveDC and RestoreDC.
    void RestoreDC(int savedDC) override;
    void SaveDC() override;
    void SetBrushOrg(const pdf::TMetaPoint& origin) override;
    void SetBkMode(int mode) override;
    void SetBkColor(pdf::TColor color) override;
    void SetMetaRgn() override;
    void SetPixelColor(const pdf::TMetaPoint& point, pdf::TColor color) override;
    void InitializeView(const pdf::TMetaRect& bounds, float scaleX, float scaleY) override;
    void SelectClipPath(int mode) override;
    void SetTextColor(pdf::TColor color) override;
    void SetViewportExt(const pdf::TMetaSize& extent) override;
    void SetViewportOrg(const pdf::TMetaPoint& origin) override;
    void SetWindowExt(const pdf::TMetaSize& extent) override;
    void SetWindowOrg(const pdf::TMetaPoint& origin) override;
    void ScaleWindowExt(std::int32_t xNum, std::int32_t xDenom, std::int32_t yNum, std::int32_t yDenom) override;
    void SetWorldTransform(const pdf::TMetaXForm& transform) override;

    void AngleArc(const pdf::TMetaPoint& centre, std::uint32_t radius, float startAngle, float sweepAngle) override;
    void Arc(const pdf::TMetaRect& box, const pdf::TMetaPoint& start, const pdf::TMetaPoint& end) override;
    void ArcTo(const pdf::TMetaRect& box, const pdf::TMetaPoint& start, const pdf::TMetaPoint& end) override;
    void BeginPath() override;
    void CloseFigure() override;
    void Chord(const pdf::TMetaRect& box, const pdf::TMetaPoint& start, const pdf::TMetaPoint& end) override;
    // The bitmap is taken by non-const reference but is only read: a copy goes to Bitmaps and its
    // size into the line.
    void Draw(std::int32_t x, std::int32_t y, platform::TBitmap& bitmap) override;
    void StretchDraw(const pdf::TMetaRect& rect, platform::TBitmap& bitmap) override;
    void EndPath() override;
    void Ellipse(const pdf::TMetaRect& box) override;
    void FillPath() override;
    void StrokePath() override;
    void StrokeAndFillPath() override;
    void FillRect(const pdf::TMetaRect& rect) override;
    void FloodFill(const pdf::TMetaPoint& start, pdf::TColor color, std::uint32_t mode) override;
    void GradientFill(const pdf::TMetaRect& rect, pdf::TColor startColor, pdf::TColor endColor,
                      std::uint32_t mode) override;
    void LineTo(std::int32_t x, std::int32_t y) override;
    void MoveTo(std::int32_t x, std::int32_t y) override;
    void PatBlt(const pdf::TMetaRect& rect, std::uint32_t rop) override;
    void Pie(const pdf::TMetaRect& box, const pdf::TMetaPoint& start, const pdf::TMetaPoint& end) override;
    // The points are formatted during the call and the span is not kept, so the caller's array
    // need not outlive it. This holds for all the span parameters below.
    void PolyBezier(std::span<const pdf::TMetaPoint> points) override;
    void PolyBezierTo(std::span<const pdf::TMetaPoint> points) override;
    void Polygon(std::span<const pdf::TMetaPoint> points) override;
    void PolyLine(std::span<const pdf::TMetaPoint> points) override;
    void PolyLineTo(std::span<const pdf::TMetaPoint> points) override;
    void PolyPolygon(std::span<const pdf::TMetaPoint> points, std::span<const std::int32_t> counts) override;
    void Rectangle(const pdf::TMetaRect& box) override;
    void RoundRect(const pdf::TMetaRect& box, const pdf::TMetaSize& corner) override;
    void TextRect(const pdf::TMetaRect& rect, std::int32_t x, std::int32_t y, std::u16string_view text,
                  std::span<const std::int32_t> spacing) override;

    // Public and static, so a test can build the expected line from a pen, brush or font of its
    // own instead of spelling out the text. The setter lines use the same text after the method
    // name, for example "SetPen " followed by this description.
    static std::string Describe(const pdf::TMetaPen& pen);
    static std::string Describe(const pdf::TMetaBrush& brush);
    static std::string Describe(const pdf::TMetaFont& font);

private:
    // Notes in-place object changes, then the call.
    void Add(std::string call);

    pdf::TMetaPen FPen;
    pdf::TMetaBrush FBrush;
    pdf::TMetaFont FFont;
    // These three start with the descriptions of default objects, matching the default FPen,
    // FBrush and FFont above. A recorder whose objects were not touched thus writes no "Pen",
    // "Brush" or "Font" line before its first call.
    std::string FLastPen = Describe(pdf::TMetaPen());
    std::string FLastBrush = Describe(pdf::TMetaBrush());
    std::string FLastFont = Describe(pdf::TMetaFont());
    // From here on, the values the getters answer until the matching setter is called. They are
    // not written to Calls, so a test sees a mode there only when it was set explicitly, even if
    // it was set to its starting value.
    int FArcDirection = 1;
    std::uint32_t FCopyMode = 0x00CC0020;
    int FFontAngle = 0;
    std::uint32_t FMapperFlags = 0;
    int FMapMode = 1;
    int FPolyFillMode = 1;
    int FStretchBltMode = 1;
    std::uint32_t FTextAlign = 0;
    pdf::TColor FTextColor = 0;
    std::uint32_t FTextFlags = 0;
};

}  // namespace testing_support
