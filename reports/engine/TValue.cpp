/*
 * Turns text and database columns into tagged values and gives them back as text, numbers or
 * comparison keys. FromText trims its input, makes blank text null and hands the rest to one
 * parser for the wanted type; FromField takes that path or goes by the column's own type. Floats
 * and currency share CanonicalNumber, which settles the separators first. The kind decides which
 * member holds the content: integers, scaled currency and booleans share FInteger, text and blobs
 * share FText. Text that a parser here refuses raises EConvertError.
 */
#include "reports/engine/TValue.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "data/TField.h"
#include "platform/Exception.h"
#include "platform/text/AsciiCase.h"
#include "reports/engine/EConvertError.h"

namespace reports {

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr const char* kExpectedNumber = "expected a number such as 1234,56 or 1.234,56";

// "[-]digits[.digits][e[-]digits]" from a text with either decimal separator
// and optional thousands separators; false when it is not a number.
bool CanonicalNumber(std::string_view text, bool allowExponent, std::string& out) {
    // Two passes: the first counts the separators to decide their roles, the second checks the
    // grouping and splits the digits. "1.234,56" leaves as "1234.56". After a false result, out
    // may hold a leftover sign and must not be used.
    out.clear();
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        // A plus sign is dropped because std::from_chars, which reads the result in ParseFloat,
        // accepts no leading plus.
        if (text[i] == '-') out += '-';
        ++i;
    }
    std::size_t mantissaEnd = text.size();
    // Without this scan an 'e' stays in the mantissa and fails the digit check, which is how
    // currency refuses "1e3".
    if (allowExponent)
        for (std::size_t k = i; k < text.size(); ++k)
            if (text[k] == 'e' || text[k] == 'E') {
                mantissaEnd = k;
                break;
            }
    const std::string_view mantissa = text.substr(i, mantissaEnd - i);
    if (mantissa.empty()) return false;
    std::size_t dots = 0, commas = 0;
    for (char c : mantissa) {
        if (c == '.') ++dots;
        else if (c == ',') ++commas;
        else if (!IsDigit(c)) return false;
    }
    // Zero means that no separator has this role. A lone separator is taken as the decimal one, so
    // "1.234" is 1.234 and not 1234, while "1.234.567" has two dots and can only be grouped,
    // giving 1234567.
    char decimal = 0, thousands = 0;
    if (dots && commas) {
        decimal = mantissa.find_last_of(".,") == mantissa.rfind('.') ? '.' : ',';
        thousands = decimal == '.' ? ',' : '.';
        if ((decimal == '.' ? dots : commas) != 1) return false;
    } else if (dots + commas == 1) {
        decimal = dots ? '.' : ',';
    } else if (dots + commas > 1) {
        thousands = dots ? '.' : ',';
    }
    // Thousands separators stand between groups of three digits.
    std::string integer, fraction;
    bool inFraction = false;
    std::size_t groupDigits = 0;
    bool grouped = false;
    for (char c : mantissa) {
        if (c == decimal && decimal) {
            if (grouped && groupDigits != 3) return false;
            inFraction = true;
        } else if (c == thousands && thousands) {
            // A separator is refused after the decimal one, at the very start, after a later group
            // that is not three digits long, or after a first group of more than three:
            // "1234.567.890" fails because integer already has four digits at the first dot.
            if (inFraction || integer.empty() || (grouped && groupDigits != 3) || (!grouped && integer.size() > 3))
                return false;
            grouped = true;
            groupDigits = 0;
        } else {
            (inFraction ? fraction : integer) += c;
            if (!inFraction) ++groupDigits;
        }
    }
    // The last group has no separator after it to trigger the check above, so "1.234.56" is caught
    // here.
    if (grouped && !inFraction && groupDigits != 3) return false;
    if (integer.empty() && fraction.empty()) return false;
    out += integer.empty() ? "0" : integer;
    if (!fraction.empty()) out += "." + fraction;
    if (mantissaEnd < text.size()) {
        std::string_view exponent = text.substr(mantissaEnd + 1);
        std::size_t k = 0;
        std::string e = "e";
        if (k < exponent.size() && (exponent[k] == '-' || exponent[k] == '+')) e += exponent[k++];
        if (k == exponent.size()) return false;
        for (; k < exponent.size(); ++k) {
            if (!IsDigit(exponent[k])) return false;
            e += exponent[k];
        }
        out += e;
    }
    return true;
}

