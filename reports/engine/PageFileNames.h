/*
 * Pairs enumeration values with their spelling in constant tables, one table per enumeration,
 * built by a macro that takes text and value from the same word. EnumName turns a value into its
 * text by searching the table it is given, and EnumNames lists a table's texts for messages. The
 * tables are the only state and are fixed at compile time, so there is nothing to set up before
 * use.
 */
#pragma once

#include <cstddef>
#include <string>

#include "pdf/core/DrawTypes.h"
#include "pdf/core/PDFTypes.h"

// The names by which page files and layouts write the enumerations of the
// draw commands and the PDF settings: the names of the values themselves.
namespace reports {

// One table row. Name points to a string literal, so it stays valid for the whole run and can be
// kept without copying.
template <typename E>
struct TEnumName {
    const char* Name;
    E Value;
};

// Writes one row from one identifier: clNone becomes {"clNone", pdf::clNone}. A misspelled name
// therefore does not compile, but renaming a value in pdf also changes the text that stands for it
// in files.
#define REPORTS_ENUM_NAME(v) {#v, pdf::v}
// A value added to one of these enumerations must be added to its table by hand; the compiler does
// not notice the gap, and EnumName would answer the empty text for it. The order of rows affects
// only the order in EnumNames.
inline constexpr TEnumName<pdf::TCompressionLevel> kCompressionLevels[] = {
    REPORTS_ENUM_NAME(clNone), REPORTS_ENUM_NAME(clFastest), REPORTS_ENUM_NAME(clDefault), REPORTS_ENUM_NAME(clMax)};
inline constexpr TEnumName<pdf::TPDFEmbedFontOption> kEmbedFontOptions[] = {
    REPORTS_ENUM_NAME(efAllFonts), REPORTS_ENUM_NAME(efFontList), REPORTS_ENUM_NAME(efUseSubset)};
inline constexpr TEnumName<pdf::TFontEncoding> kFontEncodings[] = {REPORTS_ENUM_NAME(feAnsi),
                                                                   REPORTS_ENUM_NAME(feUnicode)};
inline constexpr TEnumName<pdf::TKeyLengthType> kKeyLengths[] = {REPORTS_ENUM_NAME(kl40Bit),
                                                                 REPORTS_ENUM_NAME(kl128Bit)};
inline constexpr TEnumName<pdf::TEncryptionType> kEncryptionTypes[] = {REPORTS_ENUM_NAME(etRC4),
                                                                       REPORTS_ENUM_NAME(etAES)};
// Each row is a single style, so bold italic has no name of its own and takes two entries.
inline constexpr TEnumName<pdf::TFontStyle> kFontStyles[] = {REPORTS_ENUM_NAME(fsBold), REPORTS_ENUM_NAME(fsItalic),
                                                             REPORTS_ENUM_NAME(fsUnderline),
                                                             REPORTS_ENUM_NAME(fsStrikeOut)};
inline constexpr TEnumName<pdf::TPenStyle> kPenStyles[] = {
    REPORTS_ENUM_NAME(psSolid),      REPORTS_ENUM_NAME(psDash),  REPORTS_ENUM_NAME(psDot),
    REPORTS_ENUM_NAME(psDashDot),    REPORTS_ENUM_NAME(psDashDotDot), REPORTS_ENUM_NAME(psClear),
    REPORTS_ENUM_NAME(psInsideFrame)};
inline constexpr TEnumName<pdf::TBrushStyle> kBrushStyles[] = {
    REPORTS_ENUM_NAME(bsSolid),     REPORTS_ENUM_NAME(bsClear),     REPORTS_ENUM_NAME(bsHorizontal),
    REPORTS_ENUM_NAME(bsVertical),  REPORTS_ENUM_NAME(bsFDiagonal), REPORTS_ENUM_NAME(bsBDiagonal),
    REPORTS_ENUM_NAME(bsCross),     REPORTS_ENUM_NAME(bsDiagCross)};
inline constexpr TEnumName<pdf::TBorderPositionType> kBorderPositions[] = {
    REPORTS_ENUM_NAME(bpLeft), REPORTS_ENUM_NAME(bpTop), REPORTS_ENUM_NAME(bpRight), REPORTS_ENUM_NAME(bpBottom)};
inline constexpr TEnumName<pdf::TAlignment> kAlignments[] = {
    REPORTS_ENUM_NAME(taLeftJustify), REPORTS_ENUM_NAME(taRightJustify), REPORTS_ENUM_NAME(taCenter)};
// These names are close to those of kAlignments but differ: taCenter belongs there and taCentered
// here, so a text valid for one table is unknown to the other.
inline constexpr TEnumName<pdf::TTextAlignment> kTextAlignments[] = {
    REPORTS_ENUM_NAME(taLeftJustified), REPORTS_ENUM_NAME(taRightJustified), REPORTS_ENUM_NAME(taCentered),
    REPORTS_ENUM_NAME(taFullJustified)};
inline constexpr TEnumName<pdf::TAlignVerticalType> kVerticalAlignments[] = {
    REPORTS_ENUM_NAME(avTop), REPORTS_ENUM_NAME(avCenter), REPORTS_ENUM_NAME(avBottom)};
inline constexpr TEnumName<pdf::TAlignHorizontalType> kHorizontalAlignments[] = {
    REPORTS_ENUM_NAME(ahLeft), REPORTS_ENUM_NAME(ahCenter), REPORTS_ENUM_NAME(ahRight)};
inline constexpr TEnumName<pdf::TLinePositionType> kLinePositions[] = {
    REPORTS_ENUM_NAME(lpTop),   REPORTS_ENUM_NAME(lpBottom),   REPORTS_ENUM_NAME(lpLeft),
    REPORTS_ENUM_NAME(lpRight), REPORTS_ENUM_NAME(lpDiagLeft), REPORTS_ENUM_NAME(lpDiagRight)};
inline constexpr TEnumName<pdf::TLineStyleType> kLineStyles[] = {REPORTS_ENUM_NAME(lsSingle),
                                                                 REPORTS_ENUM_NAME(lsDouble)};
inline constexpr TEnumName<pdf::TShapeType> kShapeTypes[] = {
    REPORTS_ENUM_NAME(stRectangle),   REPORTS_ENUM_NAME(stSquare),  REPORTS_ENUM_NAME(stRoundRect),
    REPORTS_ENUM_NAME(stRoundSquare), REPORTS_ENUM_NAME(stEllipse), REPORTS_ENUM_NAME(stCircle)};
inline constexpr TEnumName<pdf::TGradientStyle> kGradientStyles[] = {
    REPORTS_ENUM_NAME(gsNone), REPORTS_ENUM_NAME(gsHorizontal), REPORTS_ENUM_NAME(gsVertical)};
inline constexpr TEnumName<pdf::TPDFFormFieldType> kFormFieldTypes[] = {
    REPORTS_ENUM_NAME(fftNone),       REPORTS_ENUM_NAME(fftCheck),  REPORTS_ENUM_NAME(fftX),
    REPORTS_ENUM_NAME(fftCheckInBox), REPORTS_ENUM_NAME(fftXInBox), REPORTS_ENUM_NAME(fftText),
    REPORTS_ENUM_NAME(fftSignature)};
#undef REPORTS_ENUM_NAME

// The name of a value; every value of these enumerations has one.
template <typename E, std::size_t N>
const char* EnumName(E value, const TEnumName<E> (&names)[N]) {
    // The value and the table must have the same enumeration type, or the call does not compile. A
    // search in sequence is enough for tables this short and does not depend on the numbers behind
    // the values.
    for (const auto& n : names)
        if (n.Value == value) return n.Name;
    // Reached only by a value without a row, such as a number cast to the enumeration; the result
    // is then empty text, not a null pointer.
    return "";
}

// The names of a table, comma-separated, for error messages.
template <typename E, std::size_t N>
std::string EnumNames(const TEnumName<E> (&names)[N]) {
    std::string known;
    // The separator goes before each name except the first, so kFontEncodings gives "feAnsi,
    // feUnicode" with no comma at the end.
    for (const auto& n : names) known += (known.empty() ? "" : ", ") + std::string(n.Name);
    return known;
}

}  // namespace reports
