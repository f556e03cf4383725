#pragma once

#include <cstdint>

namespace platform {

// Resolution the program assumes for the screen wherever a length is given in
// screen pixels, so output never depends on the machine's display.
inline constexpr int ScreenPixelsPerInch = 96;

// Glyph index that GetGlyphIndices puts for a character the font lacks when
// asked to mark missing glyphs.
inline constexpr std::uint16_t MissingGlyph = 0xFFFF;

// Character-set codes, with the values fonts and layouts store.
inline constexpr int CharSetAnsi = 0;
inline constexpr int CharSetDefault = 1;
inline constexpr int CharSetSymbol = 2;
inline constexpr int CharSetMac = 77;
inline constexpr int CharSetShiftJis = 128;
inline constexpr int CharSetHangul = 129;
inline constexpr int CharSetJohab = 130;
inline constexpr int CharSetGb2312 = 134;
inline constexpr int CharSetBig5 = 136;
inline constexpr int CharSetGreek = 161;
inline constexpr int CharSetTurkish = 162;
inline constexpr int CharSetVietnamese = 163;
inline constexpr int CharSetHebrew = 177;
inline constexpr int CharSetArabic = 178;
inline constexpr int CharSetBaltic = 186;
inline constexpr int CharSetRussian = 204;
inline constexpr int CharSetThai = 222;
inline constexpr int CharSetEastEurope = 238;
inline constexpr int CharSetOem = 255;

// Bits of TTextMetric::tmPitchAndFamily. The low nibble is flags; note that
// PitchVariable set means the font is NOT fixed pitch (the historic meaning).
inline constexpr std::uint8_t PitchVariable = 0x01;
inline constexpr std::uint8_t PitchVector = 0x02;
inline constexpr std::uint8_t PitchTrueType = 0x04;
inline constexpr std::uint8_t PitchDevice = 0x08;
// The high nibble is the family.
inline constexpr std::uint8_t FamilyDontCare = 0x00;
inline constexpr std::uint8_t FamilyRoman = 0x10;
inline constexpr std::uint8_t FamilySwiss = 0x20;
inline constexpr std::uint8_t FamilyModern = 0x30;
inline constexpr std::uint8_t FamilyScript = 0x40;
inline constexpr std::uint8_t FamilyDecorative = 0x50;

// Font weights (OS/2 usWeightClass scale).
inline constexpr int WeightRegular = 400;
inline constexpr int WeightBold = 700;

// Code page whose single bytes a font of the given character set shows; the
// default character set takes defaultCodePage. The symbol set answers 0: its
// bytes address the font's symbol range directly.
int CodePageOfCharSet(int charSet, int defaultCodePage);
// Character set that stands for a code page (1250 -> 238, 1251 -> 204, ...;
// code pages without one of their own -> 0).
int CharSetOfCodePage(int codePage);

}  // namespace platform
