/*
 * Gives names to numbers stored in metafile records, so that the reader can choose a record's
 * handling and receivers can interpret the modes and flags passed on to them. The values belong to
 * the file format and must not be renumbered. Groups reuse the same small numbers, so a value has
 * meaning only together with the field it came from. Modes are int and flags, raster operations
 * and record types are unsigned, matching the IMetaGraphics parameters.
 */
#pragma once

#include <cstdint>

// Values the metafile records carry, by their standard names, for the reader
// and the receivers of the replay.
namespace pdf {

// Text output options (fOptions of the text records, SetTextFlags).
inline constexpr std::uint32_t kEtoOpaque = 0x0002;
// Separate bits that may be combined: 0x0006 both fills the box and clips the text to it.
inline constexpr std::uint32_t kEtoClipped = 0x0004;
// The text units are then glyph numbers of the selected font and must not be decoded as UTF-16.
inline constexpr std::uint32_t kEtoGlyphIndex = 0x0010;
inline constexpr std::uint32_t kEtoRtlReading = 0x0080;
// The record gives no box, so there is nothing to fill or clip to.
inline constexpr std::uint32_t kEtoNoRect = 0x0100;
// The record's spacing then holds x and y pairs, two values per unit, whereas TextRect receives
// one advance per unit.
inline constexpr std::uint32_t kEtoPdy = 0x2000;

// Text alignment flags (SetTextAlignmentFlags): horizontal = flags & 6,
// vertical = flags & 0x18.
inline constexpr std::uint32_t kTaNoUpdateCp = 0;
// Text starts at the current position instead of the record's reference point, and moves that
// position on. The bit lies outside both alignment masks.
inline constexpr std::uint32_t kTaUpdateCp = 1;
// Zero cannot be tested with a bitwise and; mask with 6 and compare the result.
inline constexpr std::uint32_t kTaLeft = 0;
inline constexpr std::uint32_t kTaRight = 2;
// Contains the bit of kTaRight, so testing that bit alone would take centred text for
// right-aligned. Flags of 30 split into 6, centred, and 24, baseline.
inline constexpr std::uint32_t kTaCenter = 6;
inline constexpr std::uint32_t kTaTop = 0;
inline constexpr std::uint32_t kTaBottom = 8;
// Contains the bit of kTaBottom, so the masked value must be compared as a whole here too.
inline constexpr std::uint32_t kTaBaseline = 24;
inline constexpr std::uint32_t kTaRtlReading = 256;

// Background modes.
inline constexpr int kBkTransparent = 1;
// Gaps in text cells, dashed lines and hatches are painted in the background colour; in
// transparent mode they are left alone.
inline constexpr int kBkOpaque = 2;

// Polygon fill modes.
inline constexpr int kFillAlternate = 1;
// Fills where the winding number is not zero, while alternate fills by even and odd crossings. For
// two nested squares drawn in the same direction, winding fills the inner one and alternate leaves
// a hole.
inline constexpr int kFillWinding = 2;

// Arc directions.
inline constexpr int kArcCounterClockwise = 1;
inline constexpr int kArcClockwise = 2;

// Mapping modes.
inline constexpr int kMmText = 1;
// One unit is 0.1 mm. From this mode to kMmTwips units have a fixed physical size and y grows
// upwards, unlike kMmText, where y grows downwards.
inline constexpr int kMmLoMetric = 2;
inline constexpr int kMmHiMetric = 3;
inline constexpr int kMmLoEnglish = 4;
inline constexpr int kMmHiEnglish = 5;
// One unit is 1/1440 inch, so 720 units are half an inch.
inline constexpr int kMmTwips = 6;
// The scale comes from the window and viewport extents, adjusted so that x and y units stay
// equally long.
inline constexpr int kMmIsotropic = 7;
// Each axis takes its own scale from the extents, so shapes may be stretched.
inline constexpr int kMmAnisotropic = 8;

// Region combination modes (ExtSelectClipRgn, SelectClipPath).
inline constexpr int kRgnAnd = 1;
inline constexpr int kRgnOr = 2;
inline constexpr int kRgnXor = 3;
// Order matters here: the new region is taken away from the current one.
inline constexpr int kRgnDiff = 4;
// Replaces the current clip instead of combining with it.
inline constexpr int kRgnCopy = 5;

// World transform modification modes.
inline constexpr int kMwtIdentity = 1;
// The record's transform goes on the left, so with row vectors it is applied to points before the
// current one.
inline constexpr int kMwtLeftMultiply = 2;
// The record's transform is applied after the current one. Swapping the two modes changes the
// result whenever scaling or rotation meets translation.
inline constexpr int kMwtRightMultiply = 3;
inline constexpr int kMwtSet = 4;

// Gradient modes (ulMode of the gradient record).
inline constexpr std::uint32_t kGradientFillRectH = 0;
inline constexpr std::uint32_t kGradientFillRectV = 1;
// Describes a mesh of triangles instead of rectangles; IMetaGraphics::GradientFill takes only the
// two rectangle modes.
inline constexpr std::uint32_t kGradientFillTriangle = 2;

// Raster operations of the bitmap records.
inline constexpr std::uint32_t kRopSrcCopy = 0x00CC0020;
// Bits 16 to 23 are the truth table of the operation: 0xCC is the source, 0xAA the destination and
// 0xF0 the pattern. Here 0xCC & 0xAA = 0x88, so white source pixels keep the destination and black
// ones turn it black.
inline constexpr std::uint32_t kRopSrcAnd = 0x008800C6;
inline constexpr std::uint32_t kRopDstCopy = 0x00AA0029;  // leaves the destination as it is
// Depends on the brush alone, so no source bitmap is needed.
inline constexpr std::uint32_t kRopPatCopy = 0x00F00021;
// Truth table 0x00 ignores every input, as does 0xFF of kRopWhiteness.
inline constexpr std::uint32_t kRopBlackness = 0x00000042;
inline constexpr std::uint32_t kRopWhiteness = 0x00FF0062;

// Stretch modes.
inline constexpr int kStretchBlackOnWhite = 1;
inline constexpr int kStretchWhiteOnBlack = 2;
// Drops surplus rows and columns, where the two modes before it combine them with AND and OR.
inline constexpr int kStretchColorOnColor = 3;
inline constexpr int kStretchHalftone = 4;

// Record types of an enhanced metafile.

inline constexpr std::uint32_t kEmrHeader = 1;
inline constexpr std::uint32_t kEmrPolyBezier = 2;
inline constexpr std::uint32_t kEmrPolygon = 3;
inline constexpr std::uint32_t kEmrPolyline = 4;
// The To variants start at the current position and leave it at their last point; the plain ones
// neither use nor move it.
inline constexpr std::uint32_t kEmrPolyBezierTo = 5;
inline constexpr std::uint32_t kEmrPolyLineTo = 6;
inline constexpr std::uint32_t kEmrPolyPolyline = 7;
inline constexpr std::uint32_t kEmrPolyPolygon = 8;
inline constexpr std::uint32_t kEmrSetWindowExtEx = 9;
inline constexpr std::uint32_t kEmrSetWindowOrgEx = 10;
inline constexpr std::uint32_t kEmrSetViewportExtEx = 11;
inline constexpr std::uint32_t kEmrSetViewportOrgEx = 12;
inline constexpr std::uint32_t kEmrSetBrushOrgEx = 13;
// Closes the record sequence.
inline constexpr std::uint32_t kEmrEof = 14;
inline constexpr std::uint32_t kEmrSetPixelV = 15;
inline constexpr std::uint32_t kEmrSetMapperFlags = 16;
inline constexpr std::uint32_t kEmrSetMapMode = 17;
inline constexpr std::uint32_t kEmrSetBkMode = 18;
inline constexpr std::uint32_t kEmrSetPolyFillMode = 19;
inline constexpr std::uint32_t kEmrSetRop2 = 20;
inline constexpr std::uint32_t kEmrSetStretchBltMode = 21;
inline constexpr std::uint32_t kEmrSetTextAlign = 22;
inline constexpr std::uint32_t kEmrSetColorAdjustment = 23;
inline constexpr std::uint32_t kEmrSetTextColor = 24;
inline constexpr std::uint32_t kEmrSetBkColor = 25;
inline constexpr std::uint32_t kEmrOffsetClipRgn = 26;
inline constexpr std::uint32_t kEmrMoveToEx = 27;
inline constexpr std::uint32_t kEmrSetMetaRgn = 28;
inline constexpr std::uint32_t kEmrExcludeClipRect = 29;
inline constexpr std::uint32_t kEmrIntersectClipRect = 30;
inline constexpr std::uint32_t kEmrScaleViewportExtEx = 31;
inline constexpr std::uint32_t kEmrScaleWindowExtEx = 32;
inline constexpr std::uint32_t kEmrSaveDC = 33;
// Carries a saved level, which may be negative: -1 means the most recently saved state.
inline constexpr std::uint32_t kEmrRestoreDC = 34;
inline constexpr std::uint32_t kEmrSetWorldTransform = 35;
inline constexpr std::uint32_t kEmrModifyWorldTransform = 36;
// Picks either an object created by an earlier record or a stock object, told apart by
// kStockObjectFlag.
inline constexpr std::uint32_t kEmrSelectObject = 37;
inline constexpr std::uint32_t kEmrCreatePen = 38;
inline constexpr std::uint32_t kEmrCreateBrushIndirect = 39;
inline constexpr std::uint32_t kEmrDeleteObject = 40;
inline constexpr std::uint32_t kEmrAngleArc = 41;
inline constexpr std::uint32_t kEmrEllipse = 42;
inline constexpr std::uint32_t kEmrRectangle = 43;
inline constexpr std::uint32_t kEmrRoundRect = 44;
inline constexpr std::uint32_t kEmrArc = 45;
inline constexpr std::uint32_t kEmrChord = 46;
inline constexpr std::uint32_t kEmrPie = 47;
inline constexpr std::uint32_t kEmrSelectPalette = 48;
inline constexpr std::uint32_t kEmrCreatePalette = 49;
inline constexpr std::uint32_t kEmrSetPaletteEntries = 50;
inline constexpr std::uint32_t kEmrResizePalette = 51;
inline constexpr std::uint32_t kEmrRealizePalette = 52;
inline constexpr std::uint32_t kEmrExtFloodFill = 53;
inline constexpr std::uint32_t kEmrLineTo = 54;
inline constexpr std::uint32_t kEmrArcTo = 55;
inline constexpr std::uint32_t kEmrPolyDraw = 56;
inline constexpr std::uint32_t kEmrSetArcDirection = 57;
inline constexpr std::uint32_t kEmrSetMiterLimit = 58;
inline constexpr std::uint32_t kEmrBeginPath = 59;
inline constexpr std::uint32_t kEmrEndPath = 60;
inline constexpr std::uint32_t kEmrCloseFigure = 61;
inline constexpr std::uint32_t kEmrFillPath = 62;
inline constexpr std::uint32_t kEmrStrokeAndFillPath = 63;
inline constexpr std::uint32_t kEmrStrokePath = 64;
inline constexpr std::uint32_t kEmrFlattenPath = 65;
inline constexpr std::uint32_t kEmrWidenPath = 66;
// Combines the finished path with the clip using one of the kRgn modes.
inline constexpr std::uint32_t kEmrSelectClipPath = 67;
inline constexpr std::uint32_t kEmrAbortPath = 68;
// Holds application data and draws nothing by itself in plain replay. The numbers jump from 68 to
// 70 here.
inline constexpr std::uint32_t kEmrGdiComment = 70;
inline constexpr std::uint32_t kEmrFillRgn = 71;
inline constexpr std::uint32_t kEmrFrameRgn = 72;
inline constexpr std::uint32_t kEmrInvertRgn = 73;
inline constexpr std::uint32_t kEmrPaintRgn = 74;
inline constexpr std::uint32_t kEmrExtSelectClipRgn = 75;
inline constexpr std::uint32_t kEmrBitBlt = 76;
inline constexpr std::uint32_t kEmrStretchBlt = 77;
inline constexpr std::uint32_t kEmrMaskBlt = 78;
inline constexpr std::uint32_t kEmrPlgBlt = 79;
inline constexpr std::uint32_t kEmrSetDIBitsToDevice = 80;
inline constexpr std::uint32_t kEmrStretchDIBits = 81;
inline constexpr std::uint32_t kEmrExtCreateFontIndirectW = 82;
inline constexpr std::uint32_t kEmrExtTextOutA = 83;
inline constexpr std::uint32_t kEmrExtTextOutW = 84;
// Types 85 to 91 repeat types 2 to 8 with 16-bit point coordinates, each 83 higher: kEmrPolygon is
// 3 and this group's polygon 86. kEmrPolyDraw16 does not follow that offset.
inline constexpr std::uint32_t kEmrPolyBezier16 = 85;
inline constexpr std::uint32_t kEmrPolygon16 = 86;
inline constexpr std::uint32_t kEmrPolyline16 = 87;
inline constexpr std::uint32_t kEmrPolyBezierTo16 = 88;
inline constexpr std::uint32_t kEmrPolyLineTo16 = 89;
inline constexpr std::uint32_t kEmrPolyPolyline16 = 90;
inline constexpr std::uint32_t kEmrPolyPolygon16 = 91;
inline constexpr std::uint32_t kEmrPolyDraw16 = 92;
inline constexpr std::uint32_t kEmrCreateMonoBrush = 93;
inline constexpr std::uint32_t kEmrCreateDIBPatternBrushPt = 94;
inline constexpr std::uint32_t kEmrExtCreatePen = 95;
// From here on the numbers have gaps, so a table indexed by record type needs empty places.
inline constexpr std::uint32_t kEmrSetIcmMode = 98;
inline constexpr std::uint32_t kEmrAlphaBlend = 114;
inline constexpr std::uint32_t kEmrTransparentBlt = 116;
inline constexpr std::uint32_t kEmrGradientFill = 118;

// The EMR_HEADER signature " EMF" read as a little-endian number.
inline constexpr std::uint32_t kEmfSignature = 0x464D4520;

// Stock objects of EMR_SELECTOBJECT: the index with its top bit set.
inline constexpr std::uint32_t kStockObjectFlag = 0x80000000;
// These indices are without the flag; a record selecting kNullBrush carries 0x80000005. Brushes,
// pens, fonts and the palette share one numbering.
inline constexpr std::uint32_t kWhiteBrush = 0;
inline constexpr std::uint32_t kLtGrayBrush = 1;
inline constexpr std::uint32_t kGrayBrush = 2;
inline constexpr std::uint32_t kDkGrayBrush = 3;
inline constexpr std::uint32_t kBlackBrush = 4;
// Selecting it leaves interiors unfilled, just as kNullPen leaves outlines undrawn.
inline constexpr std::uint32_t kNullBrush = 5;
inline constexpr std::uint32_t kWhitePen = 6;
inline constexpr std::uint32_t kBlackPen = 7;
inline constexpr std::uint32_t kNullPen = 8;
// Index 9 is not assigned, so the run from pens to fonts is not continuous.
inline constexpr std::uint32_t kOemFixedFont = 10;
inline constexpr std::uint32_t kAnsiFixedFont = 11;
inline constexpr std::uint32_t kAnsiVarFont = 12;
inline constexpr std::uint32_t kSystemFont = 13;
inline constexpr std::uint32_t kDeviceDefaultFont = 14;
inline constexpr std::uint32_t kDefaultPalette = 15;
inline constexpr std::uint32_t kSystemFixedFont = 16;
inline constexpr std::uint32_t kDefaultGuiFont = 17;
// Its colour is a setting of the device context rather than a fixed one, and the same holds for
// kDCPen.
inline constexpr std::uint32_t kDCBrush = 18;
inline constexpr std::uint32_t kDCPen = 19;

// Logical brush styles and hatches.
inline constexpr std::uint32_t kBsSolid = 0;
inline constexpr std::uint32_t kBsNull = 1;
inline constexpr std::uint32_t kBsHatched = 2;
inline constexpr std::uint32_t kBsPattern = 3;
// Value 4 has no name here, so the styles cannot be checked as an unbroken range.
inline constexpr std::uint32_t kBsDIBPattern = 5;
inline constexpr std::uint32_t kBsDIBPatternPt = 6;
inline constexpr std::uint32_t kHsHorizontal = 0;
inline constexpr std::uint32_t kHsVertical = 1;
// Lines fall from upper left to lower right; kHsBDiagonal rises the other way.
inline constexpr std::uint32_t kHsFDiagonal = 2;
inline constexpr std::uint32_t kHsBDiagonal = 3;
// Horizontal and vertical lines together, while kHsDiagCross joins both diagonals.
inline constexpr std::uint32_t kHsCross = 4;
inline constexpr std::uint32_t kHsDiagCross = 5;

// Pen styles (the low four bits of a pen's style).
inline constexpr std::uint32_t kPsSolid = 0;
// Higher bits hold the pen's type, end caps and joins, so mask before comparing: 0x00010001 & 0xF
// = 1, a dashed pen.
inline constexpr std::uint32_t kPsDash = 1;
inline constexpr std::uint32_t kPsDot = 2;
inline constexpr std::uint32_t kPsDashDot = 3;
inline constexpr std::uint32_t kPsDashDotDot = 4;
// No line is drawn, whatever the width and colour.
inline constexpr std::uint32_t kPsNull = 5;
// A solid line that, when wide, is kept within the bounding box of the shape instead of being
// centred on its edge.
inline constexpr std::uint32_t kPsInsideFrame = 6;

}  // namespace pdf
