/*
 * Draws text that arrives already broken into lines, as left-aligned, right-aligned, centred or
 * justified rows. RenderToPDF copies the lines, selects the font and lets CreateWrappedText find
 * the line height and first baseline before DrawText picks the writer for the alignment. Some
 * writers move FBottomOffset while they work, so the first baseline is kept apart for the
 * underlines and strike-outs that StylizeWrappedText adds afterwards. Left-aligned lines may hold
 * tabs, which are split into sections and placed at the command's stops or at regular intervals.
 * The object is reused, so RenderToPDF resets the state of the command before.
 */
#include "pdf/text/TPDFRendererWrappedText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "pdf/core/TDrawText.h"
#include "pdf/core/TPDFUtilsUnits.h"
#include "pdf/text/TPDFCanvas.h"
#include "pdf/text/fonts/TPDFUtilsFonts.h"
#include "platform/fonts/FontConstants.h"
#include "platform/fonts/TMeasuringCanvas.h"

namespace pdf {

PDF_DEFINE_RENDERER_CLASS(TPDFRendererWrappedText, TDrawText)

namespace {

// The spread of simulated bold in wrapped text, points.
constexpr double kBoldWidth = 0.5;

double Round2(double v) { return std::round(v * 100.0) / 100.0; }
// Tab stops keep four decimals of a point, finer than the hundredths used for baselines.
double Round4(double v) { return std::round(v * 10000.0) / 10000.0; }
double Pts(double microns) { return TPDFUtils::MicronsToPoints(microns); }

std::string WithoutMarker(std::string line) {
    const std::string& marker = TPDFRendererWrappedText::ParagraphMarker();
    // The search resumes at the place just emptied, so two markers standing back to back are both
    // removed.
    for (auto pos = line.find(marker); pos != std::string::npos; pos = line.find(marker, pos)) line.erase(pos, marker.size());
    return line;
}

bool HasMarker(const std::string& line) { return line.find(TPDFRendererWrappedText::ParagraphMarker()) != std::string::npos; }

// Drops the blank character alone; a tab stays. Working on bytes does not split a UTF-8 character,
// since a blank's byte never occurs inside a longer sequence.
std::string WithoutSpaces(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != ' ') out += c;
    return out;
}

}  // namespace

const std::string& TPDFRendererWrappedText::ParagraphMarker() {
    static const std::string kMarker = "$\xC2\xB6";  // "$¶"
    return kMarker;
}

// Runs of blanks count as one separator and yield no empty words: "a  bc " gives "a" and "bc", and
// a line of blanks gives none. A tab stays within its word.
std::vector<std::string> TPDFRendererWrappedText::Words(const std::string& line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ') ++j;
        // False when trailing blanks were skipped up to the end of the line.
        if (j > i) words.push_back(line.substr(i, j - i));
        i = j;
    }
    return words;
}

void TPDFRendererWrappedText::RenderToPDF() {
    TPDFRendererCustomText::RenderToPDF();
    const TDrawText& t = *FDrawText;
    bool hasText = !t.GetText().empty();
    // One non-empty line is enough, even when the command's own text is empty.
    for (const auto& line : t.WrappedText) hasText = hasText || !line.empty();
    if (StartText(hasText) && !t.WrappedText.empty()) {
        FFirstLine = true;
        FTabsDefined = !t.TabStopPositions.empty();
        // A copy, because WriteFullText strips the marker from it. It has to be filled before
        // CreateWrappedText, whose vertical placement counts the lines.
        FWrappedText = t.WrappedText;
        // Negative means not measured yet; the width depends on the command's font, so it is
        // forgotten here.
        FStandardTabWidth = -1;
        // The font is chosen once for the whole block, so it has to see the characters of all the
        // lines.
        std::string all;
        for (std::size_t i = 0; i < FWrappedText.size(); ++i) all += (i ? "\r\n" : "") + FWrappedText[i];
        FPDFCanvas->WriteFont(t.Font, all);
        CreateWrappedText();
        // Closes the canvas's text object, as PDF does not allow paths inside one and the
        // underlines are paths. The EndText further down is this renderer's own and restores the
        // graphics state.
        FPDFCanvas->EndText();
        StylizeWrappedText();
    }
    EndText();
}

