/*
 * Renders report values as text from display patterns, with Brazilian separators and Portuguese
 * month and day names. Format picks the path by the value's kind. Numbers are split into pattern
 * sections, the chosen section is parsed, the digits are rounded to its decimals, and Assemble
 * joins them with signs, separators and literal text. Floats are rounded on their decimal text and
 * scaled integers in whole-number arithmetic, but both meet in Assemble. Dates are walked letter
 * run by letter run instead.
 */
#include "reports/engine/TDisplayFormat.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "reports/engine/TValue.h"

namespace reports {

namespace {

// One section of a number pattern: literal text around one run of digit
// placeholders.
struct TNumberPattern {
    std::string Prefix, Suffix;
    // The parser resets this to 0 and counts up, so the 1 holds only for a pattern that was not
    // parsed.
    int MinInteger = 1;   // '0's before the point
    int MinDecimals = 0;  // '0's after it
    int MaxDecimals = 0;  // '0's and '#'s after it
    bool Thousands = false;
};

// Drops the quote marks and keeps what they enclose; either kind of quote may enclose the other.
// An unclosed quote runs to the end of the text.
std::string Unquote(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '"' || s[i] == '\'') {
            const char q = s[i];
            std::size_t end = s.find(q, i + 1);
            if (end == std::string_view::npos) end = s.size();
            out.append(s.substr(i + 1, end - i - 1));
            i = end;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Finds the run of placeholders in a first pass and counts them in a second. "#,##0.00" gives one
// integer digit at least, exactly two decimals and grouping. A # before the point adds no minimum;
// one after it allows a decimal without forcing it.
TNumberPattern ParseNumberPattern(std::string_view section) {
    TNumberPattern p;
    // The placeholders run from the first 0, # , or . to the last one, outside quotes.
    std::size_t first = std::string_view::npos, last = 0;
    char quote = 0;
    // Only 0 and # move the ends of the run. A comma or point takes effect when it lies between
    // them; outside, it belongs to the prefix or suffix.
    for (std::size_t i = 0; i < section.size(); ++i) {
        const char c = section[i];
        if (quote) {
            if (c == quote) quote = 0;
            continue;
        }
        if (c == '"' || c == '\'') quote = c;
        else if (c == '0' || c == '#') {
            if (first == std::string_view::npos) first = i;
            last = i;
        }
    }
    if (first == std::string_view::npos) {
        p.Prefix = Unquote(section);
        p.MinInteger = 0;
        return p;
    }
    p.Prefix = Unquote(section.substr(0, first));
    p.Suffix = Unquote(section.substr(last + 1));
    p.MinInteger = 0;
    bool afterPoint = false;
    for (std::size_t i = first; i <= last; ++i) {
        const char c = section[i];
        if (c == '.') afterPoint = true;
        else if (c == ',' && !afterPoint) p.Thousands = true;
        else if (c == '0') {
            if (afterPoint) {
                ++p.MinDecimals;
                ++p.MaxDecimals;
            } else {
                ++p.MinInteger;
            }
        } else if (c == '#' && afterPoint) {
            ++p.MaxDecimals;
        }
    }
    // A point after the last placeholder ("0.") still counts.
    return p;
}

// Digits of |value| rounded to `decimals`, as integer and fraction texts. The
// rounding is of the number as written (the shortest text that reads back as
// the same double), half away from zero: 0.1245 gives 0.125 at three places.
void SplitDigits(double magnitude, int decimals, std::string& integer, std::string& fraction) {
    // Fixed notation of a double can take over 300 characters, for very large and very small
    // values alike.
    char buffer[512];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed);
    std::string text(buffer, r.ec == std::errc() ? r.ptr : buffer);
    const std::size_t point = text.find('.');
    std::string whole = text.substr(0, point);
    std::string part = point == std::string::npos ? std::string() : text.substr(point + 1);
    // Must be decided before the resize below cuts the digit off. The first dropped digit is
    // enough: 5 or more means at least half.
    const bool up = static_cast<int>(part.size()) > decimals && part[static_cast<std::size_t>(decimals)] >= '5';
    part.resize(static_cast<std::size_t>(decimals), '0');
    if (up) {
        // The carry runs over integer and fraction as one string. For 9.996 at two places, "9" and
        // "99" join to "999", turn to "000" and get a leading 1; "1000" splits into "10" and "00".
        // The split counts from the right because the integer part may have grown.
        std::string digits = whole + part;
        int i = static_cast<int>(digits.size()) - 1;
        for (; i >= 0 && digits[static_cast<std::size_t>(i)] == '9'; --i) digits[static_cast<std::size_t>(i)] = '0';
        if (i >= 0) ++digits[static_cast<std::size_t>(i)];
        else digits.insert(0, "1");
        whole = digits.substr(0, digits.size() - part.size());
        part = digits.substr(digits.size() - part.size());
    }
    integer = whole.empty() ? "0" : whole;
    fraction = part;
}

std::string Assemble(bool negative, const std::string& integerDigits, std::string fraction, const TNumberPattern& p,
                     bool negativeSection) {
    // Drops the optional decimals: with at least 2 and at most 4, "1230" becomes "123" and "1200"
    // becomes "12".
    while (static_cast<int>(fraction.size()) > p.MinDecimals && !fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    std::string integer = integerDigits;
    while (integer.size() > 1 && integer.front() == '0') integer.erase(0, 1);
    // Without a 0 before the point, a zero integer part is not printed: 0.5 under "#.00" reads
    // ",50".
    if (integer == "0" && p.MinInteger == 0) integer.clear();
    while (static_cast<int>(integer.size()) < p.MinInteger) integer.insert(0, "0");
    // The first group takes the digits left over: 1234567 has lead 1 and gives 1.234.567. The test
    // i >= lead is needed because the subtraction is unsigned: with eight digits lead is 2, and at
    // i = 1 the wrapped difference is a multiple of 3. Padding zeros are grouped too.
    if (p.Thousands && integer.size() > 3) {
        std::string grouped;
        const std::size_t lead = integer.size() % 3;
        for (std::size_t i = 0; i < integer.size(); ++i) {
            if (i && (i - lead) % 3 == 0 && i >= lead) grouped += '.';
            grouped += integer[i];
        }
        integer = grouped;
    }
    std::string number = integer + (fraction.empty() ? std::string() : "," + fraction);
    // A negative number that rounds to zero loses its sign: -0.001 at two places reads "0,00". A
    // section made for negatives carries its own marks, so "0.00;(0.00)" shows -5 as "(5,00)".
    // Otherwise the minus goes before the prefix.
    bool allZero = true;
    for (char c : integerDigits + fraction) allZero = allZero && (c == '0');
    const std::string sign = negative && !allZero && !negativeSection ? "-" : "";
    return sign + p.Prefix + number + p.Suffix;
}

// Splits at semicolons outside quotes. There is at least one section, even for an empty pattern,
// so callers may take the first unchecked. The sections are views into the pattern and are valid
// only as long as its text.
std::vector<std::string_view> Sections(std::string_view pattern) {
    std::vector<std::string_view> out;
    char quote = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ';') {
            out.push_back(pattern.substr(start, i - start));
            start = i + 1;
        }
    }
    out.push_back(pattern.substr(start));
    return out;
}

const char* const kMonths[] = {"janeiro", "fevereiro", "mar\xC3\xA7o", "abril",   "maio",     "junho",
                               "julho",   "agosto",    "setembro",    "outubro", "novembro", "dezembro"};
const char* const kMonthsShort[] = {"jan", "fev", "mar", "abr", "mai", "jun", "jul", "ago", "set", "out", "nov", "dez"};
// The literals are split after the escapes because a hex escape takes in each hex digit that
// follows; the "a" and "b" would otherwise become part of it.
const char* const kWeekdays[] = {"domingo",      "segunda-feira", "ter\xC3\xA7" "a-feira", "quarta-feira",
                                 "quinta-feira", "sexta-feira",   "s\xC3\xA1" "bado"};
const char* const kWeekdaysShort[] = {"dom", "seg", "ter", "qua", "qui", "sex", "s\xC3\xA1" "b"};

// January and February count as part of the year before, so that a leap day falls at the end of
// the counted year. The month indexes the table and must be 1 to 12.
int Weekday(int y, int m, int d) {
    // Sakamoto's method: 0 is Sunday.
    static const int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (m < 3) y -= 1;
    return (y + y / 4 - y / 100 + y / 400 + t[m - 1] + d) % 7;
}

std::string TwoDigits(int v) {
    char b[16];
    std::snprintf(b, sizeof b, "%02d", v);
    return b;
}

}  // namespace

