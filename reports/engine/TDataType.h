#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace reports {

// The data types of report parameters and of the values the engine prints.
enum TDataType : std::uint8_t { dtText, dtInteger, dtFloat, dtCurrency, dtDate, dtDateTime, dtBoolean };

// "text", "integer", "float", "currency", "date", "dateTime", "boolean": the layout's names.
const char* DataTypeName(TDataType type);
std::optional<TDataType> DataTypeFromName(std::string_view name);

}  // namespace reports