// The full text must be consumed, so "12a" and "1.234" are refused: unlike the other number
// parsers, this one takes no separators.
std::int64_t ParseInteger(std::string_view text) {
    std::int64_t value = 0;
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || ec != std::errc() || ptr != digits.data() + digits.size()) {
        if (ec == std::errc::result_out_of_range) throw EConvertError("a whole number out of range");
        throw EConvertError("expected a whole number");
    }
    return value;
}

double ParseFloat(std::string_view text) {
    std::string canonical;
    if (!CanonicalNumber(text, true, canonical)) throw EConvertError(kExpectedNumber);
    double value = 0;
    auto [ptr, ec] = std::from_chars(canonical.data(), canonical.data() + canonical.size(), value);
    if (ec != std::errc() || ptr != canonical.data() + canonical.size() || !std::isfinite(value))
        throw EConvertError("a number out of range");
    return value;
}

// Ten-thousandths, rounded half away from zero.
std::int64_t ParseCurrency(std::string_view text) {
    std::string canonical;
    if (!CanonicalNumber(text, false, canonical)) throw EConvertError(kExpectedNumber);
    const bool negative = canonical.front() == '-';
    std::string_view digits(canonical);
    if (negative) digits.remove_prefix(1);
    const std::size_t point = digits.find('.');
    const std::string_view integer = digits.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : digits.substr(point + 1);
    // The largest whole part, 922337203685476. One is taken off so that whole * 10000 still leaves
    // room in 64 bits for a fraction of 9999 and the rounding step.
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max() / TValue::kCurrencyScale - 1;
    std::int64_t whole = 0;
    for (char c : integer) {
        // The limit is solved for whole before the multiplication, so whole * 10 plus the digit
        // stays within kMax and cannot overflow.
        if (whole > (kMax - (c - '0')) / 10) throw EConvertError("a currency value out of range");
        whole = whole * 10 + (c - '0');
    }
    std::int64_t part = 0;
    // Missing places count as zero: "12.5" gives a part of 5000 and 125000 in all.
    for (std::size_t k = 0; k < 4; ++k) part = part * 10 + (k < fraction.size() ? fraction[k] - '0' : 0);
    std::int64_t scaled = whole * TValue::kCurrencyScale + part;
    // The fifth decimal alone decides. The magnitude is rounded and the sign put back afterwards,
    // so 0.00005 gives 1 and -0.00005 gives -1; 0.99995 carries into the whole part as 10000.
    if (fraction.size() > 4 && fraction[4] >= '5') ++scaled;
    return negative ? -scaled : scaled;
}

// Reads between min and max digits and leaves i after the last one read. A shorter run throws with
// an empty message, as ParseDate puts its own in place.
int Digits(std::string_view s, std::size_t& i, std::size_t min, std::size_t max) {
    std::size_t start = i;
    int v = 0;
    while (i < s.size() && i - start < max && IsDigit(s[i])) v = v * 10 + (s[i++] - '0');
    if (i - start < min) throw EConvertError("");
    return v;
}