std::string TDisplayFormat::FormatNumber(double value, std::string_view pattern) {
    if (pattern.empty()) pattern = kFloat;
    const auto sections = Sections(pattern);
    const bool negative = value < 0;
    // A missing or empty second section falls back to the first, and Assemble then adds the minus.
    const bool useNegative = negative && sections.size() > 1 && !sections[1].empty();
    const TNumberPattern p = ParseNumberPattern(useNegative ? sections[1] : sections[0]);
    std::string integer, fraction;
    SplitDigits(std::fabs(value), p.MaxDecimals, integer, fraction);
    return Assemble(negative, integer, fraction, p, useNegative);
}

// Takes an amount counted in ten-thousandths and never passes through a double, so no digit is
// lost. The magnitude is taken as -(scaled + 1) + 1 in unsigned arithmetic, because negating the
// lowest 64-bit value directly would overflow.
std::string TDisplayFormat::FormatScaled(std::int64_t scaled, std::string_view pattern) {
    if (pattern.empty()) pattern = kCurrency;
    const auto sections = Sections(pattern);
    const bool negative = scaled < 0;
    const bool useNegative = negative && sections.size() > 1 && !sections[1].empty();
    const TNumberPattern p = ParseNumberPattern(useNegative ? sections[1] : sections[0]);
    // Round half away from zero to the pattern's decimals, in whole numbers.
    std::uint64_t magnitude = negative ? static_cast<std::uint64_t>(-(scaled + 1)) + 1 : static_cast<std::uint64_t>(scaled);
    const int decimals = p.MaxDecimals;
    std::string fraction;
    std::uint64_t whole = magnitude / TValue::kCurrencyScale;
    std::uint64_t part = magnitude % TValue::kCurrencyScale;  // four digits
    // The divisor is 10 to the number of dropped digits, and adding half of it rounds. At two
    // decimals 12.3456 has part 3456, and (3456 + 50) / 100 = 35.
    if (decimals < 4) {
        std::uint64_t divisor = 1;
        for (int i = decimals; i < 4; ++i) divisor *= 10;
        std::uint64_t rounded = (part + divisor / 2) / divisor;
        std::uint64_t limit = 1;
        for (int i = 0; i < decimals; ++i) limit *= 10;
        // Rounding may fill the fraction: for 12.9960, (9960 + 50) / 100 = 100 reaches the limit,
        // which gives 13 and 0. At no decimals the limit is 1, so a part of 5000 or more raises
        // the whole number.
        if (rounded >= limit) {
            ++whole;
            rounded -= limit;
        }
        if (decimals > 0) {
            fraction = std::to_string(rounded);
            // Puts back the leading zeros that a number does not keep: 5 at two decimals is "05".
            fraction.insert(0, static_cast<std::size_t>(decimals) - fraction.size(), '0');
        }
    } else {
        fraction = std::to_string(part);
        fraction.insert(0, 4 - fraction.size(), '0');
        fraction.append(static_cast<std::size_t>(decimals - 4), '0');
    }
    return Assemble(negative, std::to_string(whole), fraction, p, useNegative);
}

