/*
 * Translates the characters and glyph indices collected for a font into the glyphs, codes and
 * names that its PDF objects need. It holds references to the font and its two lists, so it sees
 * what is added later, but two results are kept after first use: the canvas with the font
 * selected, and the list from Entries. The font must therefore be set before the first Canvas
 * call, and all characters added before the first Entries call. Symbol code lookups depend on the
 * code mapping, which the font passes on before using them.
 */
#include "pdf/text/fonts/TPDFFontGlyphs.h"

#include <algorithm>

#include "pdf/text/fonts/TPDFCharList.h"
#include "pdf/text/fonts/TPDFUtilsFonts.h"
#include "pdf/text/fonts/TPDFUtilsSymbols.h"
#include "platform/fonts/TMeasuringCanvas.h"
#include "platform/text/Unicode.h"

namespace pdf {

TPDFFontGlyphs::TPDFFontGlyphs(const TFont& font, const TPDFCharList& charList, const TPDFCharList& glyphList)
    : FFont(font), FCharList(charList), FGlyphList(glyphList) {}

TPDFFontGlyphs::~TPDFFontGlyphs() = default;

const platform::TMeasuringCanvas& TPDFFontGlyphs::Canvas() const {
    if (!FCanvas) {
        FCanvas = std::make_unique<platform::TMeasuringCanvas>();
        TPDFUtils::SelectEmFont(*FCanvas, FFont);
    }
    return *FCanvas;
}

int TPDFFontGlyphs::FontGlyphCount() const {
    return static_cast<int>(Canvas().GetFontUnicodeRanges().GlyphsSupported);
}

// Returns each entry of the character list with its glyphs, in list order until SortByCharacters
// reorders them.
const std::vector<TPDFFontGlyphs::TEntry>& TPDFFontGlyphs::Entries() const {
    if (FEntries) return *FEntries;
    std::vector<TEntry> entries;
    entries.reserve(static_cast<std::size_t>(FCharList.Count()));
    // Entries that map character by character are looked up together, then
    // handed their share of the glyphs.
    std::u16string run;
    // Index of the first entry whose characters are in the run. Entries "A", "B" and "C" give the
    // run "ABC", one lookup, and one glyph handed back to each.
    std::size_t runStart = 0;
    auto flushRun = [&] {
        if (run.empty()) return;
        std::vector<TPDFUtils::TGlyphCharacters> glyphs = TPDFUtils::GetGlyphCharacters(Canvas(), run);
        std::size_t at = 0;
        for (std::size_t i = runStart; i < entries.size(); ++i) {
            // One glyph per character, CR and LF left out.
            std::size_t length = 0;
            const std::u16string& characters = entries[i].Characters;
            for (std::size_t k = 0; k < characters.size();)
                if (const char32_t ch = platform::NextUtf16Char(characters, k); ch != U'\r' && ch != U'\n') ++length;
            // If the lookup returned fewer glyphs than there are characters, the last entries get
            // a shorter or empty share instead of reading past the end.
            length = std::min(length, glyphs.size() - std::min(at, glyphs.size()));
            entries[i].Glyphs.assign(glyphs.begin() + static_cast<std::ptrdiff_t>(at),
                                     glyphs.begin() + static_cast<std::ptrdiff_t>(at + length));
            at += length;
        }
        run.clear();
    };
    for (const std::u16string& entry : FCharList.Entries()) {
        std::u16string text;
        for (char16_t c : entry)
            if (c != u'\r' && c != u'\n') text += c;
        if (!TPDFUtils::IsBidiText(entry)) {
            if (run.empty()) runStart = entries.size();
            run += text;
            entries.push_back({entry, {}});
            continue;
        }
        // The run must be flushed before the right-to-left entry is added: flushRun goes through
        // to the last entry and would overwrite that one's glyphs.
        flushRun();
        // Shaping can join characters, so this glyph count need not match the character count and
        // could not be divided up as a run is.
        entries.push_back({entry, TPDFUtils::GetGlyphCharacters(Canvas(), text + u' ')});
    }
    flushRun();
    FEntries = std::move(entries);
    return *FEntries;
}

std::vector<std::uint16_t> TPDFFontGlyphs::Glyphs() const {
    std::vector<std::uint16_t> glyphs;
    for (const TEntry& entry : Entries())
        for (const TPDFUtils::TGlyphCharacters& glyph : entry.Glyphs) glyphs.push_back(glyph.Glyph);
    return glyphs;
}

// Reads the character list directly and not the cached entries, mapping characters without
// shaping.
std::vector<std::uint16_t> TPDFFontGlyphs::CharacterGlyphs() const {
    std::u16string text;
    for (const std::u16string& entry : FCharList.Entries())
        for (char16_t c : entry)
            if (c != u'\r' && c != u'\n') text += c;
    return Canvas().GetGlyphIndices(text, false);
}

std::vector<std::uint16_t> TPDFFontGlyphs::InputGlyphs() const {
    std::vector<std::uint16_t> glyphs;
    // An entry can hold several glyph indices, since right-to-left input is stored whole.
    for (const std::u16string& entry : FGlyphList.Entries())
        for (char16_t glyph : entry) glyphs.push_back(glyph);
    return glyphs;
}

void TPDFFontGlyphs::SortByCharacters() {
    // Makes sure the cache exists, as FEntries is dereferenced next. The order is by UTF-16 unit,
    // so U+1F600 (starting with D83D) comes before U+FB01.
    Entries();
    std::stable_sort(FEntries->begin(), FEntries->end(),
                     [](const TEntry& a, const TEntry& b) { return a.Characters < b.Characters; });
}

// Converts each entry to the font's character set and marks the resulting bytes; the codes come
// out ascending, without repeats.
std::vector<std::uint8_t> TPDFFontGlyphs::UsedCodes() const {
    bool used[256] = {};
    for (const std::u16string& entry : FCharList.Entries())
        for (char byte : TPDFUtils::ConvertText(platform::Utf16ToUtf8(entry), FFont.CharSet))
            used[static_cast<unsigned char>(byte)] = true;
    std::vector<std::uint8_t> codes;
    for (int code = 0; code < 256; ++code)
        if (used[code]) codes.push_back(static_cast<std::uint8_t>(code));
    return codes;
}

// Gives one name per code, in the same order. A code without a name gets an empty string, as does
// every code under a mapping other than the two tested here.
std::vector<std::string> TPDFFontGlyphs::SymbolCodeNames(const std::vector<std::uint8_t>& codes) const {
    std::vector<std::string> names;
    names.reserve(codes.size());
    for (std::uint8_t code : codes) {
        const char* name = nullptr;
        if (FCodeMapping == cmSymbol) name = TPDFUtils::SymbolGlyphName(code);
        if (FCodeMapping == cmZapfDingbats) name = TPDFUtils::ZapfDingbatsGlyphName(code);
        names.emplace_back(name ? name : "");
    }
    return names;
}

// Built-in codes go through the font's own encoding, the others through glyph names. Callers leave
// out the code page mapping, for which all names would be empty.
std::vector<std::uint16_t> TPDFFontGlyphs::SymbolCodeGlyphs(const std::vector<std::uint8_t>& codes) const {
    if (FCodeMapping == cmBuiltIn) return Canvas().GetBuiltInGlyphIndices(codes);
    return Canvas().GetGlyphIndicesOfNames(SymbolCodeNames(codes));
}

}  // namespace pdf