void TPDFRendererWrappedText::CreateWrappedText() {
    const TDrawText& t = *FDrawText;
    FDescent = PixelsToPoints(FTextMetric.tmDescent);
    FLeading = PixelsToPoints(FTextMetric.tmExternalLeading);
    // Line height and descent must be known before CalcBottomOffset, which uses both.
    FLineHeight = CalcLineHeight();
    FLeftOffset = Pts(t.Left);
    FBottomOffset = CalcBottomOffset();
    // WriteLeftText and WriteFullText change FBottomOffset, so the start is remembered for
    // StylizeWrappedText.
    FFirstBaseline = FBottomOffset;
    // Left-aligned drawing moves the first line below a top border.
    if (DrawnLeftAligned() && BorderVisible() && t.Border.BorderPositions.Contains(bpTop))
        FFirstBaseline -= BorderWeight();
    // Bold is simulated when the font asks for it but is not stylizable.
    if (t.Font.Style.Contains(fsBold) && !FPDFCanvas->FontResolver().IsFontStylizable(t.Font, PDFSettings()))
        GenerateBoldText();
    else
        DrawText();
}

// Answers the baseline of the first line; later lines lie below it by one line height each. The
// examples here take a page 792 high, a box with top 72 and height 100, three lines of height 14,
// ascent 10 and descent 3.
double TPDFRendererWrappedText::CalcBottomOffset() const {
    const TDrawText& cmd = *FDrawText;
    const double t = Pts(cmd.Top), h = Pts(cmd.Height), L = FLineHeight;
    const double n = static_cast<double>(FWrappedText.size());
    switch (cmd.VerticalAlignment) {
        // The block's visible height, from the first line's ascent to the last
        // line's descent, in the middle of the box.
        case avCenter: {
            const double ascent = PixelsToPoints(FTextMetric.tmAscent);
            // Between the first and last baselines lie n - 1 line heights: 10 + 28 + 3 = 41
            // points.
            const double visible = ascent + (n - 1) * L + FDescent;
            // The result is 620 + 70.5 - 10 = 680.5, which leaves 29.5 points free above the first
            // line and below the last. Bottom alignment gives 651, so the last baseline is 623 and
            // its descent ends at the box bottom, 620.
            return Round2(FPageHeight - (t + h) + (h + visible) / 2 - ascent);
        }
        // The last line's descent rests on the box bottom, as for a single line;
        // with the baseline on the bottom the clip cut the descenders off.
        case avBottom: return Round2(FPageHeight - (t + h) + n * L - L + FDescent);
        // The first line takes a full line height from the box top, with its descent at the lower
        // end: 792 - 72 - 14 + 3 = 709.
        default: return Round2(FPageHeight - t - L + FDescent);
    }
}

void TPDFRendererWrappedText::GenerateBoldText() {
    // Drawn once, half a point bolder than the canvas makes a single line:
    // the spread of the four copies, offset by a quarter point, it replaces.
    struct TExtraBold {
        explicit TExtraBold(TPDFCanvas& canvas) : Canvas(canvas) { Canvas.SetExtraBoldWidth(kBoldWidth); }
        // Being a destructor, it resets the width even when drawing throws, so later text on the
        // canvas is not made bolder.
        ~TExtraBold() { Canvas.SetExtraBoldWidth(0); }
        TPDFCanvas& Canvas;
    } extraBold(*FPDFCanvas);
    DrawText();
}

void TPDFRendererWrappedText::DrawText() {
    switch (FDrawText->TextAlignment) {
        case taRightJustified:
        case taCentered: WriteCenterRightText(); break;
        case taFullJustified: WriteFullText(); break;
        // An alignment not named above is drawn from the left as well.
        default: WriteLeftText(); break;
    }
}

