/*
 * Turns rich text into placed lines, and those into an enhanced metafile. The constructor cuts
 * each paragraph into word and blank tokens, fills lines up to the given width, joins neighbouring
 * pieces of one font, then works out height, baseline and alignment and stacks the lines in
 * FLines. MetaFile only reads FLines, so wrapping stays as the constructor's width made it. Both
 * steps are handed a measurer, and piece positions agree with the drawn advances only if the two
 * measure alike.
 */
#include "reports/engine/TRichTextLayout.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "pdf/graphics/MetaConstants.h"
#include "pdf/graphics/TMetaFileWriter.h"
#include "platform/text/Unicode.h"
#include "reports/engine/TTextMeasurer.h"

namespace reports {

namespace {

// A word (or the blanks before one) in one format.
struct TToken {
    std::string Text;
    pdf::TFont Font;
    bool Blank = false;
};

// Compares single bytes, which cannot split a UTF-8 character because space, tab and line feed
// never occur inside a longer sequence. In one font, "Net  total" gives the word "Net", one blank
// token of two spaces, and the word "total".
std::vector<TToken> Tokens(const TRichText::TParagraph& paragraph, const pdf::TFont& base) {
    std::vector<TToken> tokens;
    for (const auto& run : paragraph.Runs) {
        const pdf::TFont font = TRichTextLayout::RunFont(run, base);
        std::size_t i = 0;
        while (i < run.Text.size()) {
            const bool blank = run.Text[i] == ' ' || run.Text[i] == '\t';
            std::size_t j = i;
            while (j < run.Text.size() && ((run.Text[j] == ' ' || run.Text[j] == '\t') == blank) && run.Text[j] != '\n')
                ++j;
            if (j == i) {  // a line break inside a run ends nothing here: it is a blank
                ++j;
                tokens.push_back({" ", font, true});
            } else {
                std::string text = run.Text.substr(i, j - i);
                if (blank) std::replace(text.begin(), text.end(), '\t', ' ');
                // A word that goes on in the next run of another format stays one word.
                if (!blank && !tokens.empty() && !tokens.back().Blank && tokens.back().Font == font)
                    tokens.back().Text += text;
                else
                    tokens.push_back({std::move(text), font, blank});
            }
            i = j;
        }
    }
    return tokens;
}

}  // namespace

// Styles are only added: a run with Bold false on a bold base font still prints bold, and an
// italic run on it prints bold italic.
pdf::TFont TRichTextLayout::RunFont(const TRichText::TRun& run, const pdf::TFont& base) {
    pdf::TFont font = base;
    if (!run.Font.empty()) font.Name = run.Font;
    if (run.Size) font.Size = *run.Size;
    if (run.Color) font.Color = *run.Color;
    if (run.Bold) font.Style.Include(pdf::fsBold);
    if (run.Italic) font.Style.Include(pdf::fsItalic);
    if (run.Underline) font.Style.Include(pdf::fsUnderline);
    return font;
}

TRichTextLayout::TRichTextLayout(const TRichText& text, const pdf::TFont& font, double widthPoints,
                                 TTextMeasurer& measurer) {
    double top = 0;
    for (const auto& paragraph : text.Paragraphs) {
        const std::vector<TToken> tokens = Tokens(paragraph, font);
        std::vector<TLine> lines;
        TLine line;
        double x = 0;
        std::vector<TToken> pendingBlanks;
        // Closes the current line. Clearing the pending blanks drops those at the break, so the
        // next line starts with a word at x 0.
        auto finishLine = [&]() {
            lines.push_back(std::move(line));
            line = TLine();
            x = 0;
            pendingBlanks.clear();
        };
        for (const TToken& token : tokens) {
            if (token.Blank) {
                // Blanks wait here until a word follows them on the same line. Those at the start
                // of a line are dropped, and those at the end of a paragraph are never placed.
                if (!line.Pieces.empty()) pendingBlanks.push_back(token);
                continue;
            }
            double blanks = 0;
            for (const auto& b : pendingBlanks) blanks += measurer.WidthPoints(b.Font, b.Text);
            double width = measurer.WidthPoints(token.Font, token.Text);
            // The blanks count only together with the word they precede. In a box of 100 points
            // with x at 60, a blank of 3 and a word of 40 make 103, so the word moves to a new
            // line.
            if (!line.Pieces.empty() && x + blanks + width > widthPoints) {
                finishLine();
                blanks = 0;
            }
            // A word wider than the whole line is broken between characters.
            std::string rest = token.Text;
            // Each pass puts the first part on a line of its own and keeps the remainder. A word
            // 250 points wide in a box of 100 might give two full lines and a rest of 50, which
            // then starts a line that later words can join. An empty line has no pending blanks,
            // so none are lost here.
            while (line.Pieces.empty() && width > widthPoints && rest.size() > 1) {
                const auto parts = measurer.Wrap(token.Font, rest, widthPoints);
                // A single part means that nothing more can be split off, as with one character
                // wider than the box. It is placed as it is, and the loop ends.
                if (parts.size() <= 1) break;
                line.Pieces.push_back({parts.front(), token.Font, 0, measurer.WidthPoints(token.Font, parts.front())});
                finishLine();
                rest = rest.substr(parts.front().size());
                width = measurer.WidthPoints(token.Font, rest);
            }
            for (const auto& b : pendingBlanks) {
                const double w = measurer.WidthPoints(b.Font, b.Text);
                line.Pieces.push_back({b.Text, b.Font, x, w});
                x += w;
            }
            pendingBlanks.clear();
            line.Pieces.push_back({rest, token.Font, x, width});
            x += width;
        }
        // A paragraph without words still gets one empty line, so it takes up height.
        if (!line.Pieces.empty() || lines.empty()) finishLine();

        for (auto& l : lines) {
            // Blanks only separate words; pieces of one font next to each other become one.
            std::vector<TPiece> merged;
            for (auto& p : l.Pieces) {
                if (!merged.empty() && merged.back().Font == p.Font) {
                    merged.back().Text += p.Text;
                    // The width runs from the first piece's left edge to this one's right edge.
                    // Pieces at 0, 25 and 28 with widths 25, 3 and 15 become one piece 43 wide.
                    merged.back().Width = p.X + p.Width - merged.back().X;
                } else {
                    merged.push_back(std::move(p));
                }
            }
            while (!merged.empty() && merged.back().Text.find_first_not_of(' ') == std::string::npos) merged.pop_back();
            l.Pieces = std::move(merged);

            // A line without pieces takes its measures from the component's font. Otherwise both
            // start at zero, so that font adds nothing to a line whose runs are all smaller.
            double ascent = measurer.AscentPoints(font), height = measurer.LineHeightPoints(font, false, 0);
            if (!l.Pieces.empty()) ascent = height = 0;
            for (const auto& p : l.Pieces) {
                ascent = std::max(ascent, measurer.AscentPoints(p.Font));
                height = std::max(height, measurer.LineHeightPoints(p.Font, false, 0));
            }
            double descent = 0;
            for (const auto& p : l.Pieces)
                descent = std::max(descent, measurer.HeightPoints(p.Font) - measurer.AscentPoints(p.Font));
            // With a shared baseline, the largest ascent and the largest descent may come from
            // different fonts. Ascents and descents of 10 and 2, and of 8 and 5, need 15, although
            // neither font alone is taller than 13.
            l.Height = std::max(height, ascent + descent);
            l.Baseline = ascent;
            l.Top = top;
            top += l.Height;

            const double used = l.Pieces.empty() ? 0 : l.Pieces.back().X + l.Pieces.back().Width;
            double shift = 0;
            if (paragraph.Alignment == pdf::taCentered) shift = (widthPoints - used) / 2;
            else if (paragraph.Alignment == pdf::taRightJustified) shift = widthPoints - used;
            // A line wider than the box gives a negative shift and stays at the left edge. In a
            // box of 200, a line using 120 moves by 40 when centred and by 80 when right-aligned.
            if (shift > 0)
                for (auto& p : l.Pieces) p.X += shift;
            FLines.push_back(std::move(l));
        }
    }
}

// Lines are stacked without gaps from 0, so the bottom of the last one is the height of the whole
// text.
double TRichTextLayout::HeightPoints() const {
    return FLines.empty() ? 0 : FLines.back().Top + FLines.back().Height;
}

std::string TRichTextLayout::MetaFile(std::int32_t width, std::int32_t height, double left, double top,
                                      bool transparent, pdf::TColor background, TTextMeasurer& measurer) const {
    // Logical units are the measuring resolution's pixels, so the advances go in as measured.
    const int ppi = TTextMeasurer::PixelsPerInch();
    const auto pixels = [ppi](double points) { return static_cast<std::int32_t>(std::lround(points * ppi / 72.0)); };
    const double widthPoints = TTextMeasurer::MicronsToPoints(width), heightPoints = TTextMeasurer::MicronsToPoints(height);
    // Even a box that rounds to zero pixels gets a frame of one pixel each way.
    const std::int32_t w = std::max(1, pixels(widthPoints)), h = std::max(1, pixels(heightPoints));
    pdf::TMetaFileWriter emf(w, h, ppi);
    emf.SetDescription(u"Gerador de PDF Tellaro\0rich text\0");
    if (!transparent) {
        // The null pen keeps the background rectangle from getting an outline.
        emf.SelectStockObject(pdf::kNullPen);
        emf.SelectObject(emf.CreateBrush(pdf::kBsSolid, background));
        emf.Rectangle({0, 0, w, h});
    }
    emf.SetBkMode(pdf::kBkTransparent);
    // The y passed with each text is its baseline, which lets pieces of different sizes on one
    // line share the same value.
    emf.SetTextAlign(pdf::kTaBaseline | pdf::kTaLeft);
    // Fonts already created in this metafile, so that each distinct font gets one handle. A handle
    // of 0 below means that the font has not been found here.
    std::vector<std::pair<pdf::TFont, std::uint32_t>> fonts;
    for (const TLine& line : FLines) {
        // Later lines lie lower still, so drawing stops at the first that does not fit. The 0.01
        // point allows for rounding when the box is as high as the text.
        if (top + line.Top + line.Height > heightPoints + 0.01) break;
        for (const TPiece& piece : line.Pieces) {
            std::uint32_t handle = 0;
            for (const auto& [font, h2] : fonts)
                if (font == piece.Font) handle = h2;
            if (!handle) {
                pdf::TMetaFont font;
                static_cast<pdf::TFont&>(font) = piece.Font;
                // A negative height asks for the character height rather than the cell height,
                // which matches a size in points. At 600 pixels per inch, 12 points would give
                // -100.
                font.Height = -std::max(1, static_cast<int>(std::lround(piece.Font.Size * ppi / 72.0)));
                font.Weight = piece.Font.Style.Contains(pdf::fsBold) ? 700 : 400;
                handle = emf.CreateFont(font);
                fonts.emplace_back(piece.Font, handle);
            }
            emf.SelectObject(handle);
            emf.SetTextColor(piece.Font.Color);
            const std::u16string text = platform::Utf8ToUtf16(piece.Text);
            const std::vector<std::int32_t> advances = measurer.Advances(piece.Font, text);
            // Each piece is placed from its own position in points, so rounding to pixels does not
            // add up from piece to piece.
            emf.ExtTextOutW(pixels(left + piece.X), pixels(top + line.Top + line.Baseline), 0, {}, text, advances);
        }
    }
    return emf.Finish();
}

}  // namespace reports