// dd/mm/aaaa or aaaa-mm-dd, then optionally hh:nn[:ss].
data::TDateTime ParseDate(std::string_view text, bool withTime) {
    // withTime chooses only this message. The slash form takes a time in either case, and
    // TValue::Date drops it afterwards.
    const char* expected = withTime ? "expected a date and time such as 31/12/2024 18:30" : "expected a date such as 31/12/2024";
    try {
        data::TDateTime d;
        std::size_t i = 0;
        // The fifth character tells the notations apart: it is '-' in "2024-03-05" but '/' in
        // "05/03/2024".
        if (text.size() >= 5 && text[4] == '-') {
            // The database's own notation, which ParseISO checks fully.
            return data::TDateTime::ParseISO(text);
        }
        d.Day = Digits(text, i, 1, 2);
        if (i >= text.size() || text[i++] != '/') throw EConvertError("");
        d.Month = Digits(text, i, 1, 2);
        if (i >= text.size() || text[i++] != '/') throw EConvertError("");
        d.Year = Digits(text, i, 4, 4);
        if (i < text.size()) {
            if (text[i++] != ' ') throw EConvertError("");
            while (i < text.size() && text[i] == ' ') ++i;
            d.Hour = Digits(text, i, 1, 2);
            if (i >= text.size() || text[i++] != ':') throw EConvertError("");
            d.Minute = Digits(text, i, 2, 2);
            if (i < text.size()) {
                if (text[i++] != ':') throw EConvertError("");
                d.Second = Digits(text, i, 2, 2);
            }
            if (i != text.size()) throw EConvertError("");
        }
        char iso[40];
        std::snprintf(iso, sizeof iso, "%04d-%02d-%02d %02d:%02d:%02d", d.Year, d.Month, d.Day, d.Hour, d.Minute,
                      d.Second);
        return data::TDateTime::ParseISO(iso);  // checks the calendar
    } catch (const platform::Exception&) {
        throw EConvertError(expected);
    }
}

bool ParseBoolean(std::string_view text) {
    const std::string t = platform::LowerAscii(text);
    for (const char* yes : {"true", "1", "sim", "s", "verdadeiro", "v", "yes", "y", "t"})
        if (t == yes) return true;
    // The accented word is listed with both the small and the capital letter because only ASCII
    // letters are lowered: "NÃO" arrives here as "nÃo".
    for (const char* no : {"false", "0", "n\xC3\xA3o", "n\xC3\x83o", "nao", "n", "falso", "f", "no"})
        if (t == no) return false;
    throw EConvertError("expected true or false (sim/não, s/n, 1/0)");
}

// Zeroing the time makes two dates of the same day equal under == and gives them the same Key,
// whatever hour they came with.
data::TDateTime DateOnly(data::TDateTime d) {
    d.Hour = d.Minute = d.Second = d.Millisecond = 0;
    return d;
}

}  // namespace

// Each factory starts from a null value and sets the kind and the one member it uses. The others
// keep their defaults, which the defaulted == relies on, since it compares every member.
TValue TValue::Text(std::string text) {
    TValue v;
    v.FKind = TKind::Text;
    v.FText = std::move(text);
    return v;
}

TValue TValue::Integer(std::int64_t value) {
    TValue v;
    v.FKind = TKind::Integer;
    v.FInteger = value;
    return v;
}

TValue TValue::Float(double value) {
    TValue v;
    v.FKind = TKind::Float;
    v.FFloat = value;
    return v;
}

// 12.50 is passed as 125000. FInteger is shared with Integer, so only the kind keeps
// Currency(10000) apart from Integer(10000).
TValue TValue::Currency(std::int64_t scaled) {
    TValue v;
    v.FKind = TKind::Currency;
    v.FInteger = scaled;
    return v;
}

TValue TValue::Date(const data::TDateTime& date) {
    TValue v;
    v.FKind = TKind::Date;
    v.FDateTime = DateOnly(date);
    return v;
}

TValue TValue::DateTime(const data::TDateTime& dateTime) {
    TValue v;
    v.FKind = TKind::DateTime;
    v.FDateTime = dateTime;
    return v;
}

TValue TValue::Boolean(bool value) {
    TValue v;
    v.FKind = TKind::Boolean;
    v.FInteger = value ? 1 : 0;
    return v;
}

TValue TValue::Blob(std::string bytes) {
    TValue v;
    v.FKind = TKind::Blob;
    v.FText = std::move(bytes);
    return v;
}

TValue TValue::FromText(std::string_view text, TDataType type) {
    // Text is taken before the trim, so its blanks are kept and a blank text stays text instead of
    // becoming null.
    if (type == dtText) return Text(std::string(text));
    const std::string_view t = Trim(text);
    if (t.empty()) return TValue();
    switch (type) {
        case dtInteger: return Integer(ParseInteger(t));
        case dtFloat: return Float(ParseFloat(t));
        case dtCurrency: return Currency(ParseCurrency(t));
        case dtDate: return Date(ParseDate(t, false));
        case dtDateTime: return DateTime(ParseDate(t, true));
        case dtBoolean: return Boolean(ParseBoolean(t));
        case dtText: break;
    }
    return Text(std::string(text));
}

