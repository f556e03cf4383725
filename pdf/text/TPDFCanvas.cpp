/*
 * Writes PDF content-stream operators for callers whose y grows downwards, turning y round against
 * the page height on top of a stack. Saving a graphics state and scaling push a height, and
 * restoring returns to the earlier one, so the flip stays in step with the matrix. Path operators
 * go to the content stream, or collect in FPendingPath while a path is open, when the stroke and
 * fill calls write nothing. World transforms are relative to an initial transform, and the one in
 * force is undone before the next is applied. A content stream has to be set before anything is
 * written.
 */
#include "pdf/text/TPDFCanvas.h"

#include <charconv>
#include <cmath>

#include "pdf/core/EPDFError.h"
#include "pdf/core/EReportError.h"
#include "pdf/core/TBrush.h"
#include "pdf/core/TPDFUtilsUnits.h"
#include "pdf/core/TPDFUtilsWrite.h"
#include "pdf/core/TPen.h"
#include "pdf/text/TPDFUtilsCanvas.h"
#include "pdf/text/fonts/TPDFUtilsFonts.h"
#include "platform/Screen.h"
#include "platform/Stream.h"
#include "platform/text/CodePage.h"

namespace pdf {

namespace {

// Shortest text of up to 15 significant digits, "." as separator; used only
// in comments, but still never a locale's comma.
std::string GeneralToStr(double value) {
    // to_chars would give "inf" or "nan" here.
    if (!std::isfinite(value)) return "0";
    char buffer[64];
    // Fifteen digits hide binary rounding: 0.1 + 0.2 is written as 0.3.
    auto res = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return std::string(buffer, res.ptr);
}

}  // namespace

TPDFCanvas::TPDFCanvas() : FCurrentFontName(FCurrentFont.Name) {}

TPDFCanvas::~TPDFCanvas() = default;

// --- Page-height stack ------------------------------------------------------

double TPDFCanvas::GetPageHeight() const {
    // FPageHeightPos counts the entries in use, and the vector may be longer. With none in use the
    // height is 0.
    return FPageHeightPos > 0 ? FPageHeightStack[static_cast<std::size_t>(FPageHeightPos - 1)] : 0.0;
}

void TPDFCanvas::PushPageHeight(double height) {
    // Pops leave the vector's size alone, so it grows only when the position passes its end;
    // otherwise an old slot is overwritten.
    if (static_cast<std::size_t>(FPageHeightPos) >= FPageHeightStack.size())
        FPageHeightStack.resize(static_cast<std::size_t>(FPageHeightPos) + 1, 0.0);
    FPageHeightStack[static_cast<std::size_t>(FPageHeightPos)] = height;
    ++FPageHeightPos;
}

double TPDFCanvas::PopPageHeight() {
    if (FPageHeightPos < 1) throw EReportError("Stack Fault: Cannot pop value from empty stack.");
    --FPageHeightPos;
    return FPageHeightStack[static_cast<std::size_t>(FPageHeightPos)];
}

void TPDFCanvas::Clear() {
    // Leaves one entry in use: the bottom height if there was one, otherwise 0.
    FPageHeightStack.resize(1, 0.0);
    FPageHeightPos = 1;
    FTransformModified = false;
    FPendingPath.clear();
}

// Tests the magnitude, so a mirroring scale such as -1 passes while 0.0000004 does not.
bool TPDFCanvas::UsableScale(double scale) {
    // Below half the last of the six decimals a scale is written as 0.0: a
    // matrix that collapses everything after it and cannot be undone.
    return std::isfinite(scale) && std::fabs(scale) >= 0.0000005;
}

// --- Output primitives ------------------------------------------------------

std::string TPDFCanvas::ExtToStr(double value) { return TPDFUtils::CanvasExtToStr(value); }

std::string TPDFCanvas::ConvertUnicodeSymbolsToAnsi(std::string_view text) {
    return TPDFUtils::ConvertUnicodeSymbolsToAnsi(text);
}

std::string TPDFCanvas::ToContentBytes(std::string_view text) const {
    // The conversion depends on the current font's character set, so the font has to be current
    // before its text is written.
    if (FCurrentFont.CharSet == TPDFUtils::kSymbolCharSet) return ConvertUnicodeSymbolsToAnsi(text);
    return platform::ToAnsi(text);
}

void TPDFCanvas::WriteLine(std::string_view text) {
    if (!FContentStream) throw EPDFError("content canvas: no content stream to write to");
    TPDFUtils::WriteCP1252Line(*FContentStream, ToContentBytes(text));
}

void TPDFCanvas::WriteMem(std::string_view text) {
    if (!FContentStream) throw EPDFError("content canvas: no content stream to write to");
    TPDFUtils::WriteCP1252Mem(*FContentStream, ToContentBytes(text));
}

void TPDFCanvas::WritePathLine(std::string_view text) {
    if (!FPathOpen) {
        WriteLine(text);
        return;
    }
    // Converted to bytes now, with the font in force at this moment, so WritePendingPath can write
    // the text as it is.
    FPendingPath += ToContentBytes(text);
    FPendingPath += "\r\n";
}

void TPDFCanvas::WritePendingPath() {
    // With nothing pending, a missing content stream is not an error.
    if (FPendingPath.empty()) return;
    if (!FContentStream) throw EPDFError("content canvas: no content stream to write to");
    FContentStream->Write(FPendingPath);
    // Emptied after the write, so a write that throws leaves the path pending, and a second call
    // does not write it again.
    FPendingPath.clear();
}

// The text must not hold a line break: a PDF comment ends with its line, and the rest would be
// read as operators.
void TPDFCanvas::Comment(std::string_view text) {
    std::string line = "%";
    line += text;
    WriteLine(line);
}

// --- Path construction --------------------------------------------------------

void TPDFCanvas::MoveTo(double x, double y) {
    WritePathLine(ExtToStr(x) + " " + ExtToStr(FlipY(y)) + " m");
    // Marks a subpath as begun while a path is open; CloseShape resets the mark.
    if (FPathOpen && !FSubPathOpen) FSubPathOpen = true;
}

void TPDFCanvas::LineTo(double x, double y) { WritePathLine(ExtToStr(x) + " " + ExtToStr(FlipY(y)) + " l"); }

void TPDFCanvas::BezierCurve(double x1, double y1, double x2, double y2, double x3, double y3) {
    WritePathLine(ExtToStr(x1) + " " + ExtToStr(FlipY(y1)) + " " + ExtToStr(x2) + " " + ExtToStr(FlipY(y2)) + " " +
              ExtToStr(x3) + " " + ExtToStr(FlipY(y3)) + " c");
}

// The v operator uses the current point as the first control point, so a MoveTo or another segment
// has to come before it.
void TPDFCanvas::BezierCurve(double x2, double y2, double x3, double y3) {
    WritePathLine(ExtToStr(x2) + " " + ExtToStr(FlipY(y2)) + " " + ExtToStr(x3) + " " + ExtToStr(FlipY(y3)) + " v");
}

void TPDFCanvas::Rectangle(double x, double y, double w, double h) {
    // The re operator takes the lower left corner: on a page 800 high, y 100 and h 50 give 650.
    WritePathLine(ExtToStr(x) + " " + ExtToStr(GetPageHeight() - (y + h)) + " " + ExtToStr(w) + " " + ExtToStr(h) +
              " re");
}

// Only adds the rectangle to the path; the clip takes effect with ExecuteClip.
void TPDFCanvas::ClipRegion(double left, double top, double w, double h) { Rectangle(left, top, w, h); }

void TPDFCanvas::CloseShape() {
    WritePathLine("h");
    FSubPathOpen = false;
}

// --- Painting and clipping ----------------------------------------------------

void TPDFCanvas::ExecuteStroke() {
    // A painting operator ends the current path, so it is held back while a path is still being
    // collected.
    if (!FPathOpen) WriteLine("S");
}

void TPDFCanvas::ExecuteFill(bool winding) {
    if (!FPathOpen) WriteLine(winding ? "f" : "f*");
}

void TPDFCanvas::ExecuteStrokeAndFill(bool winding) {
    if (!FPathOpen) WriteLine(winding ? "B" : "B*");
}

void TPDFCanvas::ExecuteClip(bool winding) {
    if (FPathOpen) return;
    // W only marks the path for clipping. The n after it ends the path without painting, and later
    // drawing is then clipped.
    WriteLine(winding ? "W" : "W*");
    WriteLine("n");
}

void TPDFCanvas::ClipRectangle(double left, double top, double w, double h) {
    // On a page 800 high, top 100 and h 50 give bottom 650 and upper 700.
    const double bottom = GetPageHeight() - (top + h);
    const double upper = bottom + h;
    auto point = [](double x, double y) { return TPDFUtils::ExtToStr(x) + " " + TPDFUtils::ExtToStr(y); };
    WriteLine(point(left, upper) + " m");
    WriteLine(point(left + w, upper) + " l");
    WriteLine(point(left + w, bottom) + " l");
    WriteLine(point(left, bottom) + " l");
    WriteLine(point(left, upper) + " l");
    ExecuteClip();
}

// --- Graphics state -------------------------------------------------------------

void TPDFCanvas::SaveGraphicsState() {
    // Notes the position before the push. From position 1, a save leads to 2 and a scaling to 3;
    // the restore pops to 2 and then goes back to the noted 1.
    FStatePageHeightPos.push_back(FPageHeightPos);
    PushPageHeight(GetPageHeight());
    WriteLine("q");
    ++FGraphicsStateIndex;
}

void TPDFCanvas::RestoreGraphicsState() {
    // A restore without a matching save is ignored, as a Q without its q would make the content
    // invalid.
    if (FGraphicsStateIndex <= 0) return;
    --FGraphicsStateIndex;
    WriteLine("Q");
    PopPageHeight();
    // Heights pushed inside the state (by scalings) go with it, so the flip
    // is again the one before the matching q.
    if (!FStatePageHeightPos.empty()) {
        const int saved = FStatePageHeightPos.back();
        FStatePageHeightPos.pop_back();
        if (saved >= 0 && saved < FPageHeightPos) FPageHeightPos = saved;
    }
    // Q itself undoes a transform taken inside the state just left, so it must not be undone
    // again: one taken at index 2 is dropped when the index falls to 1. A transform taken before
    // the q stays in force.
    if (FTransformModified && FGraphicsStateIndex < FModifiedTransform.GraphicsStateIndex) FTransformModified = false;
}

void TPDFCanvas::InitialGraphicsState() {
    // Closes the states still open and goes straight back to the bottom page height, without
    // popping the saved heights one by one.
    for (int i = 0; i < FGraphicsStateIndex; ++i) WriteLine("Q");
    FGraphicsStateIndex = 0;
    FStatePageHeightPos.clear();
    Clear();
}

// The name comes without its slash and has to be listed in the ExtGState resources of the page or
// form.
void TPDFCanvas::SelectGraphicsState(std::string_view name) {
    std::string line = "/";
    line += name;
    line += " gs";
    WriteLine(line);
}

// --- Pens and brushes -------------------------------------------------------------

void TPDFCanvas::SelectBrush(const TBrush& brush) { WriteLine(TPDFUtils::ConvertRGB(brush.Color) + " rg"); }

void TPDFCanvas::SelectPen(const TPen& pen) {
    // Pen widths count screen pixels: at 96 pixels per inch, a width of 2 becomes 1.5 points.
    SelectPen(pen, TPDFUtils::PixelsToPoints(pen.Width, platform::kScreenPixelsPerInch));
}

void TPDFCanvas::SelectPen(const TPen& pen, double weight) {
    WriteLine(TPDFUtils::ConvertRGB(pen.Color) + " RG");
    WriteLine(ExtToStr(weight) + " w");
    WriteLine(TPDFUtils::PenStyle(pen.Style));
}

// The enumerator's number is written as the operand, so TLineCap has to keep PDF's numbering, in
// which 1 is a round cap.
void TPDFCanvas::SetLineCap(TLineCap cap) { WriteLine(std::to_string(static_cast<int>(cap)) + " J"); }

// --- Transformations -----------------------------------------------------------------

void TPDFCanvas::SelectCoordintateSpace(double x, double y, double height) {
    // Moves the origin to the lower left corner of a box whose top is at y: page height 800, y 100
    // and height 200 give 500. If height equals the page height, only -y remains.
    WriteLine("1 0 0 1 " + ExtToStr(x) + " " + ExtToStr(GetPageHeight() - y - height) + " cm");
}

void TPDFCanvas::SelectRotatedSpace(double x, double y, double a, double b, double c, double d) {
    auto n = [](double v) { return TPDFUtils::ExtToStr(v); };
    // The position is written without a flip, so y counts upwards here. Shifting before the second
    // matrix makes the rotation turn about that point.
    WriteLine("1 0 0 1 " + n(x) + " " + n(y) + " cm");
    WriteLine(n(a) + " " + n(b) + " " + n(c) + " " + n(d) + " 0 0 cm");
}

void TPDFCanvas::SelectScaling(double sx, double sy) {
    if (!UsableScale(sx) || !UsableScale(sy)) return;
    // The height is kept in the new units: a page 800 high scaled by 2 is 400 units high. An
    // unusable scale returns before this, leaving stack and matrix both unchanged.
    PushPageHeight(GetPageHeight() / sy);
    WriteLine(ExtToStr(sx) + " 0 0 " + ExtToStr(sy) + " 0 0 cm");
}

void TPDFCanvas::SelectWorldTransform(double sx, double sy, double orgX, double orgY) {
    // A zero scale would make the next undo factor infinite (and a huge one
    // the undo factor 0.0): such a transform is not taken, and the one in
    // force stays.
    if (!UsableScale(sx) || !UsableScale(sy) || !UsableScale(1.0 / sx) || !UsableScale(1.0 / sy) ||
        !std::isfinite(orgX) || !std::isfinite(orgY))
        return;
    if (FTransformModified) {
        // Undoes the old transform in reverse order, scale first and then origin. After scale 2
        // and origin 10, 20 over an initial scale 1 and origin 0, 0, it writes a scale of 0.5 and
        // then a shift of -10 and 20.
        SelectScaling(FInitialTransform.ScaleX / FModifiedTransform.ScaleX,
                      FInitialTransform.ScaleY / FModifiedTransform.ScaleY);
        // Swaps the height SelectScaling has just worked out for the stored one, so rounding does
        // not build up over many transforms.
        PopPageHeight();
        PushPageHeight(FInitialTransform.PageHeight);
        SelectCoordintateSpace(FInitialTransform.OrgX - FModifiedTransform.OrgX,
                               FInitialTransform.OrgY - FModifiedTransform.OrgY, GetPageHeight());
    }
    // The shift comes before the scale, so the origin counts in initial units and is not
    // multiplied by sx or sy.
    SelectCoordintateSpace(orgX, orgY, GetPageHeight());
    SelectScaling(sx, sy);
    FTransformModified = true;
    // Stored as a product with the initial scale, so that the ratio in the next undo gives 1 / sx:
    // initial 1.5 and sx 2 store 3, and 1.5 / 3 is 0.5.
    FModifiedTransform.ScaleX = sx * FInitialTransform.ScaleX;
    FModifiedTransform.ScaleY = sy * FInitialTransform.ScaleY;
    FModifiedTransform.OrgX = orgX + FInitialTransform.OrgX;
    FModifiedTransform.OrgY = orgY + FInitialTransform.OrgY;
    FModifiedTransform.GraphicsStateIndex = FGraphicsStateIndex;
    FModifiedTransform.PageHeightPos = FPageHeightPos;
    FModifiedTransform.PageHeight = GetPageHeight();
}

// Records the baseline for later world transforms and writes comments but no operators. Unusable
// scales become 1 because SelectWorldTransform divides by products of them.
void TPDFCanvas::UpdateInitialTransform(double sx, double sy, double orgX, double orgY) {
    // Only ratios and differences of these values are ever written.
    FInitialTransform.ScaleX = UsableScale(sx) ? sx : 1.0;
    FInitialTransform.ScaleY = UsableScale(sy) ? sy : 1.0;
    FInitialTransform.OrgX = std::isfinite(orgX) ? orgX : 0.0;
    FInitialTransform.OrgY = std::isfinite(orgY) ? orgY : 0.0;
    FInitialTransform.GraphicsStateIndex = FGraphicsStateIndex;
    FInitialTransform.PageHeightPos = FPageHeightPos;
    FInitialTransform.PageHeight = GetPageHeight();
    Comment("<- UpdateInitialTransform ->");
    Comment("<- PageHeightPos: " + std::to_string(FPageHeightPos));
    Comment("<- PageHeight: " + GeneralToStr(FInitialTransform.PageHeight));
}

}  // namespace pdf
