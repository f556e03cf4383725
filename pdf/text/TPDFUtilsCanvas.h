#pragma once

#include <string>

#include "pdf/core/DrawTypes.h"

// The colour and pen helpers of TPDFUtils that the content canvas writes.
namespace pdf::TPDFUtils {

// A system colour (negative TColor) becomes its RGB value; others keep their low three bytes.
TColor ColorToRGB(TColor color);
// "r g b": each component / 255, rounded to 3 decimals, pattern "0.0####".
std::string ConvertRGB(TColor color);
// The whole dash line of a pen style, for example "[ 10 4 ] 0 d"; "[] 0 d" for solid and the rest.
std::string PenStyle(TPenStyle style);

}  // namespace pdf::TPDFUtils
