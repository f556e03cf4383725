/*
 * Translates between data types and layout names by searching one table in both directions, so
 * both stay in step. Names match by exact case: "dateTime" is found, "datetime" gives nullopt.
 */
#include "reports/engine/TDataType.h"

namespace reports {

namespace {
struct TName {
    const char* Name;
    TDataType Type;
};
constexpr TName kNames[] = {{"text", dtText},         {"integer", dtInteger}, {"float", dtFloat},
                            {"currency", dtCurrency}, {"date", dtDate},       {"dateTime", dtDateTime},
                            {"boolean", dtBoolean}};
}  // namespace

const char* DataTypeName(TDataType type) {
    for (const auto& n : kNames)
        if (n.Type == type) return n.Name;
    // A type without a row in the table is named as text.
    return "text";
}

std::optional<TDataType> DataTypeFromName(std::string_view name) {
    for (const auto& n : kNames)
        if (name == n.Name) return n.Type;
    return std::nullopt;
}

}  // namespace reports
