#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/core/DrawTypes.h"
#include "pdf/core/TFont.h"
#include "pdf/text/TDoubleRect.h"
#include "pdf/text/TPDFFontResolver.h"
#include "pdf/text/TTransformInfo.h"

namespace platform {
class TBitmap;
class TMemoryStream;
class TMeasuringCanvas;
}  // namespace platform

namespace pdf {

class TBrush;
class TPen;
class TPDFSettings;
class TPDFXref;
class TPrinter;

// The writer of page content: one per renderer. Callers give geometry in
// points from the page's top-left corner, y downwards; the canvas writes PDF
// user space, flipping y with the page height on top of its page-height stack.
//
// Sources: TPDFCanvas.cpp (output, paths, painting, state, pens, transforms),
// TPDFCanvasCurves.cpp (rounded rectangles, ellipses, arcs). The text and
// image operations join this class in their own source files.
class TPDFCanvas {
public:
    TPDFCanvas();
    virtual ~TPDFCanvas();
    TPDFCanvas(const TPDFCanvas&) = delete;
    TPDFCanvas& operator=(const TPDFCanvas&) = delete;

    // One quarter-ellipse piece of an arc: its geometry in the piece's own
    // axes (exchanged with the page's for quadrants 1 and 3) and the four
    // points it yields, already in page axes.
    struct TArcPiece {
        double A = 0, B = 0;              // radii in the piece's axes
        double C1 = 0, C2 = 0;            // centre in the piece's axes
        double StartAngle = 0, EndAngle = 0;  // local angles, degrees 0..90
        int SignX = 1, SignY = 1;
        bool Exchanged = false;           // quadrants 1 and 3
        double P1X = 0, P1Y = 0, P2X = 0, P2Y = 0;  // start and end
        double C1X = 0, C1Y = 0, C2X = 0, C2Y = 0;  // control points
    };

    // --- Properties set by the renderer before every command -------------
    platform::TMemoryStream* ContentStream() const { return FContentStream; }
    void SetContentStream(platform::TMemoryStream* stream) { FContentStream = stream; }
    TPDFSettings* PDFSettings() const { return FPDFSettings; }
    void SetPDFSettings(TPDFSettings* settings) { FPDFSettings = settings; }
    TPDFXref* PDFXRef() const { return FPDFXRef; }
    void SetPDFXRef(TPDFXref* xref) { FPDFXRef = xref; }
    TPrinter* Printer() const { return FPrinter; }
    void SetPrinter(TPrinter* printer) { FPrinter = printer; }
    platform::TMeasuringCanvas* GraphicsCanvas() const { return FGraphicsCanvas; }
    void SetGraphicsCanvas(platform::TMeasuringCanvas* canvas) { FGraphicsCanvas = canvas; }

    const TTransformInfo& InitialTransform() const { return FInitialTransform; }
    const TTransformInfo& ModifiedTransform() const { return FModifiedTransform; }
    bool TransformModified() const { return FTransformModified; }
    bool GlyphInput() const { return FGlyphInput; }
    void SetGlyphInput(bool v) { FGlyphInput = v; }
    int GraphicsStateIndex() const { return FGraphicsStateIndex; }
    // A metafile path bracket is open: painting and clipping write nothing,
    // and path construction is kept back as the pending path, so that the
    // colours of its painting can be written before it.
    bool PathOpen() const { return FPathOpen; }
    void SetPathOpen(bool v) { FPathOpen = v; }
    // Writes the pending path (before its painting or clipping operator).
    void WritePendingPath();
    // Drops it: a path that is never painted, or a new bracket.
    void DiscardPendingPath() { FPendingPath.clear(); }
    bool HasPendingPath() const { return !FPendingPath.empty(); }
    bool SubPathOpen() const { return FSubPathOpen; }
    void SetSubPathOpen(bool v) { FSubPathOpen = v; }
    const TFont& CurrentFont() const { return FCurrentFont; }

