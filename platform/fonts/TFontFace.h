#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/fonts/TFontUnicodeRanges.h"

struct hb_blob_t;
struct hb_face_t;
struct hb_font_t;

namespace platform {

// One face of an installed font file, loaded once and read-only afterwards:
// the values of its tables, its character map and its advance widths in font
// units. Used by the measuring canvas; callers measure through that.
class TFontFace {
public:
    // The font tables the metrics are computed from (font units).
    struct TTables {
        std::uint16_t UnitsPerEm = 1000;
        std::int16_t XMin = 0, YMin = 0, XMax = 0, YMax = 0;  // head bounding box
        std::int16_t HheaAscender = 0, HheaDescender = 0, HheaLineGap = 0;
        bool HasOS2 = false;
        std::uint16_t WinAscent = 0, WinDescent = 0;
        std::int16_t TypoAscender = 0, TypoDescender = 0, TypoLineGap = 0;
        std::int16_t XAvgCharWidth = 0;
        std::uint16_t WeightClass = 400;
        std::uint16_t FsSelection = 0, FsType = 0;
        std::uint16_t FirstCharIndex = 0, LastCharIndex = 0;
        std::uint16_t DefaultChar = 0, BreakChar = 32;
        std::uint8_t Panose[10] = {};
        std::uint32_t CodePageRange1 = 0;
        std::int16_t CapHeight = 0, XHeight = 0;
        std::int16_t StrikeoutSize = 0, StrikeoutPosition = 0;
        double ItalicAngle = 0;  // degrees, post table
        std::int16_t UnderlinePosition = 0, UnderlineThickness = 0;
        bool IsFixedPitch = false;
        bool IsItalic = false;  // the face's own style
    };

    // Loads face index of the file; raises EFontError naming fontName when
    // the file cannot be read as a font.
    TFontFace(const std::string& fileName, int index, const std::string& fontName);
    ~TFontFace();
    TFontFace(const TFontFace&) = delete;
    TFontFace& operator=(const TFontFace&) = delete;

    const std::string& FileName() const { return FFileName; }
    int Index() const { return FIndex; }
    int FaceCount() const { return FFaceCount; }
    bool IsCollection() const { return FIsCollection; }
    bool IsTrueType() const { return FIsTrueType; }
    // CFF outlines (an OpenType font starting "OTTO"); CID-keyed when its
    // glyphs are addressed by CID rather than by name.
    bool IsCff() const { return FIsCff; }
    bool IsCidKeyed() const { return FIsCidKeyed; }
    bool IsSymbol() const { return FIsSymbol; }
    int GlyphCount() const { return FGlyphCount; }
    const TTables& Tables() const { return FTables; }

    // Glyph of a character through the font's character map, 0 when missing.
    // A symbol font also answers for U+0020..U+00FF at U+F020..U+F0FF.
    std::uint16_t GlyphOf(char32_t ch) const;
    // Glyph of a single-byte code through the font's own encoding: a symbol
    // font's range U+F000..U+F0FF, or the built-in encoding of CFF outlines;
    // 0 when the font has none for the code.
    std::uint16_t BuiltInGlyph(std::uint8_t code) const { return FBuiltInGlyphs[code]; }
    // The name of a glyph of CFF outlines addressed by name ("a71", "Aacute");
    // empty for other faces and indices out of range.
    const std::string& GlyphName(std::uint32_t glyph) const {
        static const std::string none;
        return glyph < FGlyphNames.size() ? FGlyphNames[glyph] : none;
    }
    // The glyph of that name in CFF outlines addressed by name; 0 when none.
    std::uint16_t GlyphOfName(const std::string& name) const {
        auto it = FGlyphsByName.find(name);
        return it == FGlyphsByName.end() ? 0 : it->second;
    }
    // Advance width of a glyph in font units (0 for an index out of range).
    std::uint16_t Advance(std::uint32_t glyph) const {
        return glyph < FAdvances.size() ? FAdvances[glyph] : 0;
    }
    const TFontUnicodeRanges& UnicodeRanges() const { return FRanges; }

    // The whole file: for a face of a collection, the whole collection.
    std::string FileData() const;
    // One table of this face; empty when the face has none.
    std::string TableData(std::uint32_t tag) const;

    // Shaping font at a scale of one unit per font unit.
    hb_font_t* HbFont() const { return FHbFont; }

private:
    std::string FFileName;
    int FIndex = 0;
    int FFaceCount = 1;
    bool FIsCollection = false;
    bool FIsTrueType = false;
    bool FIsCff = false;
    bool FIsCidKeyed = false;
    bool FIsSymbol = false;
    std::uint16_t FBuiltInGlyphs[256] = {};
    std::vector<std::string> FGlyphNames;
    std::unordered_map<std::string, std::uint16_t> FGlyphsByName;
    int FGlyphCount = 0;
    TTables FTables;
    std::vector<std::uint16_t> FBmpGlyphs;  // 65536 entries
    std::unordered_map<char32_t, std::uint16_t> FOtherGlyphs;
    std::vector<std::uint16_t> FAdvances;
    TFontUnicodeRanges FRanges;
    hb_blob_t* FBlob = nullptr;
    hb_face_t* FHbFace = nullptr;
    hb_font_t* FHbFont = nullptr;
};

}  // namespace platform
