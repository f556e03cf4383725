#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pdf/core/TFont.h"
#include "pdf/text/fonts/TPDFEncoding.h"
#include "pdf/text/fonts/TPDFUtilsFonts.h"

namespace platform {
class TMeasuringCanvas;
}

namespace pdf {

class TPDFCharList;

// The glyphs of a font's character list, laid out once when the job ends and
// read by every object made from them (ToUnicode map, widths, font file,
// CIDSet), together with the one measuring canvas that holds the font at its
// 1000-unit em.
class TPDFFontGlyphs {
public:
    // One entry of the character list and its glyphs, each with the
    // characters it stands for (shaped text in visual order).
    struct TEntry {
        std::u16string Characters;
        std::vector<TPDFUtils::TGlyphCharacters> Glyphs;
    };

    // The font and lists are kept by reference: they are the owning font's,
    // and are read when the glyphs are first asked for.
    TPDFFontGlyphs(const TFont& font, const TPDFCharList& charList, const TPDFCharList& glyphList);
    ~TPDFFontGlyphs();
    TPDFFontGlyphs(const TPDFFontGlyphs&) = delete;
    TPDFFontGlyphs& operator=(const TPDFFontGlyphs&) = delete;

    const TFont& Font() const { return FFont; }
    // The font at a height of -1000 pixels, selected on first use.
    const platform::TMeasuringCanvas& Canvas() const;
    // Glyphs supported by the font's Unicode ranges.
    int FontGlyphCount() const;

    // The entries of the character list in its order. Every CR and LF is
    // left out; an entry with right-to-left characters is shaped as a text
    // of its own followed by a space, as it was when written, and other
    // entries map character by character, so no ligature forms that was
    // never written.
    const std::vector<TEntry>& Entries() const;
    // The glyphs of all entries, one after another.
    std::vector<std::uint16_t> Glyphs() const;
    // The glyph of every character of the entries through the font's
    // character map, without shaping: what the codes of a simple font draw.
    std::vector<std::uint16_t> CharacterGlyphs() const;
    // The glyph list: text that came as glyph indices, one per UTF-16 unit.
    std::vector<std::uint16_t> InputGlyphs() const;

    // Orders the entries by their characters, as TPDFCharList::Sort orders
    // the list.
    void SortByCharacters();

    // How a simple font's codes reach its glyphs (set by the font).
    void SetCodeMapping(TPDFCodeMapping mapping) { FCodeMapping = mapping; }
    TPDFCodeMapping CodeMapping() const { return FCodeMapping; }
    // The single-byte codes the character list is written with, each once.
    std::vector<std::uint8_t> UsedCodes() const;
    // The glyph names a standard symbol font's codes stand for (cmSymbol,
    // cmZapfDingbats); empty where there is none, and for other mappings.
    std::vector<std::string> SymbolCodeNames(const std::vector<std::uint8_t>& codes) const;
    // The glyphs a reader draws for single-byte codes of a symbol font: by
    // their names, or through the font's own encoding (cmBuiltIn); 0 where
    // there is none.
    std::vector<std::uint16_t> SymbolCodeGlyphs(const std::vector<std::uint8_t>& codes) const;

private:
    const TFont& FFont;
    const TPDFCharList& FCharList;
    const TPDFCharList& FGlyphList;
    mutable std::unique_ptr<platform::TMeasuringCanvas> FCanvas;
    mutable std::optional<std::vector<TEntry>> FEntries;
    TPDFCodeMapping FCodeMapping = cmCodePage;
};

}  // namespace pdf
