#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/fonts/TScriptRun.h"

namespace platform {

class TFontFace;

// The right-to-left text service: FriBidi finds the embedding levels and the
// visual order of the runs, HarfBuzz shapes each run (joined forms,
// ligatures, mirrored brackets) into glyphs of the face.
class TBidiShaper {
public:
    enum TBaseDirection { bdLeftToRight, bdRightToLeft, bdAuto };

    // Runs of one level and script, in visual order; each run's glyphs left
    // to right. pixelsPerUnit scales the glyph advances. Empty for an empty
    // text, or when the levels cannot be found.
    static std::vector<TScriptRun> Layout(const TFontFace& face, std::u16string_view text,
                                          double pixelsPerUnit,
                                          TBaseDirection baseDirection = bdLeftToRight);

    // The characters of a line in the order they are seen from left to
    // right, for text drawn character by character without shaping: the
    // Unicode bidirectional algorithm on a left-to-right paragraph, each
    // right-to-left run reversed (marks kept after their base letter) and
    // its mirrored characters, such as brackets, replaced by their mirror
    // image. The text as it is when it has no right-to-left character.
    static std::u16string VisualOrder(std::u16string_view text);

    // A character of right-to-left type (Hebrew, Arabic, Syriac, ...).
    static bool IsRightToLeftChar(char32_t ch);
    // At least one character of the text is of right-to-left type.
    static bool IsRightToLeftText(std::u16string_view text);
};

}  // namespace platform
