#pragma once

#include <string>

#include "platform/fonts/FontConstants.h"

namespace platform {

// Styles of a font, combined as bit flags.
enum TFontStyle : unsigned {
    fsBold = 1,
    fsItalic = 2,
    fsUnderline = 4,
    fsStrikeOut = 8,
};
using TFontStyles = unsigned;

// The font a caller asks for: what a report font or a metafile's logical font
// says. The face that stands for it is looked up when it is selected.
struct TFontRequest {
    std::string Name = "Arial";  // family name, UTF-8
    double Size = 10;            // points; used when Height is 0
    // Pixels at the canvas's resolution, as a logical font's height: negative
    // is the em height (character height), positive the cell height (ascent +
    // descent). When not 0 it wins over Size.
    int Height = 0;
    TFontStyles Style = 0;
    int CharSet = kCharSetDefault;

    bool Bold() const { return (Style & fsBold) != 0; }
    bool Italic() const { return (Style & fsItalic) != 0; }
};

}  // namespace platform
