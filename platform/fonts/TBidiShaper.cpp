/*
 * Puts text that mixes left-to-right and right-to-left writing into the order it is seen, in two
 * independent ways. VisualOrder works on characters alone and returns a reordered string. Layout
 * finds a level and a script for each code point, cuts the text into runs where either changes,
 * orders the runs visually and has HarfBuzz turn each into glyphs. Both decode the UTF-16 first,
 * because FriBidi works on code points; Layout then goes back to UTF-16 units through the decoded
 * offsets. Nothing is kept between calls.
 */
#include "platform/fonts/TBidiShaper.h"

#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <cmath>

#include "platform/fonts/TFontFace.h"
#include "platform/text/Unicode.h"

namespace platform {

namespace {

// Code points without a script of their own. Layout gives them the script of a neighbour, so that
// a space or a comma does not split a run.
bool IsNeutralScript(hb_script_t script) {
    return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN;
}

struct TLogicalRun {
    std::size_t First = 0, Last = 0;  // code-point indices, inclusive
    int Level = 0;
    hb_script_t Script = HB_SCRIPT_COMMON;
};

}  // namespace

// Only the strong letter types count. Arabic-Indic digits have a number type, so a text of nothing
// but such digits is not right-to-left here.
bool TBidiShaper::IsRightToLeftChar(char32_t ch) {
    FriBidiCharType type = fribidi_get_bidi_type(static_cast<FriBidiChar>(ch));
    return type == FRIBIDI_TYPE_RTL || type == FRIBIDI_TYPE_AL;
}

bool TBidiShaper::IsRightToLeftText(std::u16string_view text) {
    for (char32_t ch : DecodeUtf16(text).Chars)
        if (IsRightToLeftChar(ch)) return true;
    return false;
}

std::u16string TBidiShaper::VisualOrder(std::u16string_view text) {
    if (!IsRightToLeftText(text)) return std::u16string(text);
    TCodePoints points = DecodeUtf16(text);
    const auto n = static_cast<FriBidiStrIndex>(points.Chars.size());
    std::vector<FriBidiChar> chars(points.Chars.begin(), points.Chars.end());
    std::vector<FriBidiCharType> types(chars.size());
    std::vector<FriBidiBracketType> brackets(chars.size());
    std::vector<FriBidiLevel> levels(chars.size());
    fribidi_get_bidi_types(chars.data(), n, types.data());
    fribidi_get_bracket_types(chars.data(), n, types.data(), brackets.data());
    FriBidiParType direction = FRIBIDI_PAR_LTR;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &direction, levels.data()) == 0)
        return std::u16string(text);
    // Mirroring comes before reordering, while levels[i] still belongs to chars[i]. Odd levels run
    // right to left: an opening parenthesis at level 1 becomes a closing one, at level 0 or 2 it
    // stays.
    for (std::size_t i = 0; i < chars.size(); ++i) {
        FriBidiChar mirror = 0;
        if ((levels[i] & 1) && fribidi_get_mirror_char(chars[i], &mirror)) chars[i] = mirror;
    }
    if (fribidi_reorder_line(FRIBIDI_FLAG_REORDER_NSM, types.data(), n, 0, direction, levels.data(), chars.data(),
                             nullptr) == 0)
        return std::u16string(text);
    std::u16string visual;
    visual.reserve(text.size());
    for (FriBidiChar c : chars) AppendUtf16(visual, static_cast<char32_t>(c));
    return visual;
}