// WriteLeftText is the one caller, so centred, right-aligned and spread lines are not moved by the
// border. A lone justified line takes the top shift but not the left one.
void TPDFRendererWrappedText::AdjustBorderedText() {
    if (!BorderVisible()) return;
    const double w = BorderWeight();
    const auto& p = FDrawText->Border.BorderPositions;
    if (p.Contains(bpTop)) FBottomOffset -= w;
    if (p.Contains(bpLeft) && FDrawText->TextAlignment == taLeftJustified) FLeftOffset += w;
}

// Has to agree with the paths by which DrawText and WriteFullText reach WriteLeftText; otherwise
// the underlines would miss the top border's shift or the tab sections.
bool TPDFRendererWrappedText::DrawnLeftAligned() const {
    // A lone justified line is drawn as left-aligned text.
    const TDrawText& t = *FDrawText;
    return (t.TextAlignment != taRightJustified && t.TextAlignment != taCentered &&
            t.TextAlignment != taFullJustified) ||
           (t.TextAlignment == taFullJustified && FWrappedText.size() == 1 && !t.ForceJustifyLastLine);
}

// A tab in one line sends all the lines through CreateTabStoppedText.
bool TPDFRendererWrappedText::HasTabs() const {
    return std::any_of(FWrappedText.begin(), FWrappedText.end(),
                       [](const std::string& line) { return line.find('\t') != std::string::npos; });
}

void TPDFRendererWrappedText::WriteLeftText() {
    AdjustBorderedText();
    // Without tabs the position is set once and the rows follow from this leading.
    FPDFCanvas->SetTextLeading(FLineHeight);
    FPDFCanvas->TextPos(FLeftOffset, FBottomOffset);
    const bool tabs = HasTabs();
    for (std::size_t i = 0; i < FWrappedText.size(); ++i) {
        if (tabs)
            CreateTabStoppedText(FWrappedText[i], static_cast<int>(i));
        else
            FPDFCanvas->WriteText(FWrappedText[i], true);
    }
}

void TPDFRendererWrappedText::WriteCenterRightText() {
    const double boxWidth = Pts(FDrawText->Width);
    for (std::size_t i = 0; i < FWrappedText.size(); ++i) {
        const double w = TextWidthPoints(FWrappedText[i]);
        // With FLeftOffset 72, a box 200 wide and a line of 80, right alignment starts at 192 and
        // centring at 132.
        const double left = FDrawText->TextAlignment == taRightJustified ? FLeftOffset + boxWidth - w
                                                                          : FLeftOffset + boxWidth / 2 - w / 2;
        FPDFCanvas->TextPos(left, FBottomOffset - static_cast<double>(i) * FLineHeight);
        FPDFCanvas->WriteText(FWrappedText[i]);
    }
}

void TPDFRendererWrappedText::AddLeftLastLine(const std::string& line) {
    FPDFCanvas->TextPos(FLeftOffset, FBottomOffset);
    FPDFCanvas->WriteText(WithoutMarker(line));
}

void TPDFRendererWrappedText::WriteFullText() {
    if (FWrappedText.empty()) return;
    const std::size_t n = FWrappedText.size();
    // A marked line ends its paragraph and stays unspread; the others fill the box. FBottomOffset
    // goes down one row after each, so the last line finds its place ready.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (HasMarker(FWrappedText[i]))
            AddLeftLastLine(FWrappedText[i]);
        else
            ProcessFullTextSpacing(FWrappedText[i]);
        FBottomOffset -= FLineHeight;
    }
    const std::string& last = FWrappedText.back();
    if (FDrawText->ForceJustifyLastLine) {
        ProcessFullTextSpacing(last);
    } else if (n == 1) {
        // A paragraph of one line is plain left-aligned text.
        FWrappedText.back() = WithoutMarker(last);
        // The loop above did not run for a single line, so FBottomOffset is still the first
        // baseline here.
        WriteLeftText();
    } else {
        AddLeftLastLine(last);
    }
}

