#pragma once

#include <cstdint>
#include <string>

#include "pdf/core/DrawTypes.h"

namespace pdf {

// A report font: what the text renderers and the font Part read of it.
class TFont {
public:
    std::string Name = "Arial";
    int Size = 10;  // points
    TFontStyles Style;
    TColor Color = kBlack;
    std::uint8_t CharSet = 1;  // DEFAULT_CHARSET

    friend bool operator==(const TFont&, const TFont&) = default;
};

}  // namespace pdf
