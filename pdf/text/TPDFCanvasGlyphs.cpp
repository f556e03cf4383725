// UTF-16 text of the content canvas, and text given as glyph indices of the
// current font (metafile text drawn by glyph).
#include <cmath>
#include <cstdint>
#include <span>

#include "pdf/core/EPDFError.h"
#include "pdf/core/TPDFUtilsUnits.h"
#include "pdf/core/TPDFUtilsWrite.h"
#include "pdf/core/TPDFXref.h"
#include "pdf/text/TPDFCanvas.h"
#include "pdf/text/fonts/TPDFFont.h"
#include "pdf/text/fonts/TPDFFontManager.h"
#include "pdf/text/fonts/TPDFUtilsFonts.h"
#include "platform/Screen.h"
#include "platform/Stream.h"
#include "platform/fonts/TMeasuringCanvas.h"
#include "platform/text/Unicode.h"

namespace pdf {

namespace {

// The characters that do stand for a glyph, as UTF-8.
std::string PresentCharacters(std::u16string_view characters) {
    std::u16string present;
    present.reserve(characters.size());
    for (char16_t c : characters)
        if (c != u'\0') present += c;
    return platform::Utf16ToUtf8(present);
}

}  // namespace

// FGlyphInput decides what the units of text mean: off, they are ordinary UTF-16 and go through
// the UTF-8 overloads; on, each unit is a glyph index.
void TPDFCanvas::TextOut(double x, double y, std::u16string_view text, const std::vector<int>& spacing,
                         int alignFlag) {
    if (!FGlyphInput) {
        TextOut(x, y, std::string_view(platform::Utf16ToUtf8(text)), spacing, alignFlag);
        return;
    }
    if (!spacing.empty() && !text.empty()) {
        JustifyGlyphs(x, y, text, spacing, alignFlag);
        return;
    }
    // The font has to be resolved before the baseline is known, because the ascent comes from it.
    // y counts down from the top of the page and PDF counts up: with a page height of 842, y 100
    // and ascent 12, the baseline is 842 - 100 - 12 = 730.
    const double ascent = ResolveCurrentFont(PresentCharacters(GlyphCharacters(text)));
    const double offset = alignFlag == kTextAlignBaseline ? 0.0 : ascent;
    DrawGlyphText(x, (GetPageHeight() - y) - offset, text);
}

void TPDFCanvas::TextOut(double x, double y, std::u16string_view text, TTextAngle angle) {
    if (!FGlyphInput) {
        TextOut(x, y, std::string_view(platform::Utf16ToUtf8(text)), angle);
        return;
    }
    // SelectRotation moves the origin to the text's place and turns the axes, so the glyphs are
    // drawn at 0, 0.
    SelectRotation(angle.Degrees, x, y);
    DrawGlyphText(0, 0, text);
}

std::u16string TPDFCanvas::GlyphCharacters(std::u16string_view glyphs) const {
    // The glyphs are the face's the metafile selected: the font as given,
    // before any simulated style is cleared.
    return TPDFUtils::GlyphsToCharacters(FSelectedFont, glyphs);
}

void TPDFCanvas::DrawGlyphText(double left, double bottom, std::u16string_view glyphs) {
    // WriteFont comes first: it opens the text object and sets the font name and stylizable flag
    // that TextPos and WriteGlyphs read. EndText closes that object.
    WriteFont(FCurrentFont, PresentCharacters(GlyphCharacters(glyphs)));
    TextPos(left, bottom);
    WriteGlyphs(glyphs);
    EndText();
}

std::string TPDFCanvas::GlyphOperand(std::u16string_view glyphs, std::u16string_view characters) {
    // A font written in glyph form takes the indices as they are. Any other font can only be
    // addressed by character codes, so glyphs that stand for no character drop out of the operand.
    if (FFontResolver.UsesGlyphForm(FCurrentFont, *FPDFSettings))
        return TPDFUtils::UnicodeTextOperand(FCurrentFont, glyphs, true);
    std::u16string present;
    for (char16_t c : characters)
        if (c != u'\0') present += c;
    return FFontResolver.TextOperand(FCurrentFont, present, *FPDFSettings);
}

void TPDFCanvas::WriteGlyphs(std::u16string_view glyphs) {
    if (!FContentStream || !FPDFSettings) throw EPDFError("TPDFCanvas: glyph text needs a content stream and settings");
    const std::u16string characters = GlyphCharacters(glyphs);
    // The characters are passed with their zeros still in; only the operand for a simple font
    // leaves them out.
    if (FPDFXRef)
        if (TPDFFont* font = FPDFXRef->PDFFontManager().GetFontForName(FCurrentFontName))
            font->AddGlyphs(glyphs, characters);
    const std::string line = GlyphOperand(glyphs, characters) + " Tj";
    // Simulated bold draws the run four times, each copy moved by a hundredth of the font size:
    // 0.12 points at size 12. The test reads FCurrentFontStyle because resolving clears the style
    // in FCurrentFont.
    if (FCurrentFontStyle.Contains(fsBold) && !FCurrentFontStylizable) {
        const double o = std::abs(FCurrentFont.Size) / 100.0;
        // Saved before the loop, since each TextPos overwrites FCurrentPosX and FCurrentPosY and
        // the offsets would otherwise add up.
        const double x = FCurrentPosX, y = FCurrentPosY;
        const double offsets[4][2] = {{-o, -o}, {0, -o}, {-o, o}, {0, o}};
        for (const auto& d : offsets) {
            TextPos(x + d[0], y + d[1]);
            TPDFUtils::WriteCP1252Line(*FContentStream, line);
        }
        return;
    }
    TPDFUtils::WriteCP1252Line(*FContentStream, line);
}

void TPDFCanvas::JustifyGlyphs(double x, double y, std::u16string_view glyphs, const std::vector<int>& spacing,
                               int alignFlag) {
    // Called for the font, colour and FTextHeight of the whole run. Its text object is closed at
    // once, as each glyph below gets its own; font and colour are graphics state and outlast ET.
    WriteFont(FCurrentFont, PresentCharacters(GlyphCharacters(glyphs)));
    EndText();
    const double baseline = (GetPageHeight() - y) - (alignFlag == kTextAlignBaseline ? 0.0 : FTextHeight);
    double total = 0;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        BeginText();
        TextPos(x + total, baseline);
        if (i < spacing.size()) {
            // Added after the glyph is placed, so spacing[i] is the distance from glyph i to the
            // next: with 10 and 12, the third glyph starts 22 pixels after x.
            total += TPDFUtils::PixelsToPoints(spacing[i], platform::kScreenPixelsPerInch);
        } else {
            // A short spacing list: the glyph's own advance stands in.
            const std::uint16_t glyph = glyphs[i];
            const std::vector<int> width = FGraphicsCanvas->GetGlyphWidths(std::span<const std::uint16_t>(&glyph, 1));
            total += TPDFUtils::PixelsToPoints(width.empty() ? 0 : width[0], FGraphicsCanvas->PixelsPerInch());
        }
        WriteGlyphs(glyphs.substr(i, 1));
        EndText();
    }
}

}  // namespace pdf
