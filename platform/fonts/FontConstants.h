#pragma once

#include <cstdint>

#include "platform/Screen.h"

namespace platform {

// Glyph index that GetGlyphIndices puts for a character the font lacks when
// asked to mark missing glyphs.
inline constexpr std::uint16_t kMissingGlyph = 0xFFFF;

// Character-set codes, with the values fonts and layouts store.
inline constexpr int kCharSetAnsi = 0;
inline constexpr int kCharSetDefault = 1;
inline constexpr int kCharSetSymbol = 2;
inline constexpr int kCharSetMac = 77;
inline constexpr int kCharSetShiftJis = 128;
inline constexpr int kCharSetHangul = 129;
inline constexpr int kCharSetJohab = 130;
inline constexpr int kCharSetGb2312 = 134;
inline constexpr int kCharSetBig5 = 136;
inline constexpr int kCharSetGreek = 161;
inline constexpr int kCharSetTurkish = 162;
inline constexpr int kCharSetVietnamese = 163;
inline constexpr int kCharSetHebrew = 177;
inline constexpr int kCharSetArabic = 178;
inline constexpr int kCharSetBaltic = 186;
inline constexpr int kCharSetRussian = 204;
inline constexpr int kCharSetThai = 222;
inline constexpr int kCharSetEastEurope = 238;
inline constexpr int kCharSetOem = 255;

// Bits of TTextMetric::tmPitchAndFamily. The low nibble is flags; note that
// kPitchVariable set means the font is NOT fixed pitch (the historic meaning).
inline constexpr std::uint8_t kPitchVariable = 0x01;
inline constexpr std::uint8_t kPitchVector = 0x02;
inline constexpr std::uint8_t kPitchTrueType = 0x04;
inline constexpr std::uint8_t kPitchDevice = 0x08;
// The high nibble is the family.
inline constexpr std::uint8_t kFamilyDontCare = 0x00;
inline constexpr std::uint8_t kFamilyRoman = 0x10;
inline constexpr std::uint8_t kFamilySwiss = 0x20;
inline constexpr std::uint8_t kFamilyModern = 0x30;
inline constexpr std::uint8_t kFamilyScript = 0x40;
inline constexpr std::uint8_t kFamilyDecorative = 0x50;

// Font weights (OS/2 usWeightClass scale).
inline constexpr int kWeightRegular = 400;
inline constexpr int kWeightBold = 700;

// Code page whose single bytes a font of the given character set shows; the
// default character set takes defaultCodePage. The symbol set answers 0: its
// bytes address the font's symbol range directly.
int CodePageOfCharSet(int charSet, int defaultCodePage);
// Character set that stands for a code page (1250 -> 238, 1251 -> 204, ...;
// code pages without one of their own -> 0).
int CharSetOfCodePage(int codePage);

}  // namespace platform
