#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/TDateTime.h"
#include "reports/engine/TDataType.h"

namespace data {
class TField;
}

namespace reports {

// One value the engine works with: a parameter's, a field's or a total's.
// Currency is a whole number of ten-thousandths, so that money adds up
// exactly; dates carry no time of day.
class TValue {
public:
    enum class TKind : std::uint8_t { Null, Text, Integer, Float, Currency, Date, DateTime, Boolean, Blob };
    static constexpr std::int64_t kCurrencyScale = 10000;

    TValue() = default;  // null
    static TValue Text(std::string text);
    static TValue Integer(std::int64_t value);
    static TValue Float(double value);
    // `scaled` ten-thousandths.
    static TValue Currency(std::int64_t scaled);
    static TValue Date(const data::TDateTime& date);
    static TValue DateTime(const data::TDateTime& dateTime);
    static TValue Boolean(bool value);
    static TValue Blob(std::string bytes);

    // The text converted to `type`, raising EConvertError with what was
    // expected. A blank text is null for every type but text. Numbers take
    // "." or "," as the decimal separator; with both, the last one is it and
    // the other groups thousands ("1.234,56" and "1,234.56"). Dates are
    // dd/mm/aaaa or aaaa-mm-dd, with hh:nn[:ss] for date and time. Booleans are
    // true/false, sim/não, s/n, 1/0 (any case).
    static TValue FromText(std::string_view text, TDataType type);
    // A fetched column: converted to `type` when given, else as the column came.
    static TValue FromField(const data::TField& field, std::optional<TDataType> type);

    TKind Kind() const { return FKind; }
    bool IsNull() const { return FKind == TKind::Null; }
    bool IsNumber() const { return FKind == TKind::Integer || FKind == TKind::Float || FKind == TKind::Currency; }
    // Text or blob bytes; empty for other kinds.
    const std::string& Bytes() const { return FText; }
    std::int64_t AsInteger() const { return FInteger; }  // integer, currency (scaled), boolean
    // Any number as a double.
    double AsFloat() const;
    // Any number in ten-thousandths (floats rounded).
    std::int64_t AsScaled() const;
    const data::TDateTime& AsDateTime() const { return FDateTime; }
    bool AsBoolean() const { return FInteger != 0; }

    // A text that tells values apart: equal for equal values of one kind.
    std::string Key() const;
    // The value as the text of a parameter ("1234.56", "2024-03-05"); empty when null.
    std::string PlainText() const;

    friend bool operator==(const TValue&, const TValue&) = default;

private:
    TKind FKind = TKind::Null;
    std::string FText;
    std::int64_t FInteger = 0;
    double FFloat = 0;
    data::TDateTime FDateTime;
};

}  // namespace reports
