/*
 * Measures text on one canvas and builds wrapping and shortening on those widths. The measuring
 * methods first go through Select, which leaves the canvas alone when the font is the one used
 * last. The canvas answers in whole pixels, which Points converts, while Advances hands them out
 * unconverted. Since canvas and font are shared state, even a measurement changes the object.
 */
#include "reports/engine/TTextMeasurer.h"

#include <cmath>

#include "pdf/core/TPDFUtilsUnits.h"
#include "pdf/text/TPDFRendererText.h"
#include "pdf/text/fonts/TPDFUtilsFonts.h"
#include "platform/fonts/TMeasuringCanvas.h"

namespace reports {

namespace {

// Length of the UTF-8 sequence that starts with byte c (1 for a stray byte).
std::size_t SequenceLength(unsigned char c) {
    if (c >= 0xF0 && c < 0xF8) return 4;
    if (c >= 0xE0) return 3;
    if (c >= 0xC0) return 2;
    return 1;
}

// Needs i to be inside s. A sequence cut off by the end of the text stops at that end, and the
// result is always past i.
std::size_t NextChar(std::string_view s, std::size_t i) {
    const std::size_t n = SequenceLength(static_cast<unsigned char>(s[i]));
    return i + n > s.size() ? s.size() : i + n;
}

std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

}  // namespace

TTextMeasurer::TTextMeasurer()
    : FCanvas(std::make_unique<platform::TMeasuringCanvas>(pdf::TPDFRendererText::kMeasuringPixelsPerInch)) {}

// Defined here because the header only declares the canvas type, and deleting it needs the full
// definition.
TTextMeasurer::~TTextMeasurer() = default;

double TTextMeasurer::MicronsToPoints(double microns) { return pdf::TPDFUtils::MicronsToPoints(microns); }

std::int32_t TTextMeasurer::PointsToMicrons(double points) {
    // The small deduction keeps floating-point noise from adding a micron to an exact value: 72
    // points should give 25400, not 25401.
    return static_cast<std::int32_t>(std::ceil(points / (pdf::TPDFUtils::kInchesPerMicron * 72.0) - 1e-6));
}

void TTextMeasurer::Select(const pdf::TFont& font) {
    // FSelected covers the first call, when the font asked for may equal the default FFont
    // although the canvas has not been set up yet.
    if (FSelected && font == FFont) return;
    // The renderers' own selection: the text metric record they draw with.
    pdf::TPDFUtils::PopulateTextMetric(font, *FCanvas);
    FFont = font;
    FSelected = true;
}

double TTextMeasurer::Points(int pixels) const {
    return pdf::TPDFUtils::PixelsToPoints(pixels, FCanvas->PixelsPerInch());
}

double TTextMeasurer::WidthPoints(const pdf::TFont& font, std::string_view text) {
    Select(font);
    return Points(FCanvas->TextWidth(text));
}

double TTextMeasurer::LineHeightPoints(const pdf::TFont& font, bool isMemo, std::int32_t leadingMicrons) {
    Select(font);
    const auto& tm = FCanvas->GetTextMetrics();
    const double extra = isMemo ? MicronsToPoints(leadingMicrons) : Points(tm.tmExternalLeading);
    return Points(tm.tmHeight) + extra;
}

double TTextMeasurer::AscentPoints(const pdf::TFont& font) {
    Select(font);
    return Points(FCanvas->GetTextMetrics().tmAscent);
}

double TTextMeasurer::HeightPoints(const pdf::TFont& font) {
    Select(font);
    return Points(FCanvas->GetTextMetrics().tmHeight);
}

// Fills each line with as many words as fit, measuring the whole candidate line each time instead
// of adding up word widths.
std::vector<std::string> TTextMeasurer::Wrap(const pdf::TFont& font, std::string_view text, double widthPoints) {
    std::vector<std::string> lines;
    if (text.empty()) return lines;
    Select(font);
    const double limit = widthPoints;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find('\n', start);
        std::string_view paragraph = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        paragraph = TrimRight(paragraph);
        std::string line;
        std::size_t i = 0;
        bool any = false;
        while (i < paragraph.size()) {
            // The next word and the blanks before it.
            std::size_t wordStart = i;
            while (wordStart < paragraph.size() && (paragraph[wordStart] == ' ' || paragraph[wordStart] == '\t'))
                ++wordStart;
            std::size_t wordEnd = wordStart;
            while (wordEnd < paragraph.size() && paragraph[wordEnd] != ' ' && paragraph[wordEnd] != '\t') ++wordEnd;
            if (wordStart == wordEnd) break;
            std::string candidate = line;
            // Blanks are kept only between words on one line, so indentation and the blanks at a
            // break disappear.
            if (!line.empty()) candidate.append(paragraph.substr(i, wordStart - i));
            candidate.append(paragraph.substr(wordStart, wordEnd - wordStart));
            for (char& c : candidate)
                if (c == '\t') c = ' ';
            if (WidthPoints(font, candidate) <= limit) {
                line = std::move(candidate);
                i = wordEnd;
                continue;
            }
            if (!line.empty()) {
                lines.push_back(std::move(line));
                line.clear();
                any = true;
                // The word is tried again on an empty line, without the blanks before it.
                i = wordStart;
                continue;
            }
            // A word wider than the line: as many characters as fit, at least one.
            std::string_view word = paragraph.substr(wordStart, wordEnd - wordStart);
            std::size_t cut = 0;
            for (std::size_t next = NextChar(word, 0);; next = NextChar(word, next)) {
                if (WidthPoints(font, word.substr(0, next)) > limit) break;
                cut = next;
                // Leaves before NextChar could be asked to read past the end of the word.
                if (next >= word.size()) break;
            }
            // At least one character is taken even if it is too wide, as otherwise the loop would
            // never advance.
            if (cut == 0) cut = NextChar(word, 0);
            lines.emplace_back(word.substr(0, cut));
            any = true;
            // The remainder is handled like a fresh word. With characters 10 wide and a limit of
            // 100, a word of 25 gives lines of 10 and 10, and the last 5 can share a line with the
            // next word.
            i = wordStart + cut;
        }
        // A blank paragraph still gives an empty line, so "a", an empty line and "b" stay three
        // lines.
        if (!line.empty() || !any) lines.push_back(std::move(line));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    // Blank lines at the end carry nothing.
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

std::string TTextMeasurer::Fit(const pdf::TFont& font, std::string_view text, double widthPoints) {
    if (text.empty() || WidthPoints(font, text) <= widthPoints) return std::string(text);
    static const std::string kEllipsis = "\xE2\x80\xA6";
    // Longest prefix that fits with the ellipsis, found by halving.
    std::vector<std::size_t> bounds;
    for (std::size_t i = 0; i < text.size(); i = NextChar(text, i)) bounds.push_back(i);
    std::size_t lo = 0, hi = bounds.size() - 1;  // the prefix of k characters is bounds[k] bytes; the whole text does not fit
    while (lo < hi) {
        // Rounding up is what ends the loop: with lo 0 and hi 1, rounding down would try 0
        // forever. For five characters and an ellipsis, each 10 wide, and a width of 35, it tries
        // 2 (30, fits), then 3 (40, too wide), and keeps 2.
        const std::size_t mid = (lo + hi + 1) / 2;
        const std::string candidate = std::string(TrimRight(text.substr(0, bounds[mid]))) + kEllipsis;
        if (WidthPoints(font, candidate) <= widthPoints) lo = mid;
        else hi = mid - 1;
    }
    // Not even one character fits beside the ellipsis, so it stands alone, or the result is empty
    // if it is too wide itself.
    if (lo == 0) return WidthPoints(font, kEllipsis) <= widthPoints ? kEllipsis : std::string();
    return std::string(TrimRight(text.substr(0, bounds[lo]))) + kEllipsis;
}

}  // namespace reports

namespace reports {

// The constructor gives the canvas this same resolution, so callers can use it to convert what
// Advances returns.
int TTextMeasurer::PixelsPerInch() { return pdf::TPDFRendererText::kMeasuringPixelsPerInch; }

std::vector<std::int32_t> TTextMeasurer::Advances(const pdf::TFont& font, std::u16string_view text) {
    Select(font);
    std::vector<std::int32_t> advances(text.size(), 0);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool pair = text[i] >= 0xD800 && text[i] < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                          text[i + 1] < 0xE000;
        // Characters are measured one by one, so the sum can differ from the width of the whole
        // text. A pair is measured as one character, and its second unit keeps the initial 0.
        advances[i] = FCanvas->TextWidth(text.substr(i, pair ? 2 : 1));
        if (pair) ++i;
    }
    return advances;
}

}  // namespace reports
