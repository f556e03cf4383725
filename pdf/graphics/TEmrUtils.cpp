/*
 * Turns raw record fields into the point lists, pens, brushes, fonts and text that the metafile
 * replay draws with. List helpers check the whole range once, then read entry by entry; object
 * helpers keep the record's own values next to the simplified style used for drawing. Stock
 * lookups build a fresh object and hand it over only when the index is known, so an unknown index
 * leaves the caller's object as it was. The class keeps no state between calls.
 */
#include "pdf/graphics/TEmrUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "pdf/graphics/IMetaGraphics.h"
#include "pdf/graphics/MetaConstants.h"
#include "pdf/graphics/TEmrRecord.h"
#include "platform/Screen.h"
#include "platform/text/MultiByte.h"
#include "platform/text/CodePageBytes.h"
#include "platform/text/Unicode.h"

namespace pdf {

std::vector<TMetaPoint> TEmrUtils::CopyPoints(const TEmrRecord& record, std::size_t at, std::uint32_t count,
                                              bool small) {
    // Held in 64 bits so that the product with count cannot wrap: 0x20000000 points of 8 bytes
    // would come to 0 in 32 bits and pass the check.
    const std::uint64_t each = small ? 4 : 8;
    // Must come before the reserve, so a wild count in the file raises an error instead of asking
    // for gigabytes of memory.
    record.Require(at, each * count, std::to_string(count) + " points");
    std::vector<TMetaPoint> points;
    points.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i)
        points.push_back(small ? record.PointS(at + i * each) : record.PointL(at + i * each));
    return points;
}

std::vector<std::int32_t> TEmrUtils::CopyCounts(const TEmrRecord& record, std::size_t at, std::uint32_t count) {
    record.Require(at, std::uint64_t(4) * count, std::to_string(count) + " figure counts");
    std::vector<std::int32_t> counts;
    counts.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) counts.push_back(record.I32(at + i * 4));
    return counts;
}

std::vector<std::int32_t> TEmrUtils::CopySpacing(const TEmrRecord& record, std::size_t at, std::uint32_t count,
                                                 bool pdy) {
    // With pdy the step is 8 but only 4 bytes are read, so offsets 0, 8, 16 give the x advances
    // and the y ones are passed over.
    const std::uint64_t each = pdy ? 8 : 4;
    record.Require(at, each * count, "spacing list of " + std::to_string(count) + " characters");
    std::vector<std::int32_t> spacing;
    spacing.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) spacing.push_back(record.I32(at + i * each));
    return spacing;
}

TColor TEmrUtils::ColorOf(std::uint32_t colorRef) {
    // Tested before the mask, which would otherwise turn the invalid value into plain white,
    // 0xFFFFFF.
    if (colorRef == 0xFFFFFFFF) return -1;
    return static_cast<TColor>(colorRef & 0x00FFFFFF);
}

namespace {

// Only the style bits under the mask count here, so cap, join and type flags do not disturb the
// match. An unknown style draws as solid.
TPenStyle DashOf(std::uint32_t style, bool hasEntries) {
    switch (style & TMetaPen::kPsStyleMask) {
        case kPsSolid: return psSolid;
        case kPsDash: return psDash;
        case kPsDot: return psDot;
        case kPsDashDot: return psDashDot;
        case kPsDashDotDot: return psDashDotDot;
        case kPsNull: return psClear;
        case kPsInsideFrame: return psInsideFrame;
        // A user style is only approximated by the dash style; the exact entries stay in the pen's
        // StyleEntries. Without entries there is no pattern to follow, so it is solid.
        case TMetaPen::kPsUserStyle: return hasEntries ? psDash : psSolid;
        case TMetaPen::kPsAlternate: return psDot;
        default: return psSolid;
    }
}

TBrushStyle HatchOf(std::uint32_t hatch) {
    switch (hatch) {
        case kHsHorizontal: return bsHorizontal;
        case kHsVertical: return bsVertical;
        case kHsFDiagonal: return bsFDiagonal;
        case kHsBDiagonal: return bsBDiagonal;
        case kHsCross: return bsCross;
        case kHsDiagCross: return bsDiagCross;
        default: return bsSolid;
    }
}

// Pen widths beyond any page are clamped so later arithmetic stays finite.
constexpr std::int32_t kMaxPenWidth = 1 << 24;

}  // namespace

