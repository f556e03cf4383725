#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace reports {

// The JSON Schema of layouts (docs/layout.schema.json, compiled into the
// program) and the check of a layout against it.
class TLayoutSchema {
public:
    // Raises ELayoutError "<source>: <JSON path>: <what was wrong and what
    // was expected>" for the first fault the schema finds.
    static void Validate(const nlohmann::json& document, const std::string& sourceName);
    static const nlohmann::json& Schema();
};

}  // namespace reports
