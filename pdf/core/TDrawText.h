#pragma once

#include "pdf/core/TDrawCommand.h"
#include <string>
#include <vector>
#include "pdf/core/TFont.h"

namespace pdf {

// A text: a single line, or the lines the engine broke it into (WrappedText).
class TDrawText : public TDrawCommand {
    PDF_DRAW_COMMAND_CLASS()
public:
    std::string Text;
    TFont Font;
    TColor Color = kWhite;  // background of the box
    bool Transparent = false;
    bool AutoSize = false;
    bool IsMemo = false;
    std::int32_t Leading = 0;  // microns
    TAlignment Alignment = taLeftJustify;
    TTextAlignment TextAlignment = taLeftJustified;
    TAlignVerticalType VerticalAlignment = avTop;
    std::int32_t Angle = 0;  // degrees counter-clockwise
    std::vector<std::string> WrappedText;
    std::vector<std::string> TabStopPositions;  // decimal microns from the box's left edge
    bool ForceJustifyLastLine = false;
    bool FormField = false;
    TPDFFormFieldType FormFieldType = fftNone;
    std::string FormFieldTitle;
    std::string Hyperlink;

    virtual std::string GetText() const { return Text; }
    bool IsMultiLine() const { return !WrappedText.empty(); }
};

}  // namespace pdf
