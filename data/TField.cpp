/*
 * Converts a column's text on each call; null is an error as an integer but the earliest date as a
 * date.
 */
#include "data/TField.h"

#include <charconv>

#include "data/EDatabaseError.h"

namespace data {

std::int64_t TField::AsInteger() const {
    std::int64_t value = 0;
    const char* begin = FBytes.data();
    const char* end = begin + FBytes.size();
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // from_chars stops at the first foreign character, so "12a" is caught only by comparing ptr
    // with end.
    if (IsNull() || ec != std::errc() || ptr != end)
        throw EDatabaseError("\"" + FBytes + "\" is not a valid integer");
    return value;
}

TDateTime TField::AsDateTime() const {
    if (IsNull()) return TDateTime::Earliest();
    return TDateTime::ParseISO(FBytes);
}

}  // namespace data
