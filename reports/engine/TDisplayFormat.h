#pragma once

#include <string>
#include <string_view>

#include "data/TDateTime.h"

namespace reports {

class TValue;

// Display formats of printed values, Brazilian by default: "R$ 1.234,56" for
// currency, "1.234,56" for floats, "dd/mm/aaaa" for dates, "Sim"/"Não" for
// Booleans. Number patterns are written with "," for thousands and "." for
// the decimal point ("R$ #,##0.00") and printed with "." and ","; an optional
// second section after ";" is the pattern of negative numbers. Date patterns
// take d, dd, ddd, dddd, m, mm, mmm, mmmm, aa or yy, aaaa or yyyy, h, hh, n,
// nn (mm right after an hour is minutes too), s, ss; text in quotes is printed
// as it is. A Boolean pattern is "true text;false text".
class TDisplayFormat {
public:
    static std::string Format(const TValue& value, std::string_view pattern);

    static std::string FormatNumber(double value, std::string_view pattern);
    // `scaled` ten-thousandths, formatted without a detour through a double.
    static std::string FormatScaled(std::int64_t scaled, std::string_view pattern);
    static std::string FormatDateTime(const data::TDateTime& value, std::string_view pattern);

    static constexpr const char* kCurrency = "R$ #,##0.00";
    static constexpr const char* kFloat = "#,##0.00";
    static constexpr const char* kInteger = "0";
    static constexpr const char* kDate = "dd/mm/aaaa";
    static constexpr const char* kDateTime = "dd/mm/aaaa hh:nn";
    static constexpr const char* kTime = "hh:nn";
    static constexpr const char* kBoolean = "Sim;N\xC3\xA3o";
};

}  // namespace reports