TMetaPen TEmrUtils::PenFromLogPen(std::uint32_t style, std::int32_t width, std::uint32_t colorRef) {
    TMetaPen pen;
    pen.PenStyle = style;
    pen.Style = DashOf(style, false);
    // The lower bound is applied before abs, because the absolute value of the smallest 32-bit
    // integer does not fit. A width of -5 gives 5, and -2147483648 gives 16777216.
    pen.Width = std::min(std::abs(std::max(width, -kMaxPenWidth)), kMaxPenWidth);
    pen.Color = ColorOf(colorRef);
    return pen;
}

TMetaPen TEmrUtils::PenFromExtLogPen(std::uint32_t style, std::uint32_t width, std::uint32_t brushStyle,
                                     std::uint32_t colorRef, std::uint32_t hatch,
                                     std::vector<std::uint32_t> styleEntries) {
    TMetaPen pen;
    pen.PenStyle = style;
    pen.Style = DashOf(style, !styleEntries.empty());
    // A pen painting with the hollow brush draws nothing.
    if (brushStyle == kBsNull) pen.Style = psClear;
    // Compared while still unsigned; casting first would make widths above 2147483647 negative and
    // let them slip under the limit.
    pen.Width = static_cast<int>(std::min<std::uint32_t>(width, kMaxPenWidth));
    pen.Color = ColorOf(colorRef);
    pen.BrushStyle = brushStyle;
    pen.Hatch = hatch;
    pen.StyleEntries = std::move(styleEntries);
    return pen;
}

TMetaBrush TEmrUtils::BrushFromLogBrush(std::uint32_t style, std::uint32_t colorRef, std::uint32_t hatch) {
    TMetaBrush brush;
    brush.LogStyle = style;
    brush.Hatch = hatch;
    brush.Color = ColorOf(colorRef);
    // Pattern and other styles fall to the default and fill solid with the record's colour;
    // LogStyle still tells them apart.
    switch (style) {
        case kBsNull: brush.Style = bsClear; break;
        case kBsHatched: brush.Style = HatchOf(hatch); break;
        default: brush.Style = bsSolid; break;
    }
    return brush;
}

// The sign of the height is dropped, so -13 and 13 give the same size: 13 * 72 / 96 = 9.75,
// rounded to 10. A height of 0 asks for the default and takes the size of a default-constructed
// TFont.
int TEmrUtils::FontSizeOfHeight(std::int32_t height) {
    if (height == 0) return TFont().Size;
    const double pixels = std::fabs(static_cast<double>(height));
    const long size = std::lround(pixels * 72.0 / platform::kScreenPixelsPerInch);
    return static_cast<int>(std::clamp<long>(size, 1, 1 << 20));
}

TMetaFont TEmrUtils::FontFromLogFont(const TEmrRecord& record, std::size_t at) {
    // One check covers 28 bytes of fixed fields plus 32 name units of 2 bytes, so a cut-off font
    // is refused before anything is read from it.
    record.Require(at, 92, "logical font");
    TMetaFont font;
    font.Height = record.I32(at);
    font.Width = record.I32(at + 4);
    font.Escapement = record.I32(at + 8);
    font.Orientation = record.I32(at + 12);
    font.Weight = record.I32(at + 16);
    font.Style = {};
    // The style knows only bold or not, so weights from 600 up count as bold; Weight keeps the
    // exact number.
    if (font.Weight >= 600) font.Style.Include(fsBold);
    if (record.U8(at + 20)) font.Style.Include(fsItalic);
    if (record.U8(at + 21)) font.Style.Include(fsUnderline);
    if (record.U8(at + 22)) font.Style.Include(fsStrikeOut);
    font.CharSet = record.U8(at + 23);
    font.OutPrecision = record.U8(at + 24);
    font.ClipPrecision = record.U8(at + 25);
    font.Quality = record.U8(at + 26);
    font.PitchAndFamily = record.U8(at + 27);
    std::u16string face;
    // The name ends at the first zero unit, but it may also fill all 32 units without one, so the
    // loop bound is what stops it then.
    for (std::size_t i = 0; i < 32; ++i) {
        const char16_t unit = static_cast<char16_t>(record.U16(at + 28 + i * 2));
        if (unit == 0) break;
        face += unit;
    }
    font.Name = platform::Utf16ToUtf8(face);
    font.Size = FontSizeOfHeight(font.Height);
    return font;
}

bool TEmrUtils::StockPen(std::uint32_t index, TMetaPen& pen) {
    TMetaPen stock;
    stock.Width = 0;
    switch (index) {
        case kWhitePen: stock.Color = kWhite; break;
        case kBlackPen:
        case kDCPen: stock.Color = kBlack; break;
        case kNullPen:
            stock.Color = kBlack;
            stock.Style = psClear;
            stock.PenStyle = kPsNull;
            break;
        default: return false;
    }
    // The drawing mode is not part of the stock object, so it is carried over from the caller's
    // pen before that pen is replaced.
    stock.Mode = pen.Mode;
    pen = stock;
    return true;
}