    // --- Page-height stack ------------------------------------------------
    // The top entry (0.0 while the stack is empty).
    double GetPageHeight() const;
    // Pushes the height.
    void SetPageHeight(double height) { PushPageHeight(height); }
    void PushPageHeight(double height);
    // Raises EReportError "Stack Fault: Cannot pop value from empty stack." when empty.
    double PopPageHeight();
    int PageHeightPos() const { return FPageHeightPos; }
    void SavePageHeight(double height) { PushPageHeight(height); }
    double RestorePageHeight() { return PopPageHeight(); }

    // Resets the canvas before each draw command: one stack entry in use,
    // transform flag cleared.
    virtual void Clear();

    // --- Output primitives ------------------------------------------------
    // "0.0#####" with "." whatever the locale; NaN and infinities as 0.0.
    static std::string ExtToStr(double value);
    // The text as bytes (symbol conversion for a symbol-charset font, else
    // the ANSI code page), then CR LF.
    void WriteLine(std::string_view text);
    // The same without CR LF.
    void WriteMem(std::string_view text);
    // The line "%" + text.
    void Comment(std::string_view text);
    // Symbol-font bytes: the low byte of every UTF-16 unit on the code pages
    // 932, 936, 949, 950 and 1252; elsewhere the code page's bytes, with each
    // "?" that stands for another character replaced by that character's low byte.
    static std::string ConvertUnicodeSymbolsToAnsi(std::string_view text);

    // --- Path construction (y-down points) --------------------------------
    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void BezierCurve(double x1, double y1, double x2, double y2, double x3, double y3);
    // "v": the first control point is the current point.
    void BezierCurve(double x2, double y2, double x3, double y3);
    // Writes the lower-left corner in PDF space, then width and height.
    void Rectangle(double x, double y, double w, double h);
    // The rectangle of a clip; the caller follows it with ExecuteClip.
    void ClipRegion(double left, double top, double w, double h);
    void CloseShape();

    // --- Curves (TPDFCanvasCurves.cpp) -------------------------------------
    // Corners of min(w, h) / 8 drawn with "v" curves; not closed.
    void RoundRectangle(double x, double y, double w, double h);
    // Four "c" curves clockwise from the top; not closed.
    void Ellipse(double x, double y, double w, double h);
    // The elliptical arc of the box (x1, y1)-(x2, y2) from the direction of
    // (x3, y3) to that of (x4, y4), seen from the centre. Direction 1 is
    // counter-clockwise, 2 clockwise. Returns start and end point.
    TDoubleRect Arc(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);
    TDoubleRect Arc(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                    int direction);
    // The points of Arc without writing anything.
    TDoubleRect CalcArc(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                        int direction);
    // A line to the arc's start point, then the arc.
    TDoubleRect ArcTo(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                      int direction);
    // A circular arc of the sweep (degrees, counter-clockwise when positive).
    TDoubleRect AngleArc(double x, double y, double radius, double startAngle, double sweepAngle);
    // The arc, then lines to the centre and back to the arc's start; the caller closes it.
    void Pie(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);
    // The chord of the line through (x1, y1) and (x2, y2) and the arc between
    // its crossings. A line that misses the ellipse draws nothing.
    void Chord(double left, double top, double right, double bottom, double x1, double y1, double x2, double y2);
    // The arc routine all arc operations end in: angles in degrees,
    // counter-clockwise as seen on the page.
    TDoubleRect DrawArc(double cx, double cy, double rx, double ry, double startAngle, double endAngle, int direction,
                        bool render);

