#pragma once

#include <compare>
#include <string>
#include <string_view>

namespace data {

// A date and time as the database keeps it: no time zone, millisecond precision.
class TDateTime {
public:
    int Year = 1, Month = 1, Day = 1, Hour = 0, Minute = 0, Second = 0, Millisecond = 0;

    // The earliest representable date; a null column compares as this.
    static TDateTime Earliest() { return TDateTime(); }
    // "yyyy-mm-dd hh:nn[:ss[.zzz]]" (also with "T"), as SQLite and ODBC return dates.
    static TDateTime ParseISO(std::string_view text);
    // "dd/mm/yyyy hh:nn:ss", the program's fixed version stamps.
    static TDateTime ParseDayFirst(std::string_view text);

    // "yyyy-mm-dd hh:nn:ss.zzz"
    std::string ISO() const;

    auto operator<=>(const TDateTime&) const = default;
    bool operator==(const TDateTime&) const = default;
};

}  // namespace data