std::vector<TScriptRun> TBidiShaper::Layout(const TFontFace& face, std::u16string_view text,
                                            double pixelsPerUnit, TBaseDirection baseDirection) {
    std::vector<TScriptRun> result;
    if (text.empty()) return result;
    TCodePoints points = DecodeUtf16(text);
    const std::size_t n = points.Chars.size();
    std::vector<FriBidiChar> chars(points.Chars.begin(), points.Chars.end());

    // Embedding levels (rules of the Unicode bidirectional algorithm).
    std::vector<FriBidiCharType> types(n);
    std::vector<FriBidiBracketType> brackets(n);
    std::vector<FriBidiLevel> levels(n);
    fribidi_get_bidi_types(chars.data(), static_cast<FriBidiStrIndex>(n), types.data());
    fribidi_get_bracket_types(chars.data(), static_cast<FriBidiStrIndex>(n), types.data(), brackets.data());
    // With FRIBIDI_PAR_ON FriBidi takes the direction from the first strong character and writes
    // it back into direction.
    FriBidiParType direction = baseDirection == bdRightToLeft ? FRIBIDI_PAR_RTL
                               : baseDirection == bdAuto      ? FRIBIDI_PAR_ON
                                                              : FRIBIDI_PAR_LTR;
    FriBidiLevel maxLevel = fribidi_get_par_embedding_levels_ex(
        types.data(), brackets.data(), static_cast<FriBidiStrIndex>(n), &direction, levels.data());
    // The return value is the highest level plus one, so 0 means failure; plain left-to-right text
    // gives 1.
    if (maxLevel == 0) return result;

    // Scripts; within a run of one level, neutral characters (spaces,
    // punctuation, marks) join the script before them, leading ones the
    // script after them.
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    std::vector<hb_script_t> scripts(n);
    for (std::size_t i = 0; i < n; ++i) scripts[i] = hb_unicode_script(unicode, points.Chars[i]);
    for (std::size_t first = 0; first < n;) {
        std::size_t last = first;
        while (last + 1 < n && levels[last + 1] == levels[first]) ++last;
        hb_script_t current = HB_SCRIPT_COMMON;
        // Forward pass. The scripts common, Latin, common, Greek become common, Latin, Latin,
        // Greek; only neutrals before the first real script are left.
        for (std::size_t i = first; i <= last; ++i) {
            if (IsNeutralScript(scripts[i])) scripts[i] = current;
            else current = scripts[i];
        }
        // The backward pass turns that leading common into Latin. A run with no real script ends
        // as HB_SCRIPT_COMMON throughout, even where it held inherited or unknown ones, so the
        // shaping below has one value to test.
        current = HB_SCRIPT_COMMON;
        for (std::size_t i = last + 1; i-- > first;) {
            if (IsNeutralScript(scripts[i])) scripts[i] = current;
            else current = scripts[i];
        }
        first = last + 1;
    }

    // Runs in logical order.
    std::vector<TLogicalRun> runs;
    for (std::size_t i = 0; i < n; ++i) {
        if (runs.empty() || runs.back().Level != levels[i] || runs.back().Script != scripts[i])
            runs.push_back({i, i, levels[i], scripts[i]});
        else
            runs.back().Last = i;
    }

    // Visual order: from the highest level down to the lowest odd level,
    // reverse every sequence of runs at that level or higher.
    std::vector<std::size_t> order(runs.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Stays 255 when no level is odd; the loop below then never runs and the logical order stands.
    int lowestOdd = 255;
    int highest = 0;
    for (const TLogicalRun& run : runs) {
        highest = std::max(highest, run.Level);
        if (run.Level & 1) lowestOdd = std::min(lowestOdd, run.Level);
    }
    // Runs at levels 0, 1, 2, 1 start in the order 0 1 2 3. Level 2 reverses run 2 alone, level 1
    // reverses runs 1 to 3, which gives 0 3 2 1.
    for (int level = highest; level >= lowestOdd && level > 0; --level) {
        for (std::size_t i = 0; i < order.size();) {
            if (runs[order[i]].Level < level) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < order.size() && runs[order[j]].Level >= level) ++j;
            std::reverse(order.begin() + static_cast<std::ptrdiff_t>(i), order.begin() + static_cast<std::ptrdiff_t>(j));
            i = j;
        }
    }

    hb_buffer_t* buffer = hb_buffer_create();
    for (std::size_t index : order) {
        const TLogicalRun& run = runs[index];
        TScriptRun out;
        out.Start = points.Offsets[run.First];
        // The end is where the next code point starts, so a surrogate pair closing the run is
        // counted with both its units.
        std::size_t end = run.Last + 1 < n ? points.Offsets[run.Last + 1] : text.size();
        out.Length = end - out.Start;
        out.Level = run.Level;

        // Clearing also drops the direction and script of the run before, so they are set anew for
        // each run.
        hb_buffer_clear_contents(buffer);
        // The whole text is the context, so joining sees across run ends.
        hb_buffer_add_utf16(buffer, reinterpret_cast<const std::uint16_t*>(text.data()), static_cast<int>(text.size()),
                            static_cast<unsigned>(out.Start), static_cast<int>(out.Length));
        hb_buffer_set_direction(buffer, (run.Level & 1) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_set_script(buffer, run.Script == HB_SCRIPT_COMMON ? HB_SCRIPT_LATIN : run.Script);
        hb_buffer_set_language(buffer, hb_language_get_default());
        hb_shape(face.HbFont(), buffer, nullptr, 0);

        unsigned int count = 0;
        hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
        out.Glyphs.reserve(count);
        // HarfBuzz hands back a right-to-left run already in visual order, so the glyphs are
        // copied as they come.
        for (unsigned int g = 0; g < count; ++g) {
            TScriptRun::TGlyph glyph;
            glyph.GlyphIndex = static_cast<std::uint16_t>(infos[g].codepoint);
            // The cluster is a UTF-16 index into the whole text, not into the run, because the
            // buffer was given the whole text with an offset.
            glyph.Cluster = infos[g].cluster;
            // Rounds to the nearest whole pixel, from the face's own advance: 1139 units at
            // 12/2048 pixels per unit are 6.67, stored as 7.
            glyph.Advance = static_cast<std::int32_t>(std::floor(face.Advance(infos[g].codepoint) * pixelsPerUnit + 0.5));
            out.Glyphs.push_back(glyph);
        }
        result.push_back(std::move(out));
    }
    hb_buffer_destroy(buffer);
    return result;
}

}  // namespace platform