    // Arc helpers.
    // The direction of (x2, y2) seen from (x1, y1): degrees, 0 <= angle < 360.
    static double VectorAngle(double x1, double y1, double x2, double y2);
    // 0 right-above, 1 left-above, 2 left-below, 3 right-below (y-down page).
    static int Quadrant(double x1, double y1, double x2, double y2);
    // The quadrant walk of an arc: first and last quadrant numbers; false
    // when nothing is to be drawn.
    static bool CalcArcInfo(double startAngle, double endAngle, int direction, int& first, int& last);
    // The geometry of quadrant q of the walk.
    static TArcPiece CalcEllipseQuadInfo(double cx, double cy, double rx, double ry, double startAngle,
                                         double endAngle, int direction, int q, int first, int last);
    // The piece's four points.
    static void CalcEllipsePos(TArcPiece& piece);
    // Where the line through the two points crosses the ellipse of the box:
    // the first crossing met from (x1, y1) towards (x2, y2) in P, the other
    // in Q. False when the line misses it or the points coincide.
    static bool StoreIntersectPts(double left, double top, double right, double bottom, double x1, double y1,
                                  double x2, double y2, double& px, double& py, double& qx, double& qy);

    // --- Painting and clipping (nothing while PathOpen) --------------------
    void ExecuteStroke();
    // "f" for non-zero winding, "f*" for even-odd.
    void ExecuteFill(bool winding = true);
    void ExecuteStrokeAndFill(bool winding = true);
    // "W" or "W*", then "n".
    void ExecuteClip(bool winding = true);
    // Clips to the box (y-down points): a path of lines around it from its
    // top-left corner, numbers in the five-decimal form "0.0####", then ExecuteClip.
    void ClipRectangle(double left, double top, double w, double h);

    // --- Graphics state -----------------------------------------------------
    // Pushes the page height, writes q.
    void SaveGraphicsState();
    // Writes Q and restores the page-height stack to where it was before the
    // matching q (so heights pushed inside by scalings go too); ignored when
    // no q is open.
    void RestoreGraphicsState();
    // Closes every open q, then Clear.
    void InitialGraphicsState();
    // "/name gs": a graphics state named in the page's resources.
    void SelectGraphicsState(std::string_view name);

    // --- Pens and brushes ---------------------------------------------------
    // Non-stroking colour: "r g b rg".
    void SelectBrush(const TBrush& brush);
    // The pen's pixel width at the screen's pixels per inch.
    void SelectPen(const TPen& pen);
    // "r g b RG", "weight w", and the dash line of the pen style.
    void SelectPen(const TPen& pen, double weight);
    // The PDF line cap styles.
    enum TLineCap : std::uint8_t { lcButt, lcRound, lcProjectingSquare };
    // "n J".
    void SetLineCap(TLineCap cap);

    // --- Images (TPDFCanvasImages.cpp) -------------------------------------
    // left and bottom in PDF user space: writes "W 0 0 H LEFT BOTTOM cm" and
    // "/name Do"; when first, encodes the bitmap as a new image XObject (the
    // bitmap may be shrunk in place to its display size). The caller brackets
    // the "cm" with SaveGraphicsState / RestoreGraphicsState.
    void DrawImage(double left, double bottom, double w, double h, const std::string& name, bool stretch,
                   bool first, bool transparent, platform::TBitmap& bitmap);
    // Writes nothing: encodes the 1-bit bitmap as the stencil mask
    // name + "_Mask", the object right after its image.
    void DrawMask(double left, double bottom, double w, double h, const std::string& name, bool stretch,
                  platform::TBitmap& bitmap);
    // A one-time image "MetaImage" + its object number at its pixel size, its
    // top-left corner at (x, y) in y-down points. An empty bitmap draws nothing.
    void Draw(double x, double y, platform::TBitmap& bitmap);
    // The same stretched to the box (y-down points).
    void StretchDraw(double left, double top, double right, double bottom, platform::TBitmap& bitmap);