bool TEmrUtils::StockBrush(std::uint32_t index, TMetaBrush& brush) {
    TMetaBrush stock;
    switch (index) {
        case kWhiteBrush:
        case kDCBrush: stock.Color = kWhite; break;
        // The grey brushes have three equal channels, so the byte order of a colour value does not
        // matter here.
        case kLtGrayBrush: stock.Color = 0xC0C0C0; break;
        case kGrayBrush: stock.Color = 0x808080; break;
        case kDkGrayBrush: stock.Color = 0x404040; break;
        case kBlackBrush: stock.Color = kBlack; break;
        case kNullBrush:
            stock.Color = kWhite;
            stock.Style = bsClear;
            stock.LogStyle = kBsNull;
            break;
        default: return false;
    }
    brush = stock;
    return true;
}

bool TEmrUtils::StockFont(std::uint32_t index, TMetaFont& font) {
    TMetaFont stock;
    switch (index) {
        case kOemFixedFont:
        case kAnsiFixedFont:
        case kSystemFixedFont:
            stock.Name = "Courier New";
            stock.Height = -13;
            stock.PitchAndFamily = 0x31;  // fixed pitch, modern
            break;
        case kAnsiVarFont:
        case kDefaultGuiFont:
            stock.Name = "Arial";
            stock.Height = -11;
            break;
        case kSystemFont:
        case kDeviceDefaultFont:
            stock.Name = "Arial";
            stock.Height = 16;
            stock.Weight = 700;
            stock.Style.Include(fsBold);
            break;
        default: return false;
    }
    // Derived from the height just as for a font record, so -11 gives size 8 and 16 gives 12. The
    // text colour is then taken from the caller's font, since a stock font does not bring one.
    stock.Size = FontSizeOfHeight(stock.Height);
    stock.Color = font.Color;
    font = stock;
    return true;
}

// Saves the receiver's mode around the assignment, because copying the whole pen would overwrite
// it with the one stored in the object.
void TEmrUtils::AssignPen(IMetaGraphics& graphics, const TMetaPen& pen) {
    TMetaPen& target = graphics.GetPen();
    const TMetaPenMode mode = target.Mode;
    target = pen;
    target.Mode = mode;
}

void TEmrUtils::AssignBrush(IMetaGraphics& graphics, const TMetaBrush& brush) { graphics.GetBrush() = brush; }

std::u16string TEmrUtils::AnsiToUtf16(std::string_view bytes, int codePage, std::vector<std::int32_t>* spacing) {
    const platform::TCodePageBytes& table = platform::CodePageBytes(codePage);
    // Advances are merged only when there is exactly one per byte. With another length the list is
    // left untouched, and the caller must not expect one entry per unit.
    const bool spaced = spacing && spacing->size() == bytes.size();
    std::u16string text;
    std::vector<std::int32_t> merged;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        char32_t c = table[b];
        std::int32_t advance = spaced ? (*spacing)[i] : 0;
        // A zero in the table for a nonzero byte marks a lead byte. Byte 0 itself is a real
        // character and must not swallow the byte after it.
        if (c == 0 && b != 0) {
            // A lead byte: the character is the pair.
            if (i + 1 < bytes.size()) {
                const std::string utf8 = platform::MultiByteToUtf8(bytes.substr(i, 2), codePage);
                std::size_t k = 0;
                // Only the first character of the decoded pair is used; a pair that decodes to
                // nothing becomes the replacement character, so the text keeps its place.
                c = utf8.empty() ? platform::kReplacementChar : platform::NextUtf8Char(utf8, k);
                // The pair moves the pen by both advances: 5 for the lead byte and 7 for the trail
                // byte give one entry of 12.
                if (spaced) advance += (*spacing)[i + 1];
                ++i;
            } else {
                // A lead byte at the very end has no partner, so it is replaced alone and keeps
                // its own advance.
                c = platform::kReplacementChar;
            }
        }
        const std::size_t before = text.size();
        platform::AppendUtf16(text, c);
        if (spaced) {
            merged.push_back(advance);
            // A character outside the basic plane takes two units. The first carries the advance
            // and the second gets 0, so list and text stay equal in length and the total width is
            // unchanged.
            if (text.size() - before == 2) merged.push_back(0);
        }
    }
    if (spaced) *spacing = std::move(merged);
    return text;
}

}  // namespace pdf