TValue TValue::FromField(const data::TField& field, std::optional<TDataType> type) {
    if (field.IsNull()) return TValue();
    if (type) {
        if (field.Type() == data::TField::TType::Blob && *type != dtText)
            throw EConvertError("a binary column cannot be read as " + std::string(DataTypeName(*type)));
        return FromText(field.AsString(), *type);
    }
    // Without a wanted type the column's text goes straight to the parser, so a blank in a number
    // column raises an error here instead of becoming null.
    switch (field.Type()) {
        case data::TField::TType::Integer: return Integer(ParseInteger(field.AsString()));
        case data::TField::TType::Float: return Float(ParseFloat(field.AsString()));
        case data::TField::TType::DateTime: return DateTime(data::TDateTime::ParseISO(field.AsString()));
        case data::TField::TType::Blob: return Blob(field.AsBytes());
        default: return Text(field.AsString());
    }
}

double TValue::AsFloat() const {
    switch (FKind) {
        case TKind::Integer:
        case TKind::Boolean: return static_cast<double>(FInteger);
        case TKind::Currency: return static_cast<double>(FInteger) / kCurrencyScale;
        case TKind::Float: return FFloat;
        default: return 0;
    }
}

std::int64_t TValue::AsScaled() const {
    switch (FKind) {
        case TKind::Integer: return FInteger * kCurrencyScale;
        case TKind::Currency: return FInteger;
        case TKind::Float: return std::llround(FFloat * kCurrencyScale);
        // Booleans end here as 0, although AsFloat counts true as 1.
        default: return 0;
    }
}

std::string TValue::Key() const {
    // The kind becomes the first character, so Text("5") gives "15" and Integer(5) gives "25".
    // Reordering TKind changes the keys.
    std::string key(1, static_cast<char>('0' + static_cast<int>(FKind)));
    switch (FKind) {
        case TKind::Text:
        case TKind::Blob: return key + FText;
        case TKind::Float: {
            char buffer[64];
            auto r = std::to_chars(buffer, buffer + sizeof buffer, FFloat);
            return key + std::string(buffer, r.ptr);
        }
        case TKind::Date:
        case TKind::DateTime: return key + FDateTime.ISO();
        case TKind::Null: return key;
        default: return key + std::to_string(FInteger);
    }
}

// Numbers, dates and booleans are written in forms that FromText reads back: a dot as the only
// separator, ISO dates, and 1 or 0.
std::string TValue::PlainText() const {
    char buffer[64];
    switch (FKind) {
        case TKind::Null: return std::string();
        case TKind::Text:
        case TKind::Blob: return FText;
        case TKind::Integer: return std::to_string(FInteger);
        case TKind::Boolean: return FInteger ? "1" : "0";
        case TKind::Float: {
            auto r = std::to_chars(buffer, buffer + sizeof buffer, FFloat);
            return std::string(buffer, r.ptr);
        }
        case TKind::Currency: {
            // The sign is written apart from the digits: -5000 divided by 10000 is 0, which would
            // lose the minus, while this way it prints "-0.5000".
            const std::int64_t a = FInteger < 0 ? -FInteger : FInteger;
            std::snprintf(buffer, sizeof buffer, "%s%lld.%04lld", FInteger < 0 ? "-" : "",
                          static_cast<long long>(a / kCurrencyScale), static_cast<long long>(a % kCurrencyScale));
            return buffer;
        }
        case TKind::Date:
            std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", FDateTime.Year, FDateTime.Month, FDateTime.Day);
            return buffer;
        case TKind::DateTime:
            std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", FDateTime.Year, FDateTime.Month,
                          FDateTime.Day, FDateTime.Hour, FDateTime.Minute, FDateTime.Second);
            return buffer;
    }
    return std::string();
}

}  // namespace reports