// Places the words one by one, with T the width of the text without blanks, B the box width and k
// the number of words. The blanks themselves are not written; the gaps come from the positions.
void TPDFRendererWrappedText::ProcessFullTextSpacing(const std::string& line) {
    const std::string s = WithoutMarker(line);
    const double T = TextWidthPoints(WithoutSpaces(s));
    const double H = TextWidthPoints("#");
    const double B = Pts(FDrawText->Width);
    const std::vector<std::string> words = Words(s);
    const auto k = static_cast<double>(words.size());
    double p = 0;
    // The free width is shared among k - 1 gaps, so fewer than two words would divide by zero or
    // less. With 20 points free and four words the gap is 6.67, and e takes the rounding rest,
    // -0.01.
    if (k >= 2) p = Round2((B - T) / (k - 1));
    double e = (B - T) - (k - 1) * p;
    // A short line: the words keep a gap of one "#" instead of filling the box.
    if (0.8 * B > T + k * H) {
        // With B = 200, H = 6 and four words, T = 130 counts as short, because 130 + 24 is under
        // 160. T = 140 gives 164 and is spread with gaps of 20.
        p = H;
        e = 0;
    }
    double x = FLeftOffset;
    // There is no gap to stretch, so the line is written at the left with its blanks kept.
    if (words.size() < 2) {
        FPDFCanvas->TextPos(x, FBottomOffset);
        FPDFCanvas->WriteText(s);
        return;
    }
    for (std::size_t i = 0; i < words.size(); ++i) {
        FPDFCanvas->TextPos(x, FBottomOffset);
        FPDFCanvas->WriteText(words[i]);
        x += TextWidthPoints(words[i]) + p;
        if (static_cast<double>(i) >= k - e) x += 1;
    }
}

// Splits the line at its tabs and places the sections from left to right, as each start depends on
// where the section before it ended. Positions count from FLeftOffset, which the caller must have
// set.
std::vector<TPDFRendererWrappedText::TTabSection> TPDFRendererWrappedText::TabSections(const std::string& line) {
    std::vector<TTabSection> sections;
    std::size_t start = 0;
    for (std::size_t pos; (pos = line.find('\t', start)) != std::string::npos; start = pos + 1)
        sections.push_back({line.substr(start, pos - start), 0, 0});
    // A tab at the very end adds no section: "a\tb\t" gives "a" and "b".
    if (start < line.size()) sections.push_back({line.substr(start), 0, 0});
    if (sections.empty()) sections.push_back({});  // an empty line still moves to its row
    double current = 0;
    for (std::size_t j = 0; j < sections.size(); ++j) {
        TTabSection& section = sections[j];
        // An empty section has no width but still takes a stop, so in "a\t\tb" the "b" lands on
        // the second stop after "a".
        section.Width = section.Text.empty() ? 0.0 : TextWidthPoints(section.Text);
        section.Left = j == 0 ? FLeftOffset : GetTabPosition(current);
        current = section.Left + section.Width;
    }
    return sections;
}

void TPDFRendererWrappedText::CreateTabStoppedText(const std::string& line, int lineNumber) {
    // A local copy, since FBottomOffset must stay at the first row for the lines that follow.
    double y = FBottomOffset;
    const std::vector<TTabSection> sections = TabSections(line);
    for (std::size_t j = 0; j < sections.size(); ++j) {
        if (j == 0 && FFirstLine) {
            // The very first section: the text position is already at its start.
            FFirstLine = false;
        } else if (j == 0) {
            y = y - lineNumber * CalcLineHeight();
            FPDFCanvas->TextPos(FLeftOffset, y);
        } else {
            FPDFCanvas->TextPos(sections[j].Left, y);
        }
        if (!sections[j].Text.empty()) FPDFCanvas->WriteText(sections[j].Text);
    }
}

double TPDFRendererWrappedText::StandardTabWidth() {
    if (FStandardTabWidth < 0) {
        // Eight average characters at the screen's resolution.
        platform::TMeasuringCanvas screen(platform::kScreenPixelsPerInch);
        screen.SelectFont(TPDFUtils::FontRequest(*FFont));
        FStandardTabWidth =
            8 * TPDFUtils::PixelsToPoints(screen.GetTextMetrics().tmAveCharWidth, platform::kScreenPixelsPerInch);
    }
    return FStandardTabWidth;
}

