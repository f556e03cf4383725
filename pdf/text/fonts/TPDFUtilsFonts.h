#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/core/TFont.h"
#include "platform/fonts/TFontRequest.h"
#include "platform/fonts/TTextMetric.h"

namespace platform {
class TMeasuringCanvas;
}

// The font and encoding helpers of TPDFUtils. Text is UTF-8 unless a
// parameter is UTF-16 (std::u16string_view); "bytes" are single-byte
// code-page text ready for a content stream.
namespace pdf::TPDFUtils {

// Character-set codes the PDF fonts distinguish.
inline constexpr int kAnsiCharSet = 0;
inline constexpr int kDefaultCharSet = 1;
inline constexpr int kSymbolCharSet = 2;

// The font services' request for a report font at its point size.
platform::TFontRequest FontRequest(const TFont& font);
// The same at a height of -1000 pixels: metrics per 1000-unit em.
platform::TFontRequest EmFontRequest(const TFont& font);
// Selects the font at the em height into a fresh canvas, whose default
// character set stands for the ANSI code page in force.
void SelectEmFont(platform::TMeasuringCanvas& canvas, const TFont& font);

// The PDF name of a font: the TrueType form ("Arial,Bold", "SegoeUI",
// "Font#28Test#29") or one of the standard Type 1 names. Bytes that would
// break a PDF name, and characters the ANSI code page lacks (as their UTF-8
// bytes), are written as #xx, so every name stays a distinct, valid name.
std::string ProcessFontName(const TFont& font, bool isTrueType);
// The name in upper case is COURIER, WINGDINGS, ARIAL, TIMES or SYMBOL.
bool IsStandardFont(const TFont& font);
// More than 255 glyphs in the font's Unicode ranges; the cache holds names
// already found so.
bool IsUnicodeFont(const TFont& font, std::vector<std::string>& cache);
// Characters of the font's Unicode ranges (GetFontUnicodeRanges).
int NumFontGlyphs(const TFont& font);
// Style texts of the installed faces of the font's family ("REGULAR",
// "ITALIC", "BOLD", "BOLD ITALIC"), consecutive duplicates left out.
std::vector<std::string> FontStyleList(const TFont& font);
// "Bold Italic", "Bold", "Italic" or empty.
std::string FontStyleAsString(const TFont& font);
// Selects the font into the measuring canvas (at the canvas's resolution)
// and returns its single-byte metrics. A standard font family that is not
// installed counts as a non-TrueType font, so it becomes the reader's own
// standard font.
platform::TTextMetric PopulateTextMetric(const TFont& font, platform::TMeasuringCanvas& canvas);

// The Type 1 family a standard font name stands for, whose installed face
// takes its place when the font must be embedded: "Courier" for
// "Courier-Bold", "Helvetica", "Times", "Symbol", "ZapfDingbats".
std::string StandardFontFamily(const std::string& type1Name);
// Controls and invisible format characters (zero-width spaces and joiners,
// direction marks, U+FEFF): no glyph is drawn for them.
bool IsInvisibleCharacter(char32_t ch);

// Every "(", ")" and "\" gets a "\" in front; nothing else changes.
std::string ProcessText(std::string_view text);
// At least one character of right-to-left type; false for an empty text.
bool IsBidiText(std::u16string_view text);
bool IsBidiText(std::string_view utf8);
// The characters in the order they are seen from the left: right-to-left
// runs reversed and their brackets mirrored; other text as it is.
std::u16string VisualOrder(std::u16string_view text);
// Glyph indices of the text in the canvas's current font: one per UTF-16
// unit through the character map (a missing character gets the font's
// default glyph); text with right-to-left characters is laid out and shaped,
// the glyphs in visual order. Returns the count; 0 and glyphs untouched when
// the text is empty or cannot be laid out.
int GetGlyphIDs(const platform::TMeasuringCanvas& canvas, std::u16string_view text, std::vector<std::uint16_t>& glyphs);

// One glyph of a laid-out text with the characters it stands for.
struct TGlyphCharacters {
    std::uint16_t Glyph = 0;
    std::u16string Characters;
};
// GetGlyphIDs with, for each glyph, its characters: the character at the
// same index for text without right-to-left characters, the glyph's cluster
// for shaped text (a ligature stands for several characters).
std::vector<TGlyphCharacters> GetGlyphCharacters(const platform::TMeasuringCanvas& canvas, std::u16string_view text);

// The characters a font maps to glyph indices: for each glyph the lowest
// character of the Basic Multilingual Plane whose glyph it is, or 0 when no
// character maps to it (a ligature or a contextual form). One entry per glyph.
std::u16string GlyphsToCharacters(const TFont& font, std::u16string_view glyphs);

// Content-stream bytes of a text: the symbol conversion for the symbol
// character set, else the ANSI code page ("?" for what it lacks).
std::string ConvertText(std::string_view utf8, int charSet);
// Symbol conversion: on code pages 932, 936, 949, 950 and 1252 every UTF-16
// unit becomes its low byte; on others the code page's bytes, with every "?"
// that does not stand for a "?" replaced by the character's low byte.
std::string ConvertUnicodeSymbolsToAnsi(std::u16string_view text);
std::string ConvertUnicodeSymbolsToAnsi(std::string_view utf8);
// Literal form of a string operand, before byte conversion: "(" + escaped + ")".
std::string StandardTextOperand(std::string_view utf8);
// Glyph form: "<" + four upper-case hex digits per glyph + ">". With
// glyphInput every UTF-16 unit is already a glyph index; otherwise the
// text's glyph indices in the font, glyph 0 left out.
std::string UnicodeTextOperand(const TFont& font, std::u16string_view text, bool glyphInput);
std::string UnicodeTextOperand(const TFont& font, std::string_view utf8);

}  // namespace pdf::TPDFUtils