    // --- Transformations ----------------------------------------------------
    // Moves the origin to the lower-left corner of the box (x, y, height).
    void SelectCoordintateSpace(double x, double y, double height);
    // Scales user space; the flip follows with page height / sy. Ignored when
    // a scale is not UsableScale (0 among them): nothing is written or pushed.
    void SelectScaling(double sx, double sy);
    // Undoes the previous world transform, then moves and scales. Ignored,
    // leaving the transform in force, when a scale is not UsableScale or an
    // origin is not finite.
    void SelectWorldTransform(double sx, double sy, double orgX, double orgY);
    // Records the transform in force when the metafile view was set up; a
    // scale that is not UsableScale is recorded as 1, an origin that is not
    // finite as 0.
    void UpdateInitialTransform(double sx, double sy, double orgX, double orgY);
    // Finite, and large enough not to be written as 0.0.
    static bool UsableScale(double scale);
    // Moves the origin to (x, y) of PDF user space ("1 0 0 1 x y cm"), then
    // applies the matrix a b c d ("a b c d 0 0 cm"); numbers in the
    // five-decimal form "0.0####". The caller brackets it with q/Q.
    void SelectRotatedSpace(double x, double y, double a, double b, double c, double d);

    // Text operations (fonts and encodings) and image placement are added here.

    // --- Text (TPDFCanvasText.cpp) -----------------------------------------
    // The angle of a rotated TextOut, so it cannot be mistaken for an align flag.
    struct TTextAngle {
        int Degrees = 0;
    };
    // The Windows baseline alignment value of TextOut.
    static constexpr int kTextAlignBaseline = 24;

    void BeginText();
    void EndText();
    // "L TL", L in the five-decimal form "0.0####": the distance T* moves down.
    void SetTextLeading(double leading);
    // Copies the font; writes nothing.
    void SelectFont(const TFont& font);
    // Resolves the font for the text, writes its colour, BT and Tf, and
    // registers the PDF font. The text object stays open.
    void WriteFont(const TFont& font, std::string_view text);
    // PDF user-space position; italic is skewed when the font cannot show it.
    void TextPos(double left, double bottom);
    // Text is UTF-8. Records the characters and writes the string once;
    // simulated bold strokes the outline as well (DrawBoldText; in memo
    // mode only with an extra bold width).
    void WriteText(std::string_view text, bool isMemo = false);
    // The string operator ("Tj", and " T*" in memo mode); CR and LF are dropped.
    void WriteCustomText(std::string_view text, bool isMemo);
    // Simulated bold at (x, y): the text filled and stroked ("2 Tr") in the
    // font's colour with a line width of the point size / 50 plus the extra
    // bold width, the spread of the overprinted copies it replaces.
    void DrawBoldText(std::string_view text, double x, double y);
    // Points added to the stroke of simulated bold, until set back to 0:
    // wrapped text draws its lines bolder by that.
    void SetExtraBoldWidth(double width) { FExtraBoldWidth = width; }
    // The stroke of the text that follows in the text object: fill and
    // stroke at that width, or fill alone for 0 (EndText goes back to it).
    void SelectBoldStroke(double width);
    // One complete text object at a PDF user-space baseline.
    void DrawText(double left, double bottom, std::string_view text);
    // y-down input: y is the baseline for kTextAlignBaseline, else the top of the text.
    void TextOut(double x, double y, std::string_view text, int alignFlag);
    // Rotated about the top-left (x, y) of the text box; the caller brackets it with q/Q.
    void TextOut(double x, double y, std::string_view text, TTextAngle angle);
    // With one advance per character in screen pixels: each character placed alone.
    void TextOut(double x, double y, std::string_view text, const std::vector<int>& spacing, int alignFlag);
    void JustifyText(double x, double y, std::string_view text, const std::vector<int>& spacing, int alignFlag);
    void SelectRotation(int angle, double x, double y);
    void AddCharacters(std::string_view text);
    // Text in a font of that name is written in the reader's standard Type 1
    // font of the name (form check boxes use ZapfDingbats): no embedding, the
    // text's bytes are the font's own codes. Registered in the job when first
    // written. The list outlives Clear.
    void AddType1Font(const std::string& name);
    bool IsType1Font(const std::string& name) const;

