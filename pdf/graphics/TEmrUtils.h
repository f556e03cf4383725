#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/core/DrawTypes.h"
#include "pdf/graphics/MetaTypes.h"
#include "pdf/graphics/TMetaBrush.h"
#include "pdf/graphics/TMetaFont.h"
#include "pdf/graphics/TMetaPen.h"

namespace pdf {

class IMetaGraphics;
class TEmrRecord;

// Helpers of the metafile reader: lists and objects out of record fields.
// Every list is checked against the record (TEmrRecord raises
// EMetaFileError when it reaches outside).
class TEmrUtils {
public:
    // count points at `at`: POINTL pairs, or POINTS pairs (16-bit, widened).
    static std::vector<TMetaPoint> CopyPoints(const TEmrRecord& record, std::size_t at, std::uint32_t count,
                                              bool small);
    // count 32-bit counts at `at` (the figures of a poly-polygon).
    static std::vector<std::int32_t> CopyCounts(const TEmrRecord& record, std::size_t at, std::uint32_t count);
    // The advances of count characters at `at`; with pdy the list holds an
    // x and a y advance per character and the x ones are kept.
    static std::vector<std::int32_t> CopySpacing(const TEmrRecord& record, std::size_t at, std::uint32_t count,
                                                 bool pdy);

    // A COLORREF: its red, green and blue; CLR_INVALID (0xFFFFFFFF) is -1.
    static TColor ColorOf(std::uint32_t colorRef);

    // Pens, brushes and fonts of the object records.
    static TMetaPen PenFromLogPen(std::uint32_t style, std::int32_t width, std::uint32_t colorRef);
    static TMetaPen PenFromExtLogPen(std::uint32_t style, std::uint32_t width, std::uint32_t brushStyle,
                                     std::uint32_t colorRef, std::uint32_t hatch,
                                     std::vector<std::uint32_t> styleEntries);
    static TMetaBrush BrushFromLogBrush(std::uint32_t style, std::uint32_t colorRef, std::uint32_t hatch);
    // The LOGFONTW at `at` (92 bytes).
    static TMetaFont FontFromLogFont(const TEmrRecord& record, std::size_t at);
    // The point size a logical font height stands for at one unit per screen pixel.
    static int FontSizeOfHeight(std::int32_t height);

    // Stock objects (the index without its top bit); false for an index that
    // names no object of that kind.
    static bool StockPen(std::uint32_t index, TMetaPen& pen);
    static bool StockBrush(std::uint32_t index, TMetaBrush& brush);
    static bool StockFont(std::uint32_t index, TMetaFont& font);

    // The receiver's pen or brush takes the object's values; the pen keeps
    // its mode (EMR_SETROP2 belongs to the device context, not to the pen).
    static void AssignPen(IMetaGraphics& graphics, const TMetaPen& pen);
    static void AssignBrush(IMetaGraphics& graphics, const TMetaBrush& brush);

    // Code-page text of an ANSI text record as UTF-16. A double-byte
    // character becomes one unit (or a surrogate pair) and, when spacing is
    // given (one advance per byte), the advances of its bytes are summed so
    // the list keeps one entry per unit.
    static std::u16string AnsiToUtf16(std::string_view bytes, int codePage, std::vector<std::int32_t>* spacing);
};

}  // namespace pdf
