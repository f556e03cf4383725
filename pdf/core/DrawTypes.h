/*
 * Gives the draw commands their colours, styles and positions as plain values. The enumerations
 * are stored in one byte each, and two of them also serve as the elements of sets.
 */
#pragma once

#include <cstdint>

#include "pdf/core/TSet.h"

// The report engine's value types and enumerations read by the PDF writer.
namespace pdf {

// 0x00BBGGRR; negative values are system colours (0x80000000 | index).
using TColor = std::int32_t;
// Red is the low byte of a colour, so 0x0000FF is pure red and 0xFF0000 pure blue.
constexpr TColor kBlack = 0x000000;
constexpr TColor kWhite = 0xFFFFFF;

enum TFontStyle : std::uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle, std::uint8_t>;

enum TPenStyle : std::uint8_t { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TBrushStyle : std::uint8_t {
    bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross
};

enum TBorderPositionType : std::uint8_t { bpLeft, bpTop, bpRight, bpBottom };
using TBorderPositionSet = TSet<TBorderPositionType, std::uint8_t>;

enum TAlignment : std::uint8_t { taLeftJustify, taRightJustify, taCenter };
// The first three values run in the order of TAlignment: left 0, right 1, centre 2.
enum TTextAlignment : std::uint8_t { taLeftJustified, taRightJustified, taCentered, taFullJustified };
enum TAlignVerticalType : std::uint8_t { avTop, avCenter, avBottom };
// Centre is 1 and right is 2 here, the reverse of TAlignment, so a cast between the two would swap
// them.
enum TAlignHorizontalType : std::uint8_t { ahLeft, ahCenter, ahRight };

enum TLinePositionType : std::uint8_t { lpTop, lpBottom, lpLeft, lpRight, lpDiagLeft, lpDiagRight };
enum TLineStyleType : std::uint8_t { lsSingle, lsDouble };
enum TShapeType : std::uint8_t { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };
enum TGradientStyle : std::uint8_t { gsNone, gsHorizontal, gsVertical };

enum TPDFFormFieldType : std::uint8_t { fftNone, fftCheck, fftX, fftCheckInBox, fftXInBox, fftText, fftSignature };

// Formats a picture's bytes are recognised as.
enum TGraphicFormat : std::uint8_t { gfNone, gfBitmap, gfPNG, gfJPEG, gfGIF, gfMetafile };

}  // namespace pdf
