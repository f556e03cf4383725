// Text operations of the content canvas: font selection, text objects,
// positions, strings, simulated bold and italic, rotation.
#include <cmath>
#include <cstdlib>

#include "pdf/core/EPDFError.h"
#include "pdf/core/MathConstants.h"
#include "pdf/core/TPDFSettings.h"
#include "pdf/core/TPDFUtilsUnits.h"
#include "pdf/core/TPDFUtilsWrite.h"
#include "pdf/core/TPDFXref.h"
#include "pdf/text/TPDFCanvas.h"
#include "pdf/text/TPDFUtilsCanvas.h"
#include "pdf/text/fonts/TPDFFontManager.h"
#include "pdf/text/fonts/TPDFUtilsFonts.h"
#include "platform/Stream.h"
#include "platform/fonts/FontConstants.h"
#include "platform/fonts/TMeasuringCanvas.h"
#include "platform/text/CodePage.h"
#include "platform/text/Unicode.h"

namespace pdf {

namespace {

constexpr double kItalicSkew = 0.325;

double Round2(double v) { return std::round(v * 100.0) / 100.0; }

}  // namespace

void TPDFCanvas::BeginText() {
    FBoldStrokeWidth = 0;
    WriteLine("BT");
}

void TPDFCanvas::EndText() {
    SelectBoldStroke(0);
    WriteLine("ET");
}

void TPDFCanvas::SelectBoldStroke(double width) {
    if (width == FBoldStrokeWidth) return;
    if (width > 0) {
        // Fill and stroke in the font's colour, round joins like the copies
        // that once stood for the extra weight.
        if (FBoldStrokeWidth == 0) {
            WriteLine(TPDFUtils::ConvertRGB(FCurrentFont.Color) + " RG");
            WriteLine("1 j");
            WriteLine("2 Tr");
        }
        WriteLine(ExtToStr(width) + " w");
    } else {
        // Text after it is filled again; nothing else of the program sets a
        // line join, so the default one is what was in force.
        WriteLine("0 Tr");
        WriteLine("0 j");
    }
    FBoldStrokeWidth = width;
}

void TPDFCanvas::SetTextLeading(double leading) { WriteLine(TPDFUtils::ExtToStr(leading) + " TL"); }

void TPDFCanvas::SelectFont(const TFont& font) {
    FCurrentFont = font;
    FSelectedFont = font;
    FCurrentFontStyle = font.Style;
}

double TPDFCanvas::ResolveCurrentFont(std::string_view text) {
    if (!FPDFSettings || !FPDFXRef || !FGraphicsCanvas)
        throw EPDFError("TPDFCanvas: text needs settings, an object table and a measuring canvas");
    // Always start from the font as given, so a second resolution of the same
    // font still sees the style that must be simulated.
    FCurrentFont = FSelectedFont;
    if (IsType1Font(FCurrentFont.Name)) {
        FCurrentFontName = FCurrentFont.Name;
        FCurrentFontStylizable = true;
        return TPDFUtils::PixelsToPoints(TPDFUtils::PopulateTextMetric(FCurrentFont, *FGraphicsCanvas).tmAscent,
                                         FGraphicsCanvas->PixelsPerInch());
    }
    TPDFResolvedFont resolved = FFontResolver.ResolveFont(FCurrentFont, text, *FPDFSettings, *FPDFXRef, *FGraphicsCanvas);
    FCurrentFontName = resolved.RawFontName;
    FCurrentFontStylizable = resolved.Stylizable;
    return resolved.TextHeight;
}

void TPDFCanvas::WriteFont(const TFont& font, std::string_view text) {
    if (&font != &FCurrentFont) {
        FSelectedFont = font;
        FCurrentFontStyle = font.Style;
    }
    FCurrentFont = FSelectedFont;
    if (IsType1Font(FCurrentFont.Name)) {
        WriteType1Font();
        return;
    }
    TPDFResolvedFont resolved = FFontResolver.ResolveFont(FCurrentFont, text, *FPDFSettings, *FPDFXRef, *FGraphicsCanvas);
    FCurrentFontName = resolved.RawFontName;
    FCurrentFontStylizable = resolved.Stylizable;
    FTextHeight = resolved.TextHeight;

    WriteLine(TPDFUtils::ConvertRGB(FCurrentFont.Color) + " rg");
    BeginText();
    WriteLine("/" + resolved.FontName + " " + std::to_string(std::abs(FCurrentFont.Size)) + " Tf");
    FFontResolver.RegisterFont(FCurrentFont, resolved, *FPDFSettings, *FPDFXRef);
    // Characters no installed font has are still drawn (as missing glyphs):
    // the job says which.
    FPDFXRef->PDFFontManager().AddMissingCharacters(FSelectedFont.Name, FCurrentFont.Name, resolved.MissingCharacters,
                                                    FPDFXRef->CurrentPageNo());
}

void TPDFCanvas::AddType1Font(const std::string& name) {
    if (!IsType1Font(name)) FType1FontList.push_back(name);
}

bool TPDFCanvas::IsType1Font(const std::string& name) const {
    for (const std::string& entry : FType1FontList)
        if (entry == name) return true;
    return false;
}

void TPDFCanvas::WriteType1Font() {
    if (!FPDFSettings || !FPDFXRef || !FGraphicsCanvas)
        throw EPDFError("TPDFCanvas: text needs settings, an object table and a measuring canvas");
    // Measured with the installed face that stands in for the reader's font.
    const platform::TTextMetric metrics = TPDFUtils::PopulateTextMetric(FCurrentFont, *FGraphicsCanvas);
    FTextHeight = TPDFUtils::PixelsToPoints(metrics.tmAscent, FGraphicsCanvas->PixelsPerInch());
    FCurrentFontName = FCurrentFont.Name;
    FCurrentFontStylizable = true;
    TPDFFont* font = FFontResolver.AddType1Font(FCurrentFont.Name, FCurrentFont, *FPDFSettings, *FPDFXRef);
    WriteLine(TPDFUtils::ConvertRGB(FCurrentFont.Color) + " rg");
    BeginText();
    WriteLine("/" + font->FontName() + " " + std::to_string(std::abs(FCurrentFont.Size)) + " Tf");
}

void TPDFCanvas::TextPos(double left, double bottom) {
    FCurrentPosX = left;
    FCurrentPosY = bottom;
    const double skew = FCurrentFontStyle.Contains(fsItalic) && !FCurrentFontStylizable ? kItalicSkew : 0.0;
    WriteLine("1 0 " + ExtToStr(skew) + " 1 " + ExtToStr(left) + " " + ExtToStr(bottom) + " Tm");
}

void TPDFCanvas::WriteText(std::string_view text, bool isMemo) {
    AddCharacters(text);
    const bool simulatedBold = FCurrentFontStyle.Contains(fsBold) && !FCurrentFontStylizable;
    if (simulatedBold && !isMemo) {
        DrawBoldText(text, FCurrentPosX, FCurrentPosY);
        return;
    }
    SelectBoldStroke(simulatedBold ? FExtraBoldWidth : 0.0);
    WriteCustomText(text, isMemo);
}

void TPDFCanvas::WriteCustomText(std::string_view text, bool isMemo) {
    if (!FContentStream) throw EPDFError("TPDFCanvas: no content stream to write to");
    // The operand comes back as finished bytes (escaped after conversion):
    // it must not pass through another code-page conversion.
    // A standard Type 1 font's codes are written as they are.
    std::string line = (IsType1Font(FCurrentFont.Name)
                            ? "(" + TPDFUtils::ProcessText(platform::ToAnsi(text)) + ")"
                            : FFontResolver.TextOperand(FCurrentFont, text, *FPDFSettings)) +
                       " Tj";
    if (isMemo) line += " T*";
    TPDFUtils::WriteCP1252Line(*FContentStream, line);
}

void TPDFCanvas::DrawBoldText(std::string_view text, double x, double y) {
    // The text once, its outline stroked as wide as the four copies offset
    // by ±(point size / 100) once spread it (twice the offset): the same
    // weight, and a reader extracts the text once.
    if (x != FCurrentPosX || y != FCurrentPosY) TextPos(x, y);
    SelectBoldStroke(std::abs(FCurrentFont.Size) / 50.0 + FExtraBoldWidth);
    WriteCustomText(text, false);
}

void TPDFCanvas::DrawText(double left, double bottom, std::string_view text) {
    WriteFont(FCurrentFont, text);
    TextPos(left, bottom);
    WriteText(text);
    EndText();
}

void TPDFCanvas::TextOut(double x, double y, std::string_view text, int alignFlag) {
    const double ascent = ResolveCurrentFont(text);
    const double offset = alignFlag == kTextAlignBaseline ? 0.0 : ascent;
    DrawText(x, (GetPageHeight() - y) - offset, text);
}

void TPDFCanvas::TextOut(double x, double y, std::string_view text, TTextAngle angle) {
    SelectRotation(angle.Degrees, x, y);
    DrawText(0, 0, text);
}

void TPDFCanvas::TextOut(double x, double y, std::string_view text, const std::vector<int>& spacing, int alignFlag) {
    if (!spacing.empty() && !text.empty())
        JustifyText(x, y, text, spacing, alignFlag);
    else
        TextOut(x, y, text, alignFlag);
}

void TPDFCanvas::JustifyText(double x, double y, std::string_view text, const std::vector<int>& spacing,
                             int alignFlag) {
    WriteFont(FCurrentFont, text);
    EndText();
    const double baseline = (GetPageHeight() - y) - (alignFlag == kTextAlignBaseline ? 0.0 : FTextHeight);
    const std::u16string units = platform::Utf8ToUtf16(text);
    double total = 0;
    std::size_t index = 0;
    for (std::size_t i = 0; i < units.size(); ++index) {
        // One character: a surrogate pair stays together.
        std::size_t n = (units[i] >= 0xD800 && units[i] < 0xDC00 && i + 1 < units.size()) ? 2 : 1;
        const std::string one = platform::Utf16ToUtf8(std::u16string_view(units).substr(i, n));
        i += n;
        BeginText();
        TextPos(x + total, baseline);
        // A short spacing array: the character's own advance stands in.
        if (index < spacing.size())
            total += TPDFUtils::PixelsToPoints(spacing[index], platform::kScreenPixelsPerInch);
        else
            total += TPDFUtils::PixelsToPoints(FGraphicsCanvas->TextWidth(std::string_view(one)),
                                               FGraphicsCanvas->PixelsPerInch());
        WriteText(one);
        EndText();
    }
}

void TPDFCanvas::SelectRotation(int angle, double x, double y) {
    FTextHeight = ResolveCurrentFont({});
    const double r = angle * kPi / 180.0;
    const double a = Round2(std::cos(r)), b = Round2(std::sin(r)), c = Round2(-std::sin(r)), d = a;
    const double xOffset =
        ((angle > 0 && angle <= 90) || (angle > 180 && angle <= 270)) ? Round2(std::sin(r) * FTextHeight) : 0.0;
    const double yOffset =
        ((angle > 90 && angle <= 180) || (angle > 270 && angle <= 360)) ? Round2(std::cos(r) * FTextHeight) : 0.0;
    WriteLine("1 0 0 1 " + ExtToStr(x - xOffset) + " " + ExtToStr(GetPageHeight() - y + yOffset) + " cm");
    WriteLine(ExtToStr(a) + " " + ExtToStr(b) + " " + ExtToStr(c) + " " + ExtToStr(d) + " 0 0 cm");
}

void TPDFCanvas::AddCharacters(std::string_view text) {
    if (!FPDFXRef) return;
    FPDFXRef->PDFFontManager().AddCharacters(
        FCurrentFontName, platform::Utf8ToUtf16(FGlyphInput ? std::string(text) : FFontResolver.FontText(FCurrentFont, text)),
        FGlyphInput);
}

}  // namespace pdf
