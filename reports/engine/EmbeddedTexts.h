#pragma once

#include <string_view>

// Texts compiled into the program from files of the source tree.
namespace reports {

// docs/layout.schema.json: the JSON Schema every layout is checked against.
std::string_view LayoutSchemaText();

// The demo's layouts (examples/layouts/) and its shop's logo (examples/demo/logo-bom-preco.png).
std::string_view DemoLayoutRecibo();
std::string_view DemoLayoutExtrato();
std::string_view DemoLayoutEtiquetas();
std::string_view DemoLogo();

}  // namespace reports