// Copies quoted text and unknown characters as they are and replaces runs of field letters. The
// month and weekday names are looked up by index, so the date must be a real one.
std::string TDisplayFormat::FormatDateTime(const data::TDateTime& v, std::string_view pattern) {
    if (pattern.empty()) pattern = kDateTime;
    std::string out;
    // Tells minutes from months, as both are written m: in "dd/mm/yyyy hh:mm" the first mm is the
    // month and the second, coming after the hour, the minute.
    bool afterHour = false;
    for (std::size_t i = 0; i < pattern.size();) {
        const char c = pattern[i];
        if (c == '"' || c == '\'') {
            std::size_t end = pattern.find(c, i + 1);
            if (end == std::string_view::npos) end = pattern.size();
            out.append(pattern.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        const char lower = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        // Upper and lower case count as the same letter, so "DDdd" is one run of four.
        std::size_t run = 1;
        while (i + run < pattern.size() &&
               (pattern[i + run] == c || pattern[i + run] == (lower == c ? static_cast<char>(c - 'a' + 'A') : lower)))
            ++run;
        switch (lower) {
            case 'd':
                if (run >= 4) out += kWeekdays[Weekday(v.Year, v.Month, v.Day)];
                else if (run == 3) out += kWeekdaysShort[Weekday(v.Year, v.Month, v.Day)];
                else out += run == 2 ? TwoDigits(v.Day) : std::to_string(v.Day);
                break;
            case 'm':
                // Just one or two letters can mean minutes; three or more are a month name even
                // after an hour.
                if (afterHour && run <= 2) {
                    out += run == 2 ? TwoDigits(v.Minute) : std::to_string(v.Minute);
                    afterHour = false;
                } else if (run >= 4) {
                    out += kMonths[v.Month - 1];
                } else if (run == 3) {
                    out += kMonthsShort[v.Month - 1];
                } else {
                    out += run == 2 ? TwoDigits(v.Month) : std::to_string(v.Month);
                }
                break;
            case 'a':
            case 'y':
                // Three letters or more print the year with four digits, fewer print its last two.
                if (run >= 3) {
                    char b[16];
                    std::snprintf(b, sizeof b, "%04d", v.Year);
                    out += b;
                } else {
                    out += TwoDigits(v.Year % 100);
                }
                break;
            case 'h':
                out += run >= 2 ? TwoDigits(v.Hour) : std::to_string(v.Hour);
                afterHour = true;
                i += run;
                // Skips the end of the loop, which would clear the flag just set.
                continue;
            case 'n': out += run >= 2 ? TwoDigits(v.Minute) : std::to_string(v.Minute); break;
            case 's': out += run >= 2 ? TwoDigits(v.Second) : std::to_string(v.Second); break;
            default: out.append(pattern.substr(i, run)); i += run; continue;
        }
        // A date or time field other than the hour ends the wait for minutes. Separators never get
        // here, so the colon in "hh:mm" leaves the flag set.
        if (lower != ':' && lower != ' ') afterHour = afterHour && lower == 'h';
        i += run;
    }
    return out;
}

// Text is returned unformatted, and nulls and blobs print as nothing. Where the helper's own
// default pattern would not suit the kind, as for integers and plain dates, the right one is
// passed in.
std::string TDisplayFormat::Format(const TValue& value, std::string_view pattern) {
    switch (value.Kind()) {
        case TValue::TKind::Null:
        case TValue::TKind::Blob: return std::string();
        case TValue::TKind::Text: return value.Bytes();
        case TValue::TKind::Integer: {
            // Whole numbers go through the exact path while they fit it.
            constexpr std::int64_t kExact = INT64_MAX / TValue::kCurrencyScale;
            const std::int64_t v = value.AsInteger();
            // Within these bounds the multiplication cannot overflow. Larger numbers go through a
            // double, which holds whole numbers exactly only up to 2 to the 53rd.
            if (v > -kExact && v < kExact) return FormatScaled(v * TValue::kCurrencyScale, pattern.empty() ? kInteger : pattern);
            return FormatNumber(static_cast<double>(v), pattern.empty() ? kInteger : pattern);
        }
        case TValue::TKind::Float: return FormatNumber(value.AsFloat(), pattern);
        case TValue::TKind::Currency: return FormatScaled(value.AsInteger(), pattern);
        case TValue::TKind::Date: return FormatDateTime(value.AsDateTime(), pattern.empty() ? kDate : pattern);
        case TValue::TKind::DateTime: return FormatDateTime(value.AsDateTime(), pattern);
        case TValue::TKind::Boolean: {
            // The first section is the text for true, the second for false; without a second,
            // false prints as nothing.
            const auto sections = Sections(pattern.empty() ? std::string_view(kBoolean) : pattern);
            if (value.AsBoolean()) return Unquote(sections[0]);
            return sections.size() > 1 ? Unquote(sections[1]) : std::string();
        }
    }
    return std::string();
}

}  // namespace reports
