/*
 * Answers measuring questions about a requested font in whole pixels at a given resolution.
 * SelectFont stores the request, and Measure resolves it to an installed face, derives the
 * pixels-per-font-unit scale and fills the cached text metrics, character set and code page.
 * Changing the resolution or default code page only marks that cache stale; the next query that
 * calls EnsureSelected rebuilds it. Scale and CharWidth do not check the cache, so their callers
 * must have done so first. Text widths are sums of glyph advances rounded one by one, except that
 * text with right-to-left characters is measured through the shaper.
 */
#include "platform/fonts/TMeasuringCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/fonts/TFontCatalog.h"
#include "platform/fonts/TFontFace.h"
#include "platform/text/CodePage.h"
#include "platform/text/CodePageBytes.h"
#include "platform/text/Unicode.h"

namespace platform {

namespace {

// Largest em or cell height in pixels: far beyond any page at any resolution.
constexpr int kMaxFontPixels = 1 << 20;

// Widths are added up in 64 bits and cut only at the upper end: a sum of 3000000000 becomes
// 2147483647 instead of wrapping to a negative width.
int ClampedSum(std::int64_t sum) {
    return static_cast<int>(std::min<std::int64_t>(sum, std::numeric_limits<int>::max()));
}

// Bit of the OS/2 code-page range that says a font covers a character set.
int CodePageRangeBit(int charSet) {
    switch (charSet) {
        case kCharSetAnsi: return 0;
        case kCharSetEastEurope: return 1;
        case kCharSetRussian: return 2;
        case kCharSetGreek: return 3;
        case kCharSetTurkish: return 4;
        case kCharSetHebrew: return 5;
        case kCharSetArabic: return 6;
        case kCharSetBaltic: return 7;
        case kCharSetVietnamese: return 8;
        case kCharSetThai: return 16;
        case kCharSetShiftJis: return 17;
        case kCharSetGb2312: return 18;
        case kCharSetHangul: return 19;
        case kCharSetBig5: return 20;
        case kCharSetJohab: return 21;
        case kCharSetMac: return 29;
        case kCharSetSymbol: return 31;
        // With -1 the coverage test in Measure fails, so an unlisted character set is never
        // reported as supported.
        default: return -1;
    }
}

// Fallback candidates in order of preference; the first one the font covers wins. The Macintosh
// and symbol sets have bits too but are left out, so the fallback cannot pick them.
const int kCharSetsByBit[] = {kCharSetAnsi,   kCharSetEastEurope, kCharSetRussian, kCharSetGreek, kCharSetTurkish,
                             kCharSetHebrew, kCharSetArabic,     kCharSetBaltic,  kCharSetVietnamese, kCharSetThai,
                             kCharSetShiftJis, kCharSetGb2312,  kCharSetHangul,  kCharSetBig5,  kCharSetJohab};

// Names are compared exactly, so a difference in case merely costs a new measurement. A NaN Size
// never equals itself, so such a request is measured again each time.
bool SameRequest(const TFontRequest& a, const TFontRequest& b) {
    return a.Name == b.Name && a.Size == b.Size && a.Height == b.Height && a.Style == b.Style &&
           a.CharSet == b.CharSet;
}

// Folds a character index from the OS/2 table into one byte: 0xF021 becomes 0x21, while 0x2022 is
// too large and becomes 0xFF.
std::uint8_t SingleByte(std::uint16_t code) {
    if (code >= 0xF000) code = static_cast<std::uint16_t>(code - 0xF000);
    return static_cast<std::uint8_t>(std::min<std::uint16_t>(code, 0xFF));
}

}  // namespace

TMeasuringCanvas::TMeasuringCanvas(int pixelsPerInch)
    : FPixelsPerInch(pixelsPerInch > 0 ? pixelsPerInch : kScreenPixelsPerInch), FDefaultCodePage(AnsiCodePage()) {}

// A resolution of zero or less is ignored. The stored request survives, so the next query measures
// the same font at the new resolution.
void TMeasuringCanvas::SetPixelsPerInch(int pixelsPerInch) {
    if (pixelsPerInch <= 0 || pixelsPerInch == FPixelsPerInch) return;
    FPixelsPerInch = pixelsPerInch;
    FSelected = false;
}

// The default code page decides the character set of requests that name none and feeds the code
// page used by GetCharWidths, so the cached results must be dropped.
void TMeasuringCanvas::SetDefaultCodePage(int codePage) {
    if (codePage == FDefaultCodePage) return;
    FDefaultCodePage = codePage;
    FSelected = false;
}

void TMeasuringCanvas::SelectFont(const TFontRequest& font) {
    if (FSelected && SameRequest(font, FFont)) return;
    FFont = font;
    // Cleared before measuring so that, if Measure throws, the metrics of the previous font are
    // not served for the new request.
    FSelected = false;
    Measure();
}

// A const query may rewrite the cached fields through this call, so sharing one canvas between
// threads needs outside locking.
void TMeasuringCanvas::EnsureSelected() const {
    if (!FSelected) Measure();
}

// The sign is kept as in the request: negative for an em height, positive for a cell height.
int TMeasuringCanvas::FontHeight() const {
    EnsureSelected();
    return FHeight;
}

const TFontFaceInfo& TMeasuringCanvas::Face() const {
    EnsureSelected();
    return *FFaceInfo;
}

// Rounds to the nearest pixel, halves away from zero: 1024 units of a 2048-unit em at 13 pixels
// give 6.5, hence 7. The scale must already have been set by Measure.
int TMeasuringCanvas::Scale(double fontUnits) const {
    return static_cast<int>(std::lround(fontUnits * FPixelsPerUnit));
}

// The order matters: the face supplies the tables, the tables and the height give the scale, and
// every later metric goes through Scale.
void TMeasuringCanvas::Measure() const {
    const TFontCatalog::TResolved& resolved = TFontCatalog::Resolve(FFont.Name, FFont.Style, FFont.CharSet);
    FFace = resolved.Face;
    // Only a pointer is stored, so the catalog's result has to outlive its use here and in Face.
    FFaceInfo = &resolved.Info;
    const TFontFace::TTables& t = FFace->Tables();

    // Heights are capped so that the metrics and the widths of long texts
    // still fit the integer results.
    const double maxHeight = kMaxFontPixels;
    // Height wins when it is not 0; otherwise Size is turned into a negative em height. 10 points
    // at 96 pixels per inch are 13.33 pixels, hence -13. An infinite or NaN Size leaves 0 for the
    // default below.
    double requestedHeight = FFont.Height;
    if (requestedHeight == 0 && std::isfinite(FFont.Size))
        requestedHeight = -std::round(std::clamp(FFont.Size * FPixelsPerInch / 72.0, -maxHeight, maxHeight));
    int height = static_cast<int>(std::clamp(requestedHeight, -maxHeight, maxHeight));
    // A request that comes out as 0 falls back to 12 points, which is -16 at 96 pixels per inch.
    if (height == 0) height = -static_cast<int>(std::lround(12.0 * FPixelsPerInch / 72.0));
    FHeight = height;

    // At least 1, because a positive height is divided by it and a face may carry no Windows
    // ascent and descent.
    const double winSum = std::max(1, t.WinAscent + t.WinDescent);
    int emPixels;
    // An em height of -16 with 2048 units per em gives 1/128 pixel per unit. A cell height of 16
    // with a Windows sum of 2400 gives 16/2400, and the em then works out at 13.65, rounded to 14
    // pixels.
    if (height < 0) {
        FPixelsPerUnit = -height / static_cast<double>(t.UnitsPerEm);
        emPixels = -height;
    } else {
        FPixelsPerUnit = height / winSum;
        emPixels = Scale(t.UnitsPerEm);
    }

    TTextMetric tm;
    tm.tmAscent = Scale(t.WinAscent);
    tm.tmDescent = Scale(t.WinDescent);
    // Adds the rounded parts instead of scaling their sum, so height equals ascent plus descent
    // exactly.
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    // The part of the cell beyond the em: a height of 18 with an em of 16 leaves 2.
    tm.tmInternalLeading = std::max(0, tm.tmHeight - emPixels);
    // Extra leading: the hhea line gap less what the Windows ascent and
    // descent already add over the hhea ones.
    const double hheaSum = t.HheaAscender - t.HheaDescender;
    // With a line gap of 67, a Windows sum of 2400 and an hhea sum of 2300, the result is -33
    // units and is raised to 0. The hhea descender is normally negative, so subtracting it adds
    // its depth.
    tm.tmExternalLeading = std::max(0, Scale(t.HheaLineGap - (winSum - hheaSum)));
    // Without a usable average in the tables, the advance of "x" stands in, or that of glyph 0
    // when the font has no "x".
    double average = t.XAvgCharWidth > 0 ? t.XAvgCharWidth : FFace->Advance(FFace->GlyphOf(U'x'));
    tm.tmAveCharWidth = std::max(1, Scale(average));
    tm.tmMaxCharWidth = Scale(t.XMax - t.XMin);
    // A simulated bold reports the bold weight, since the weight class describes the lighter face
    // actually loaded. A weight class of 0 counts as regular.
    tm.tmWeight = FFaceInfo->BoldSimulated ? kWeightBold : (t.WeightClass ? t.WeightClass : kWeightRegular);
    tm.tmOverhang = 0;
    tm.tmDigitizedAspectX = FPixelsPerInch;
    tm.tmDigitizedAspectY = FPixelsPerInch;
    tm.tmItalic = (FFaceInfo->Italic || FFont.Italic()) ? 255 : 0;
    tm.tmUnderlined = (FFont.Style & fsUnderline) ? 255 : 0;
    tm.tmStruckOut = (FFont.Style & fsStrikeOut) ? 255 : 0;

    // Pitch and family, from the post table and the PANOSE classification.
    const bool fixed = t.IsFixedPitch || (t.HasOS2 && t.Panose[3] == 9);
    // The pitch bit means variable pitch, so a fixed-pitch font is the one that leaves it clear.
    std::uint8_t pitch = fixed ? 0 : kPitchVariable;
    std::uint8_t family = kFamilyDontCare;
    switch (t.Panose[0]) {
        case 3: family = kFamilyScript; break;
        case 4: case 5: family = kFamilyDecorative; break;
        // Fixed pitch is tested before the serif style, so a monospaced face with serifs is still
        // modern. With both PANOSE bytes 0, a proportional face keeps kFamilyDontCare.
        case 0: case 1: case 2:
            if (fixed) family = kFamilyModern;
            else if (t.Panose[1] >= 2 && t.Panose[1] <= 10) family = kFamilyRoman;
            else if (t.Panose[1] >= 11 && t.Panose[1] <= 13) family = kFamilySwiss;
            break;
        default: break;
    }
    pitch |= kPitchVector;
    if (FFace->IsTrueType()) pitch |= kPitchTrueType;
    tm.tmPitchAndFamily = static_cast<std::uint8_t>(pitch | family);

    // Character set: the one asked for when the font covers it.
    auto supports = [&](int charSet) {
        if (FFace->IsSymbol()) return charSet == kCharSetSymbol;
        int bit = CodePageRangeBit(charSet);
        // A face that declares no code pages is taken to cover ANSI alone. Otherwise the bit
        // decides: a range value of 5 has bits 0 and 2 set, so ANSI and Russian are covered.
        if (t.CodePageRange1 == 0) return charSet == kCharSetAnsi;
        return bit >= 0 && (t.CodePageRange1 >> bit) & 1u;
    };
    int requested = FFont.CharSet == kCharSetDefault ? CharSetOfCodePage(FDefaultCodePage) : FFont.CharSet;
    int charSet = kCharSetAnsi;
    // Tried in turn: symbol, the requested set, ANSI, then the first covered candidate. Asking for
    // Greek with a range value of 5 gives ANSI; with only bit 17 set it gives Shift-JIS. When
    // nothing matches, ANSI stays.
    if (FFace->IsSymbol()) {
        charSet = kCharSetSymbol;
    } else if (supports(requested)) {
        charSet = requested;
    } else if (!supports(kCharSetAnsi)) {
        for (int candidate : kCharSetsByBit)
            if (supports(candidate)) {
                charSet = candidate;
                break;
            }
    }
    tm.tmCharSet = static_cast<std::uint8_t>(charSet);
    FCodePage = CodePageOfCharSet(charSet, FDefaultCodePage);

    // Single-byte range: a Unicode font shows codes 30..255 with 31 as its
    // default character; a symbol font its own range.
    if (FFace->IsSymbol()) {
        // A first index of 0xF020 becomes 0x20. A last index of 0 is treated as not given, so the
        // range runs to 0xFF.
        tm.tmFirstChar = SingleByte(t.FirstCharIndex);
        tm.tmLastChar = t.LastCharIndex ? SingleByte(t.LastCharIndex) : 0xFF;
        tm.tmDefaultChar = tm.tmFirstChar;
        tm.tmBreakChar = 0x20;
    } else {
        tm.tmFirstChar = (!t.HasOS2 || t.FirstCharIndex >= 0x20) ? 0x1E : SingleByte(t.FirstCharIndex);
        tm.tmLastChar = (!t.HasOS2 || t.LastCharIndex >= 0xFF) ? 0xFF : SingleByte(t.LastCharIndex);
        // Follows the first character: 30 gives 31, while a font starting at 0x1D gets 0x1E.
        tm.tmDefaultChar = static_cast<std::uint8_t>(tm.tmFirstChar + 1);
        tm.tmBreakChar = 0x20;
    }
    FTextMetric = tm;
    // Set last, so an exception earlier in the method leaves the cache stale and the next query
    // measures again.
    FSelected = true;
}

const TTextMetric& TMeasuringCanvas::GetTextMetrics() const {
    EnsureSelected();
    return FTextMetric;
}

TOutlineTextMetric TMeasuringCanvas::GetOutlineTextMetrics() const {
    EnsureSelected();
    const TFontFace::TTables& t = FFace->Tables();
    TOutlineTextMetric otm;
    otm.otmTextMetrics = FTextMetric;
    otm.otmEMSquare = t.UnitsPerEm;
    // A nonzero typographic ascender switches ascent, descent and line gap together, so the three
    // come from the same table and are not mixed.
    otm.otmAscent = Scale(t.TypoAscender ? t.TypoAscender : t.HheaAscender);
    otm.otmDescent = Scale(t.TypoAscender ? t.TypoDescender : t.HheaDescender);
    // Negative values are raised to 0 before the cast, since an unsigned field would turn -1 into
    // 4294967295.
    otm.otmLineGap = static_cast<std::uint32_t>(std::max(0, Scale(t.TypoAscender ? t.TypoLineGap : t.HheaLineGap)));
    otm.otmsCapEmHeight = static_cast<std::uint32_t>(std::max(0, Scale(t.CapHeight)));
    otm.otmsXHeight = static_cast<std::uint32_t>(std::max(0, Scale(t.XHeight)));
    otm.otmrcFontBoxLeft = Scale(t.XMin);
    otm.otmrcFontBoxBottom = Scale(t.YMin);
    otm.otmrcFontBoxRight = Scale(t.XMax);
    otm.otmrcFontBoxTop = Scale(t.YMax);
    // Stored in tenths of a degree: -12.5 becomes -125.
    otm.otmItalicAngle = static_cast<std::int32_t>(std::lround(t.ItalicAngle * 10));
    otm.otmfsSelection = t.FsSelection;
    otm.otmfsType = t.FsType;
    otm.otmsUnderscoreSize = Scale(t.UnderlineThickness);
    otm.otmsUnderscorePosition = Scale(t.UnderlinePosition);
    otm.otmsStrikeoutSize = static_cast<std::uint32_t>(std::max(0, Scale(t.StrikeoutSize)));
    otm.otmsStrikeoutPosition = Scale(t.StrikeoutPosition);
    return otm;
}

// A character the font lacks maps to glyph 0 and so takes that glyph's width.
int TMeasuringCanvas::CharWidth(char32_t ch) const {
    return Scale(FFace->Advance(FFace->GlyphOf(ch)));
}

TMeasuringCanvas::TExtent TMeasuringCanvas::TextExtent(std::u16string_view text) const {
    EnsureSelected();
    TExtent extent;
    extent.cy = FTextMetric.tmHeight;
    std::int64_t width = 0;
    // NextUtf16Char moves i forward by the units it reads, which is why the loop has no increment.
    for (std::size_t i = 0; i < text.size();) {
        const char32_t ch = NextUtf16Char(text, i);
        // The comparison is a cheap filter that spares Latin, Greek and Cyrillic text the call.
        // The first right-to-left character discards the width summed so far, and the whole text
        // is measured again from its shaped runs.
        if (ch >= 0x590 && TBidiShaper::IsRightToLeftChar(ch)) {
            // Shaped text: its glyphs are what gets written.
            std::int64_t shaped = 0;
            for (const TScriptRun& run : ScriptLayout(text))
                for (const TScriptRun::TGlyph& glyph : run.Glyphs) shaped += glyph.Advance;
            extent.cx = ClampedSum(shaped);
            return extent;
        }
        width += CharWidth(ch);
    }
    extent.cx = ClampedSum(width);
    return extent;
}

TMeasuringCanvas::TExtent TMeasuringCanvas::TextExtent(std::string_view utf8) const {
    // The converted string is a temporary that lives until the end of this statement, long enough
    // because the extent holds no view of it.
    return TextExtent(std::u16string_view(Utf8ToUtf16(utf8)));
}

TMeasuringCanvas::TExtent TMeasuringCanvas::GlyphsExtent(std::span<const std::uint16_t> glyphs) const {
    EnsureSelected();
    TExtent extent;
    extent.cy = FTextMetric.tmHeight;
    std::int64_t width = 0;
    // Each advance is rounded before adding, in line with GetGlyphWidths: three glyphs of 6.5
    // pixels give 21, not 20. An index out of range adds 0.
    for (std::uint16_t glyph : glyphs) width += Scale(FFace->Advance(glyph));
    extent.cx = ClampedSum(width);
    return extent;
}

std::vector<int> TMeasuringCanvas::GetCharWidths(int firstCode, int lastCode) const {
    EnsureSelected();
    std::vector<int> widths;
    // The range is cut to 0..255 before anything is stored, so the first entry belongs to the cut
    // firstCode: asking for -5 to 10 returns 11 widths starting at code 0. A reversed range gives
    // an empty result.
    firstCode = std::max(firstCode, 0);
    lastCode = std::min(lastCode, 255);
    if (lastCode < firstCode) return widths;
    // Without a code page, the codes are used directly as character values.
    const TCodePageBytes* table = FCodePage ? &CodePageBytes(FCodePage) : nullptr;
    widths.reserve(static_cast<std::size_t>(lastCode - firstCode + 1));
    for (int code = firstCode; code <= lastCode; ++code) {
        char32_t ch = table ? (*table)[code] : static_cast<char32_t>(code);
        // A code that maps to no character takes the width of glyph 0, so the list has no holes.
        widths.push_back(ch ? CharWidth(ch) : Scale(FFace->Advance(0)));
    }
    return widths;
}

std::vector<int> TMeasuringCanvas::GetGlyphWidths(std::span<const std::uint16_t> glyphs) const {
    EnsureSelected();
    std::vector<int> widths;
    widths.reserve(glyphs.size());
    for (std::uint16_t glyph : glyphs) widths.push_back(Scale(FFace->Advance(glyph)));
    return widths;
}

std::vector<std::uint16_t> TMeasuringCanvas::GetBuiltInGlyphIndices(std::span<const std::uint8_t> codes) const {
    EnsureSelected();
    std::vector<std::uint16_t> glyphs;
    glyphs.reserve(codes.size());
    for (std::uint8_t code : codes) glyphs.push_back(FFace->BuiltInGlyph(code));
    return glyphs;
}

// Returns one entry per UTF-16 unit so that positions match the text. Surrogate halves are looked
// up singly and count as missing, so a pair fills two entries; GetCharGlyph takes such a character
// whole.
std::vector<std::uint16_t> TMeasuringCanvas::GetGlyphIndices(std::u16string_view text, bool markMissing) const {
    EnsureSelected();
    std::uint16_t fallback = 0;
    // The replacement is looked up once for the whole text; it stays 0 when the font names no
    // default character or has no glyph for it.
    if (!markMissing && FFace->Tables().DefaultChar) fallback = FFace->GlyphOf(FFace->Tables().DefaultChar);
    std::vector<std::uint16_t> glyphs;
    glyphs.reserve(text.size());
    for (char16_t unit : text) {
        std::uint16_t glyph = (unit >= 0xD800 && unit <= 0xDFFF) ? 0 : FFace->GlyphOf(unit);
        if (glyph == 0) glyph = markMissing ? kMissingGlyph : fallback;
        glyphs.push_back(glyph);
    }
    return glyphs;
}

// Glyphs without a name give empty strings instead of being skipped, so names and indices stay
// aligned.
std::vector<std::string> TMeasuringCanvas::GetGlyphNames(std::span<const std::uint16_t> glyphs) const {
    EnsureSelected();
    std::vector<std::string> names;
    names.reserve(glyphs.size());
    for (std::uint16_t glyph : glyphs) names.push_back(FFace->GlyphName(glyph));
    return names;
}

std::vector<std::uint16_t> TMeasuringCanvas::GetGlyphIndicesOfNames(const std::vector<std::string>& names) const {
    EnsureSelected();
    std::vector<std::uint16_t> glyphs;
    glyphs.reserve(names.size());
    // An empty name goes straight to glyph 0, which lets the output of GetGlyphNames be passed
    // back in.
    for (const std::string& name : names) glyphs.push_back(name.empty() ? 0 : FFace->GlyphOfName(name));
    return glyphs;
}

std::uint16_t TMeasuringCanvas::GetCharGlyph(char32_t ch, bool markMissing) const {
    EnsureSelected();
    const std::uint16_t glyph = (ch >= 0xD800 && ch <= 0xDFFF) ? 0 : FFace->GlyphOf(ch);
    if (glyph != 0) return glyph;
    if (markMissing) return kMissingGlyph;
    return FFace->Tables().DefaultChar ? FFace->GlyphOf(FFace->Tables().DefaultChar) : 0;
}

// The entries follow the UTF-16 units, not the bytes: "é" is two bytes but yields one index.
std::vector<std::uint16_t> TMeasuringCanvas::GetGlyphIndices(std::string_view utf8, bool markMissing) const {
    return GetGlyphIndices(std::u16string_view(Utf8ToUtf16(utf8)), markMissing);
}

const TFontUnicodeRanges& TMeasuringCanvas::GetFontUnicodeRanges() const {
    EnsureSelected();
    return FFace->UnicodeRanges();
}

std::string TMeasuringCanvas::GetFontData() const {
    EnsureSelected();
    return FFace->FileData();
}

std::optional<std::string> TMeasuringCanvas::GetFontTable(std::uint32_t tag) const {
    EnsureSelected();
    // This tag marks a collection file rather than a table, so it asks for the whole file and has
    // no answer for a single font.
    if (tag == Tag("ttcf")) {
        if (!FFace->IsCollection()) return std::nullopt;
        return FFace->FileData();
    }
    std::string data = FFace->TableData(tag);
    // An absent table and one of zero length look the same here; both give nullopt.
    if (data.empty()) return std::nullopt;
    return data;
}

bool TMeasuringCanvas::IsCollection() const {
    EnsureSelected();
    return FFace->IsCollection();
}

// For a single font the count is fixed at 1, whatever the face reports.
int TMeasuringCanvas::CollectionFontCount() const {
    EnsureSelected();
    return FFace->IsCollection() ? FFace->FaceCount() : 1;
}

int TMeasuringCanvas::CollectionIndex() const {
    EnsureSelected();
    return FFace->Index();
}

// The shaper receives the unrounded scale, not widths already rounded by Scale. TextExtent relies
// on the advances returned here for right-to-left text.
std::vector<TScriptRun> TMeasuringCanvas::ScriptLayout(std::u16string_view text,
                                                       TBidiShaper::TBaseDirection baseDirection) const {
    EnsureSelected();
    return TBidiShaper::Layout(*FFace, text, FPixelsPerUnit, baseDirection);
}

}  // namespace platform
