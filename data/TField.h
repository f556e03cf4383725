#pragma once

#include <cstdint>
#include <string>

#include "data/TDateTime.h"

namespace data {

// One column value of a fetched row. Drivers deliver every non-null value as
// text (numbers and dates in the database's plain notation) or as blob bytes.
class TField {
public:
    enum class TType { Null, Integer, Float, Text, DateTime, Blob };

    TField() = default;  // null
    TField(TType type, std::string bytes) : FType(type), FBytes(std::move(bytes)) {}

    TType Type() const { return FType; }
    bool IsNull() const { return FType == TType::Null; }
    // The value as text; a null column gives the empty text.
    const std::string& AsString() const { return FBytes; }
    const std::string& AsBytes() const { return FBytes; }
    // Raises when the value is null or not a whole number.
    std::int64_t AsInteger() const;
    // A null column gives the earliest date.
    TDateTime AsDateTime() const;

private:
    TType FType = TType::Null;
    std::string FBytes;
};

}  // namespace data
