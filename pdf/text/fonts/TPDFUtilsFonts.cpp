/*
 * Turns report fonts and text into what the PDF needs: font names, metrics, glyph numbers and text
 * operands. Fonts pass through FontRequest, and glyph work selects them at a 1000-pixel em through
 * SelectEmFont. Text then takes one of two paths: plain text maps character by character, while
 * text with right-to-left characters is laid out as script runs and its glyphs are tied back to
 * characters by cluster. The functions keep no state between calls, except for the reverse
 * character maps in GlyphsToCharacters, which a mutex guards.
 */
#include "pdf/text/fonts/TPDFUtilsFonts.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

#include "pdf/core/TPDFUtilsBytes.h"
#include "platform/fonts/FontConstants.h"
#include "platform/fonts/TBidiShaper.h"
#include "platform/fonts/TFontCatalog.h"
#include "platform/fonts/TMeasuringCanvas.h"
#include "platform/text/AsciiCase.h"
#include "platform/text/CodePage.h"
#include "platform/text/Unicode.h"

namespace pdf::TPDFUtils {

namespace {

// "Bold" and "Italic" pieces of the three name forms, chosen by the style.
std::string StyledName(const TFont& font, const char* boldItalic, const char* bold, const char* italic,
                       const char* regular) {
    const bool b = font.Style.Contains(fsBold);
    const bool i = font.Style.Contains(fsItalic);
    return b && i ? boldItalic : b ? bold : i ? italic : regular;
}

// Bytes that would end or break a PDF name are written as #xx.
bool NeedsNameEscape(unsigned char c) {
    // Covers the control characters and the space. Parentheses are not in the list below;
    // ProcessFontName writes those itself.
    if (c < 0x21 || c == 0x7F) return true;
    switch (c) {
        case '/': case '%': case '<': case '>': case '{': case '}': case '#': return true;
        default: return false;
    }
}

std::string HexByte(unsigned char c) {
    const char* digits = "0123456789ABCDEF";
    // The high half of the byte comes first: 0x2F gives "#2F".
    return std::string{'#', digits[c >> 4], digits[c & 0x0F]};
}

}  // namespace

platform::TFontRequest FontRequest(const TFont& font) {
    platform::TFontRequest request;
    request.Name = font.Name;
    // The sign of the size is dropped, so 10 and -10 make the same request.
    request.Size = std::abs(font.Size);
    // The report styles and the font services' styles use the same bit values.
    request.Style = font.Style.ToBits();
    request.CharSet = font.CharSet;
    return request;
}

platform::TFontRequest EmFontRequest(const TFont& font) {
    platform::TFontRequest request = FontRequest(font);
    // A negative height asks for the em height rather than the cell height, so advances measured
    // with this request are already in thousandths of an em.
    request.Height = -1000;
    return request;
}

void SelectEmFont(platform::TMeasuringCanvas& canvas, const TFont& font) {
    canvas.SetDefaultCodePage(platform::AnsiCodePage());
    canvas.SelectFont(EmFontRequest(font));
}

std::string ProcessFontName(const TFont& font, bool isTrueType) {
    if (!isTrueType) {
        const std::string upper = platform::UpperAscii(font.Name);
        // The tests below run in order and a later match replaces an earlier one. Symbol has to
        // match as a whole name, the other families anywhere in it.
        std::string name = "Times-Roman";
        if (upper.find("COURIER") != std::string::npos)
            name = StyledName(font, "Courier-BoldOblique", "Courier-Bold", "Courier-Oblique", "Courier");
        if (upper.find("WINGDINGS") != std::string::npos) name = "ZapfDingbats";
        // The Symbol font's codes are those of the standard Symbol font.
        if (upper == "SYMBOL") name = "Symbol";
        if (upper.find("ARIAL") != std::string::npos)
            name = StyledName(font, "Helvetica-BoldOblique", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica");
        // Times-Roman still standing here means that no family matched, so an unknown font such as
        // "Verdana" in bold becomes "Times-Bold".
        if (upper.find("TIMES") != std::string::npos || name == "Times-Roman")
            name = StyledName(font, "Times-BoldItalic", "Times-Bold", "Times-Italic", "Times-Roman");
        return name;
    }

    std::string source = font.Name;
    // Only names that contain a space and start with a lower-case ASCII letter are capitalised,
    // word by word: "comic sans ms" becomes "Comic Sans Ms" and leaves the loops below as
    // "ComicSansMs".
    if (source.find(' ') != std::string::npos && !source.empty() && source[0] >= 'a' && source[0] <= 'z') {
        bool wordStart = true;
        for (char& c : source) {
            if (wordStart) c = platform::UpperAscii(c);
            wordStart = c == ' ' || c == '_';
        }
    }
    std::string name;
    for (char32_t ch : platform::Utf8ToUtf32(source)) {
        const std::string utf8 = platform::Utf32ToUtf8(std::u32string(1, ch));
        if (ch >= 0x80) {
            // Kept as the code page's byte; a character it lacks would become
            // "?" and make different fonts share a name.
            if (platform::ToAnsi(utf8) != "?") name += utf8;
            else
                for (char b : utf8) name += HexByte(static_cast<unsigned char>(b));
            continue;
        }
        auto c = static_cast<unsigned char>(ch);
        // Spaces and square brackets are dropped rather than escaped, so "Times New Roman" gives
        // "TimesNewRoman".
        if (c == ' ' || c == '[' || c == ']') continue;
        if (c == '(') name += "#28";
        else if (c == ')') name += "#29";
        else if (NeedsNameEscape(c)) name += HexByte(c);
        else name += static_cast<char>(c);
    }
    // Compared after the spaces are gone, so "TIMES NEW ROMAN" matches as well. The match is on
    // the whole name: "ARIALBLACK" stays as it is.
    if (name == "TIMESNEWROMAN") name = "TimesNewRoman";
    else if (name == "ARIAL") name = "Arial";
    // The style follows a comma, as in "Arial,Bold"; a regular font gets no suffix.
    return name + StyledName(font, ",BoldItalic", ",Bold", ",Italic", "");
}

bool IsStandardFont(const TFont& font) {
    // Whole names only, which is narrower than the search in ProcessFontName: "Arial Black" is not
    // standard here, although it would be given a Helvetica name there.
    const std::string upper = platform::UpperAscii(font.Name);
    return upper == "COURIER" || upper == "WINGDINGS" || upper == "ARIAL" || upper == "TIMES" || upper == "SYMBOL";
}

int NumFontGlyphs(const TFont& font) {
    platform::TMeasuringCanvas canvas;
    SelectEmFont(canvas, font);
    return static_cast<int>(canvas.GetFontUnicodeRanges().GlyphsSupported);
}

// The caller's cache holds only names that passed, without their style. A cached name is accepted
// at once for every style, while a font with 255 glyphs or fewer is measured again on each call.
bool IsUnicodeFont(const TFont& font, std::vector<std::string>& cache) {
    if (std::find(cache.begin(), cache.end(), font.Name) != cache.end()) return true;
    if (NumFontGlyphs(font) > 255) {
        cache.push_back(font.Name);
        return true;
    }
    return false;
}

std::vector<std::string> FontStyleList(const TFont& font) {
    // Family names are at most 31 characters, as the platform stores them.
    std::u16string family = platform::Utf8ToUtf16(font.Name);
    if (family.size() > 31) family.resize(31);
    std::vector<std::string> list;
    for (const platform::TFontStyleEntry& face : platform::TFontCatalog::FamilyStyles(platform::Utf16ToUtf8(family))) {
        const bool bold = face.Weight > platform::kWeightRegular;
        std::string style = face.Italic ? (bold ? "BOLD ITALIC" : "ITALIC") : (bold ? "BOLD" : "REGULAR");
        // Compared with the last label only, so neighbouring faces that reduce to the same label
        // count once: two upright faces in a row, both heavier than regular, give one "BOLD".
        if (list.empty() || !platform::SameTextIgnoringCase(list.back(), style)) list.push_back(style);
    }
    return list;
}

std::string FontStyleAsString(const TFont& font) { return StyledName(font, "Bold Italic", "Bold", "Italic", ""); }

platform::TTextMetric PopulateTextMetric(const TFont& font, platform::TMeasuringCanvas& canvas) {
    canvas.SetDefaultCodePage(platform::AnsiCodePage());
    // Selected at the report's own size, not at the 1000-pixel em, so these metrics are not in the
    // units of the glyph widths. Face() below describes this selection and must be read after it.
    canvas.SelectFont(FontRequest(font));
    platform::TTextMetric metrics = canvas.GetTextMetrics();
    // A standard family that is not installed has no TrueType face of its
    // own here: the reader's standard font stands for it.
    if (canvas.Face().Substituted && IsStandardFont(font))
        metrics.tmPitchAndFamily = static_cast<std::uint8_t>(metrics.tmPitchAndFamily & ~platform::kPitchTrueType);
    return metrics;
}

std::string StandardFontFamily(const std::string& type1Name) {
    // Matches at the start of the name only, so "Helvetica-BoldOblique" gives "Helvetica". A name
    // of no listed family comes back unchanged.
    for (const char* family : {"Courier", "Helvetica", "Times", "Symbol", "ZapfDingbats"})
        if (type1Name.rfind(family, 0) == 0) return family;
    return type1Name;
}

bool IsInvisibleCharacter(char32_t ch) {
    // Takes in the control characters (tab, CR and LF among them), zero-width characters and
    // direction marks, line and paragraph separators, and the byte order mark. The space U+0020
    // and the no-break space U+00A0 lie outside these ranges and count as visible.
    return ch < 0x20 || (ch >= 0x7F && ch < 0xA0) || (ch >= 0x200B && ch <= 0x200F) ||
           (ch >= 0x2028 && ch <= 0x202E) || (ch >= 0x2060 && ch <= 0x2064) || ch == 0xFEFF;
}

std::string ProcessText(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        // These three characters have a meaning inside a PDF literal string, so each gets a
        // backslash: a(b) becomes a\(b\).
        if (c == '(' || c == ')' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

bool IsBidiText(std::u16string_view text) { return platform::TBidiShaper::IsRightToLeftText(text); }

// The converted string is a temporary that lives until the call returns, which is long enough for
// the view. Keeping the view any longer would leave it dangling.
bool IsBidiText(std::string_view utf8) { return IsBidiText(std::u16string_view(platform::Utf8ToUtf16(utf8))); }

std::u16string VisualOrder(std::u16string_view text) { return platform::TBidiShaper::VisualOrder(text); }

// Returns the number of glyphs. For empty text, or when the layout yields no runs, it returns 0
// and leaves the caller's vector as it was, so the result has to be checked before glyphs is used.
int GetGlyphIDs(const platform::TMeasuringCanvas& canvas, std::u16string_view text, std::vector<std::uint16_t>& glyphs) {
    if (text.empty()) return 0;
    if (!IsBidiText(text)) {
        glyphs = canvas.GetGlyphIndices(text, false);
        return static_cast<int>(glyphs.size());
    }
    std::vector<platform::TScriptRun> runs = canvas.ScriptLayout(text);
    if (runs.empty()) return 0;
    std::vector<std::uint16_t> shaped;
    // Runs and their glyphs are joined in the order the layout gives them, with no reordering
    // here.
    for (const platform::TScriptRun& run : runs)
        for (const platform::TScriptRun::TGlyph& glyph : run.Glyphs) shaped.push_back(glyph.GlyphIndex);
    glyphs = std::move(shaped);
    return static_cast<int>(glyphs.size());
}

namespace {

// The characters in reverse order, a surrogate pair kept whole.
std::u16string ReversedCharacters(std::u16string_view text) {
    const platform::TCodePoints points = platform::DecodeUtf16(text);
    std::u16string reversed;
    reversed.reserve(text.size());
    // Reversing whole code points keeps the two halves of a surrogate pair in order; reversing
    // units would swap them and break the character.
    for (auto it = points.Chars.rbegin(); it != points.Chars.rend(); ++it) platform::AppendUtf16(reversed, *it);
    return reversed;
}

}  // namespace

std::u16string GlyphsToCharacters(const TFont& font, std::u16string_view glyphs) {
    // One reverse character map per face, built once: the font's ranges are
    // looked up in one pass and each glyph keeps its first (lowest) character.
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const std::u16string>> maps;
    // Style and character set are part of the key because they can select another face with other
    // glyph numbers. The separator keeps the three parts from running together.
    const std::string key = font.Name + '\x1F' + std::to_string(font.Style.ToBits()) + '\x1F' +
                            std::to_string(font.CharSet);
    std::shared_ptr<const std::u16string> map;
    {
        // Held for the lookup only, so that measuring a new font does not block other threads. A
        // finished map is not changed again and can be read without the lock.
        std::lock_guard<std::mutex> lock(mutex);
        auto it = maps.find(key);
        if (it != maps.end()) map = it->second;
    }
    if (!map) {
        platform::TMeasuringCanvas canvas;
        SelectEmFont(canvas, font);
        std::u16string characters;
        // The counter is 32 bits wide so that a range reaching U+FFFF can end: from 0xFFF0 with a
        // count of 32 it stops after 0xFFFF instead of wrapping. Surrogates are left out because
        // they are not characters by themselves.
        for (const platform::TFontUnicodeRanges::TRange& range : canvas.GetFontUnicodeRanges().Ranges)
            for (std::uint32_t c = range.Low; c < std::uint32_t(range.Low) + range.Count && c <= 0xFFFF; ++c)
                if (c < 0xD800 || c > 0xDFFF) characters += static_cast<char16_t>(c);
        const std::vector<std::uint16_t> indices = canvas.GetGlyphIndices(characters, false);
        auto built = std::make_shared<std::u16string>();
        for (std::size_t i = 0; i < indices.size() && i < characters.size(); ++i) {
            const std::uint16_t glyph = indices[i];
            // Glyph 0 is the missing glyph and stands for no particular character.
            if (glyph == 0) continue;
            if (built->size() <= glyph) built->resize(std::size_t(glyph) + 1, u'\0');
            // The first character met keeps the glyph. If U+0020 and U+00A0 share glyph 3 and come
            // in that order, glyph 3 reads back as U+0020.
            if ((*built)[glyph] == u'\0') (*built)[glyph] = characters[i];
        }
        std::lock_guard<std::mutex> lock(mutex);
        // Two threads may build the same map at once. emplace keeps the entry that is already
        // there and returns it, so both go on with the same map.
        map = maps.emplace(key, std::move(built)).first->second;
    }
    std::u16string result;
    result.reserve(glyphs.size());
    // A glyph without a character gives a null unit, so the result has one unit per input glyph
    // and positions still correspond.
    for (char16_t glyph : glyphs) result += glyph < map->size() ? (*map)[glyph] : u'\0';
    return result;
}

std::vector<TGlyphCharacters> GetGlyphCharacters(const platform::TMeasuringCanvas& canvas, std::u16string_view text) {
    std::vector<TGlyphCharacters> result;
    if (text.empty()) return result;
    if (!IsBidiText(text)) {
        // One glyph per character: a character outside the Basic Multilingual
        // Plane is its two units.
        result.reserve(text.size());
        for (std::size_t i = 0; i < text.size();) {
            const std::size_t start = i;
            // Advances i past the character, by two units for a surrogate pair, and the substring
            // from start to i then holds exactly the units read.
            const char32_t ch = platform::NextUtf16Char(text, i);
            result.push_back({canvas.GetCharGlyph(ch, false), std::u16string(text.substr(start, i - start))});
        }
        return result;
    }

    // Shaped text: a glyph stands for the characters of its cluster. Where a
    // cluster has several glyphs, they share its characters in logical order.
    std::vector<platform::TScriptRun> runs = canvas.ScriptLayout(text);
    struct TPlaced {
        std::uint16_t Glyph;
        std::uint32_t Cluster;
        bool RightToLeft;
    };
    // placed keeps the glyphs in the layout's drawing order, which is also the order of the
    // result. clusters refers to them by index and is sorted by text position, so the next key
    // marks where a cluster's characters end.
    std::vector<TPlaced> placed;
    std::map<std::uint32_t, std::vector<std::size_t>> clusters;  // cluster -> glyphs in logical order
    for (const platform::TScriptRun& run : runs) {
        const std::size_t count = run.Glyphs.size();
        const std::size_t first = placed.size();
        for (std::size_t i = 0; i < count; ++i)
            placed.push_back({run.Glyphs[i].GlyphIndex, run.Glyphs[i].Cluster, run.RightToLeft()});
        for (std::size_t k = 0; k < count; ++k) {
            // Walk the run in logical order.
            std::size_t index = first + (run.RightToLeft() ? count - 1 - k : k);
            clusters[placed[index].Cluster].push_back(index);
        }
    }
    result.resize(placed.size());
    for (auto it = clusters.begin(); it != clusters.end(); ++it) {
        auto next = std::next(it);
        // Clamped to the text length, since substr throws for a start beyond the end.
        const std::size_t start = std::min<std::size_t>(it->first, text.size());
        const std::size_t end = next == clusters.end() ? text.size() : std::min<std::size_t>(next->first, text.size());
        std::u16string_view chars = text.substr(start, end > start ? end - start : 0);
        const std::vector<std::size_t>& glyphs = it->second;
        for (std::size_t j = 0; j < glyphs.size(); ++j) {
            // One character each; the last glyph takes the rest of the cluster.
            std::u16string piece;
            if (!chars.empty()) {
                // For "abc" shared by two glyphs, the first takes "a" and the last "bc". With more
                // glyphs than characters the index stays on the last character, so two glyphs over
                // "a" both stand for "a". An empty cluster leaves the piece empty.
                const std::size_t from = std::min(j, chars.size() - 1);
                piece = std::u16string(j + 1 == glyphs.size() ? chars.substr(from) : chars.substr(from, 1));
            }
            // Extractors read a right-to-left run as drawn and reverse it,
            // character by character: a ligature's characters go in reversed,
            // so they come back in reading order.
            if (placed[glyphs[j]].RightToLeft && piece.size() > 1) piece = ReversedCharacters(piece);
            // Stored under the glyph's own index, so going through the clusters in text order does
            // not disturb the drawing order.
            result[glyphs[j]] = {placed[glyphs[j]].Glyph, piece};
        }
    }
    return result;
}

std::string ConvertText(std::string_view utf8, int charSet) {
    return charSet == kSymbolCharSet ? ConvertUnicodeSymbolsToAnsi(utf8) : platform::ToAnsi(utf8);
}

std::string ConvertUnicodeSymbolsToAnsi(std::u16string_view text) {
    const int codePage = platform::AnsiCodePage();
    std::string out;
    out.reserve(text.size());
    if (codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950 || codePage == 1252) {
        // On these code pages the low byte of each unit is the code, one byte per unit: U+F0B7
        // gives 0xB7.
        for (char16_t unit : text) out += static_cast<char>(unit & 0xFF);
        return out;
    }
    for (char16_t unit : text) {
        std::string bytes = platform::ToAnsi(platform::Utf16ToUtf8(std::u16string_view(&unit, 1)));
        // A "?" from the conversion means that the code page lacks the character, unless the text
        // really has a question mark. Such a character falls back to its low byte.
        if (bytes == "?" && unit != u'?') bytes = std::string(1, static_cast<char>(unit & 0xFF));
        out += bytes;
    }
    return out;
}

std::string ConvertUnicodeSymbolsToAnsi(std::string_view utf8) {
    return ConvertUnicodeSymbolsToAnsi(std::u16string_view(platform::Utf8ToUtf16(utf8)));
}

std::string StandardTextOperand(std::string_view utf8) { return "(" + ProcessText(utf8) + ")"; }

// Writes a hex string with four digits per glyph: glyphs 36 and 37 give "<00240025>". With
// glyphInput the units are glyph numbers already and go out unchanged, without a canvas and
// without leaving any out.
std::string UnicodeTextOperand(const TFont& font, std::u16string_view text, bool glyphInput) {
    std::string out = "<";
    if (glyphInput) {
        out.reserve(text.size() * 4 + 2);
        for (char16_t unit : text) out += Hex4(unit);
    } else {
        platform::TMeasuringCanvas canvas;
        SelectEmFont(canvas, font);
        // A character the font lacks is drawn as its missing glyph (0), so
        // that it shows; only characters that are not drawn are left out.
        if (!IsBidiText(text)) {
            out.reserve(text.size() * 4 + 2);
            for (std::size_t i = 0; i < text.size();) {
                const char32_t ch = platform::NextUtf16Char(text, i);
                const std::uint16_t glyph = canvas.GetCharGlyph(ch, false);
                if (glyph != 0 || !IsInvisibleCharacter(ch)) out += Hex4(glyph);
            }
        } else {
            for (const TGlyphCharacters& glyph : GetGlyphCharacters(canvas, text)) {
                // Stays true for a glyph with no characters, so a missing glyph that stands for
                // nothing is dropped. One visible character in the cluster is enough to keep it,
                // and a glyph other than 0 is written in any case.
                bool invisible = true;
                for (std::size_t i = 0; i < glyph.Characters.size() && invisible;)
                    invisible = IsInvisibleCharacter(platform::NextUtf16Char(glyph.Characters, i));
                if (glyph.Glyph != 0 || !invisible) out += Hex4(glyph.Glyph);
            }
        }
    }
    return out + ">";
}

std::string UnicodeTextOperand(const TFont& font, std::string_view utf8) {
    return UnicodeTextOperand(font, std::u16string_view(platform::Utf8ToUtf16(utf8)), false);
}

}  // namespace pdf::TPDFUtils
