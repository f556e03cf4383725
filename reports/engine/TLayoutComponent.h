#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "pdf/core/TBorder.h"
#include "pdf/core/TDrawImage.h"
#include "pdf/core/TDrawLine.h"
#include "pdf/core/TDrawShape.h"
#include "pdf/core/TDrawText.h"
#include "reports/engine/TDataType.h"
#include "reports/engine/TRichText.h"

namespace reports {

// One component of a band as the layout describes it. Positions are microns
// from the band's top-left corner. The properties a component hands to its
// draw command (font, colour, alignment, border, pen, picture ...) are kept
// in a draw command of the matching class, read with the page-file names.
class TLayoutComponent {
public:
    enum class TKind : std::uint8_t { Label, Field, Memo, SystemVariable, Calc, Line, Shape, Image, CheckBox, BarCode, RichText };
    enum class TVariable : std::uint8_t { PageNumber, PageCount, PageNofM, PrintDate, PrintTime, PrintDateTime };
    enum class TFunction : std::uint8_t { Sum, Count, Average, Minimum, Maximum };
    enum class TSymbology : std::uint8_t { Code128, EAN13, Code39, Interleaved2of5, QRCode, DataMatrix };

    TKind Kind = TKind::Label;
    std::string Name;
    std::string Path;  // its JSON path, for messages at run time
    std::int32_t Left = 0, Top = 0, Width = 0, Height = 0;

    std::string Text;      // label, static memo, static bar code
    std::string DataView;  // the field's data view; empty: the detail band's
    std::string Field;     // empty: no field
    std::optional<TDataType> DataType;
    std::string DisplayFormat;
    bool CanGrow = false;

    TVariable Variable = TVariable::PageNumber;
    TFunction Function = TFunction::Sum;
    std::string Scope = "report";  // report, page or a group's name

    TSymbology Symbology = TSymbology::Code128;
    bool ShowText = true;
    pdf::TColor BarColor = pdf::kBlack;
    pdf::TColor BackgroundColor = pdf::kWhite;

    TRichText RichText;     // static rich text
    bool HasRichText = false;

    // The draw-command properties of the component's class.
    pdf::TDrawText TextProperties;
    pdf::TDrawLine LineProperties;
    pdf::TDrawShape ShapeProperties;
    pdf::TDrawImage ImageProperties;
    pdf::TBorder Border;  // of bar codes and rich text

    bool IsText() const {
        return Kind == TKind::Label || Kind == TKind::Field || Kind == TKind::Memo || Kind == TKind::SystemVariable ||
               Kind == TKind::Calc || Kind == TKind::CheckBox;
    }
    bool Grows() const { return CanGrow && (Kind == TKind::Memo || Kind == TKind::RichText); }
};

}  // namespace reports
