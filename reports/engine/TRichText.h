#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/core/DrawTypes.h"

namespace reports {

// Rich text: paragraphs of runs that differ in bold, italic, underline,
// colour, size and font. A run leaves unset what the component's font gives.
class TRichText {
public:
    struct TRun {
        std::string Text;  // UTF-8
        bool Bold = false;
        bool Italic = false;
        bool Underline = false;
        std::optional<pdf::TColor> Color;
        std::optional<int> Size;  // points
        std::string Font;         // empty: the component's
        friend bool operator==(const TRun&, const TRun&) = default;
    };
    struct TParagraph {
        pdf::TTextAlignment Alignment = pdf::taLeftJustified;
        std::vector<TRun> Runs;
        friend bool operator==(const TParagraph&, const TParagraph&) = default;
    };

    std::vector<TParagraph> Paragraphs;

    // The largest size of a run, in points.
    static constexpr int kMaxSize = 1638;

    bool Empty() const;
    // The plain text, paragraphs on lines of their own.
    std::string PlainText() const;

    // Reads the RTF subset of the layout format: groups, \par and \line,
    // \pard and \plain, \b \i \ul (and their 0 forms, \ulnone), \cfN with
    // \colortbl, \fsN (half points), \fN with \fonttbl, \ql \qc \qr \qj, \'hh
    // (Windows-1252), \uN with its \ucN replacement, \\ \{ \} \~ \-; other
    // control words and {\* ...} destinations are skipped. Text that does not
    // start with "{\rtf" is plain text, one paragraph per line. Raises
    // EConvertError for unbalanced braces.
    static TRichText FromRtf(std::string_view rtf);

    friend bool operator==(const TRichText&, const TRichText&) = default;
};

}  // namespace reports
