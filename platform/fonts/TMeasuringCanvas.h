#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fonts/FontConstants.h"
#include "platform/fonts/TBidiShaper.h"
#include "platform/fonts/TFontFaceInfo.h"
#include "platform/fonts/TFontRequest.h"
#include "platform/fonts/TFontUnicodeRanges.h"
#include "platform/fonts/TOutlineTextMetric.h"
#include "platform/fonts/TScriptRun.h"
#include "platform/fonts/TTextMetric.h"

namespace platform {

class TFontFace;

// Font metrics at a given resolution, computed from the font's tables the way
// the Windows font services compute them for TrueType fonts: a font is
// selected, then measured. Lengths are whole pixels of this canvas; a font of
// Size points is selected at a height of -round(Size * PixelsPerInch / 72)
// pixels (its em), a Height of -1000 gives values per 1000-unit em. Cheap to
// create: faces are loaded once per program and shared. One canvas is used
// by one thread at a time.
class TMeasuringCanvas {
public:
    struct TExtent {
        int cx = 0;
        int cy = 0;
    };

    explicit TMeasuringCanvas(int pixelsPerInch = kScreenPixelsPerInch);

    int PixelsPerInch() const { return FPixelsPerInch; }
    // A font selected by Size is measured again at the new resolution.
    void SetPixelsPerInch(int pixelsPerInch);
    // ANSI code page that the default character set (1) stands for: it gives
    // single-byte codes their characters and the reported character set.
    // Starts as the ANSI code page in force (AnsiCodePage in text/CodePage.h).
    int DefaultCodePage() const { return FDefaultCodePage; }
    void SetDefaultCodePage(int codePage);

    // Selects the face standing for the font (see TFontCatalog::FindFace): a
    // missing family is replaced by a substitute, reported by Face(). Raises
    // EFontError when no face can be loaded. Before the first call the
    // canvas has the default TFontRequest.
    void SelectFont(const TFontRequest& font);
    const TFontRequest& Font() const { return FFont; }
    // Height in pixels the font is selected at (negative: em height).
    int FontHeight() const;
    const TFontFaceInfo& Face() const;

    const TTextMetric& GetTextMetrics() const;
    TOutlineTextMetric GetOutlineTextMetrics() const;

    // Width and height of a line of text: the sum of the characters' advance
    // widths (no kerning) and the font's height. Text with right-to-left
    // characters is measured as shaped. UTF-8 or UTF-16.
    TExtent TextExtent(std::u16string_view text) const;
    TExtent TextExtent(std::string_view utf8) const;
    int TextWidth(std::u16string_view text) const { return TextExtent(text).cx; }
    int TextWidth(std::string_view utf8) const { return TextExtent(utf8).cx; }
    int TextHeight(std::u16string_view text) const { return TextExtent(text).cy; }
    int TextHeight(std::string_view utf8) const { return TextExtent(utf8).cy; }
    // The same for a string of glyph indices.
    TExtent GlyphsExtent(std::span<const std::uint16_t> glyphs) const;

    // Advance widths of the single-byte codes first..last (inclusive), read
    // through the code page of the font's character set (the symbol set
    // addresses the font's symbol range); a code the font lacks has the width
    // of glyph 0.
    std::vector<int> GetCharWidths(int firstCode, int lastCode) const;
    // Advance widths of glyph indices.
    std::vector<int> GetGlyphWidths(std::span<const std::uint16_t> glyphs) const;
    // Glyph indices of single-byte codes read through the font's own
    // encoding (a symbol font's range, the built-in encoding of CFF
    // outlines); 0 for a code it has no glyph for.
    std::vector<std::uint16_t> GetBuiltInGlyphIndices(std::span<const std::uint8_t> codes) const;
    // The names of glyphs of CFF outlines addressed by name; empty names for
    // other faces.
    std::vector<std::string> GetGlyphNames(std::span<const std::uint16_t> glyphs) const;
    // The glyphs of those names (0 for a name the face lacks).
    std::vector<std::uint16_t> GetGlyphIndicesOfNames(const std::vector<std::string>& names) const;

    // One glyph index per UTF-16 unit through the font's character map (no
    // shaping). A unit the font lacks, and every surrogate unit, gives
    // kMissingGlyph when markMissing, else glyph 0.
    std::vector<std::uint16_t> GetGlyphIndices(std::u16string_view text, bool markMissing) const;
    std::vector<std::uint16_t> GetGlyphIndices(std::string_view utf8, bool markMissing) const;
    // The glyph of one character, also outside the Basic Multilingual Plane;
    // a character the font lacks as GetGlyphIndices gives it.
    std::uint16_t GetCharGlyph(char32_t ch, bool markMissing) const;

    // Characters of the Basic Multilingual Plane the font has glyphs for.
    const TFontUnicodeRanges& GetFontUnicodeRanges() const;

    // The font file's bytes: for a face of a collection, the whole collection.
    std::string GetFontData() const;
    // One table of the face by tag ("ttcf" gives the whole collection);
    // nothing when the face has no such table or is not in a collection.
    std::optional<std::string> GetFontTable(std::uint32_t tag) const;
    bool IsCollection() const;
    int CollectionFontCount() const;  // 1 when not in a collection
    int CollectionIndex() const;      // index of the face in its collection

    // Bidirectional layout of a text in the selected font: runs in visual
    // order, each shaped (see TBidiShaper). Advances are pixels of this
    // canvas.
    std::vector<TScriptRun> ScriptLayout(std::u16string_view text,
                                         TBidiShaper::TBaseDirection baseDirection =
                                             TBidiShaper::bdLeftToRight) const;

    // Builds a four-character table tag ("ttcf", "OS/2").
    static constexpr std::uint32_t Tag(const char (&name)[5]) {
        return (static_cast<std::uint32_t>(static_cast<unsigned char>(name[0])) << 24) |
               (static_cast<std::uint32_t>(static_cast<unsigned char>(name[1])) << 16) |
               (static_cast<std::uint32_t>(static_cast<unsigned char>(name[2])) << 8) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(name[3]));
    }

private:
    void EnsureSelected() const;
    void Measure() const;
    int Scale(double fontUnits) const;
    int CharWidth(char32_t ch) const;

    int FPixelsPerInch;
    int FDefaultCodePage;
    TFontRequest FFont;
    mutable bool FSelected = false;
    mutable const TFontFace* FFace = nullptr;
    mutable const TFontFaceInfo* FFaceInfo = nullptr;
    mutable int FHeight = 0;           // selected height, logical-font style
    mutable double FPixelsPerUnit = 0; // scale from font units to pixels
    mutable TTextMetric FTextMetric;
    mutable int FCodePage = 1252;      // code page of the reported character set; 0 = symbol
};

}  // namespace platform