// Answers the nearest stop strictly to the right of current, whatever the order of the list. With
// FLeftOffset 36 and stops at 72 and 144 points, the places are 108 and 180, so a section ending
// at 120 is followed by one at 180, and one ending exactly at 108 also moves on to 180.
double TPDFRendererWrappedText::GetTabPosition(double current) {
    double best = 0;
    bool found = false;
    double firstStop = 0;
    bool haveFirst = false;
    for (const std::string& text : FDrawText->TabStopPositions) {
        long long microns = 0;
        const auto res = std::from_chars(text.data(), text.data() + text.size(), microns);
        // The whole string has to be an integer: "12.5", a leading blank or a number too large for
        // the type is passed over.
        if (res.ec != std::errc() || res.ptr != text.data() + text.size()) continue;  // not a number: no stop
        const double stop = Round4(Pts(static_cast<double>(microns)));
        // First in the list's order, which need not be the smallest; it becomes the interval past
        // the last stop.
        if (!haveFirst) firstStop = stop, haveFirst = true;
        const double x = FLeftOffset + stop;
        if (x > current && (!found || x < best)) best = x, found = true;
    }
    if (found) return best;
    double interval = haveFirst ? firstStop : StandardTabWidth();
    // A zero first stop would never move on: the standard width stands in.
    if (interval <= 0) interval = StandardTabWidth();
    // With no usable interval the next section follows directly; going on would divide by zero and
    // never leave the loop below.
    if (interval <= 0) return current;
    // Continuing the example, a section ending at 200 gives floor(164 / 72) + 1 = 3, so the next
    // starts at 36 + 216 = 252. The loop below covers rounding that lands on current or short of
    // it.
    double k = std::floor((current - FLeftOffset) / interval) + 1;
    if (k < 0) k = 0;
    double x = FLeftOffset + k * interval;
    while (x <= current) x += interval;
    return x;
}

void TPDFRendererWrappedText::StylizeWrappedText() {
    const TFont& font = *FFont;
    if (!font.Style.Contains(fsUnderline) && !font.Style.Contains(fsStrikeOut)) return;
    const double boxWidth = Pts(FDrawText->Width);
    // Repeats the left border shift of AdjustBorderedText, so the lines start where the text does.
    const double left0 = Pts(FDrawText->Left) +
                         (FDrawText->TextAlignment == taLeftJustified && BorderVisible() &&
                                  FDrawText->Border.BorderPositions.Contains(bpLeft)
                              ? BorderWeight()
                              : 0.0);
    // Lines drawn with tab stops: each section is underlined under its own
    // text, at the place the tab stops gave it.
    if (DrawnLeftAligned() && HasTabs()) {
        // TabSections reads FLeftOffset, so it is set to the text's start for the measuring and
        // put back afterwards.
        const double drawnLeft = FLeftOffset;
        FLeftOffset = left0;
        for (std::size_t i = 0; i < FWrappedText.size(); ++i)
            for (const TTabSection& section : TabSections(FWrappedText[i]))
                if (!section.Text.empty())
                    StylizeText(section.Left, FFirstBaseline - static_cast<double>(i) * FLineHeight,
                                TextHeightPoints(section.Text), section.Width);
        FLeftOffset = drawnLeft;
        return;
    }
    for (std::size_t i = 0; i < FWrappedText.size(); ++i) {
        // Measured without the marker, which would otherwise lengthen the line under the text.
        const std::string line = WithoutMarker(FWrappedText[i]);
        const double w = TextWidthPoints(line);
        double left = left0, width = w;
        switch (FDrawText->TextAlignment) {
            case taRightJustified: left = left0 + boxWidth - w; break;
            case taCentered: left = left0 + boxWidth / 2 - w / 2; break;
            // Justified text takes the box width instead of the measured one, since its words were
            // spread across the box.
            case taFullJustified: width = boxWidth; break;
            default: break;
        }
        StylizeText(left, FFirstBaseline - static_cast<double>(i) * FLineHeight, TextHeightPoints(line), width);
    }
}

}  // namespace pdf