    // --- UTF-16 and glyph-index text (TPDFCanvasGlyphs.cpp) ----------------
    // UTF-16 text, as metafiles carry it: characters, or while GlyphInput is
    // set glyph indices of the current font, every unit a glyph (10 and 13
    // included, no right-to-left test). Glyphs are written as themselves in
    // the glyph form; in the literal form as the characters the font maps to
    // them, glyphs without one left out. Otherwise as the UTF-8 operations.
    void TextOut(double x, double y, std::u16string_view text, const std::vector<int>& spacing, int alignFlag);
    void TextOut(double x, double y, std::u16string_view text, TTextAngle angle);
    // One complete text object of glyphs at a PDF user-space baseline.
    void DrawGlyphText(double left, double bottom, std::u16string_view glyphs);
    // Records the glyphs for the current font, then writes them once, or
    // four times for simulated bold.
    void WriteGlyphs(std::u16string_view glyphs);

    const std::string& CurrentFontName() const { return FCurrentFontName; }
    TFontStyles CurrentFontStyle() const { return FCurrentFontStyle; }
    double TextHeight() const { return FTextHeight; }
    double CurrentPosX() const { return FCurrentPosX; }
    double CurrentPosY() const { return FCurrentPosY; }
    // False when bold and italic of the last written font are simulated.
    bool CurrentFontStylizable() const { return FCurrentFontStylizable; }
    TPDFFontResolver& FontResolver() { return FFontResolver; }

protected:
    // Page y of a y-down value.
    double FlipY(double y) const { return GetPageHeight() - y; }
    // A line of path construction: to the pending path while a bracket is open.
    void WritePathLine(std::string_view text);
    std::string ToContentBytes(std::string_view text) const;

    platform::TMemoryStream* FContentStream = nullptr;
    TFont FCurrentFont;
    std::string FCurrentFontName;
    TFontStyles FCurrentFontStyle;
    double FCurrentPosX = 0.0;
    double FCurrentPosY = 0.0;
    bool FGlyphInput = false;
    std::vector<double> FPageHeightStack;
    int FPageHeightPos = 0;
    bool FPathOpen = false;
    bool FSubPathOpen = false;
    std::string FPendingPath;
    int FGraphicsStateIndex = 0;
    // Page-height stack position before each open q.
    std::vector<int> FStatePageHeightPos;
    TPDFXref* FPDFXRef = nullptr;
    TPDFSettings* FPDFSettings = nullptr;
    TPrinter* FPrinter = nullptr;
    platform::TMeasuringCanvas* FGraphicsCanvas = nullptr;
    double FScaleX = 1.0;
    double FScaleY = 1.0;
    double FTextHeight = 0.0;
    std::vector<std::string> FUnicodeFontList;
    std::vector<std::string> FStylizeFontList;
    TTransformInfo FInitialTransform;
    TTransformInfo FModifiedTransform;
    bool FTransformModified = false;

    // Glyph text: the characters of the glyphs (0 for none) and the string operand.
    std::u16string GlyphCharacters(std::u16string_view glyphs) const;
    std::string GlyphOperand(std::u16string_view glyphs, std::u16string_view characters);
    void JustifyGlyphs(double x, double y, std::u16string_view glyphs, const std::vector<int>& spacing,
                       int alignFlag);

    // --- Text state (TPDFCanvasText.cpp) -------------------------------------
    // Ascent in points of the font as resolved for the text.
    double ResolveCurrentFont(std::string_view text);
    // WriteFont for a font of the Type 1 list.
    void WriteType1Font();
    TPDFFontResolver FFontResolver;
    // The font as the caller gave it: resolution may rename it or clear its style.
    TFont FSelectedFont;
    bool FCurrentFontStylizable = true;
    // Stroke width of simulated bold in force in the open text object; 0 when filled only.
    double FBoldStrokeWidth = 0.0;
    double FExtraBoldWidth = 0.0;
    std::vector<std::string> FType1FontList;
};

}  // namespace pdf
