#pragma once

#include <string_view>

// Texts compiled into the program from files of the source tree.
namespace reports {

// docs/layout.schema.json: the JSON Schema every layout is checked against.
std::string_view LayoutSchemaText();

}  // namespace reports
