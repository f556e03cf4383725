#pragma once

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace reports {

using TJson = nlohmann::ordered_json;

// Parses the JSON text of a page file or a layout, keeping the order of keys.
// A syntax error or a repeated key is raised with `raise`, as
// "<source>: <key path>: <what>" (for example pages[2].DrawCommands[5]).
class TJsonParser {
public:
    // Must raise; it is never expected to return.
    using TRaise = std::function<void(const std::string& message)>;

    static TJson Parse(std::string_view text, const std::string& sourceName, const TRaise& raise);

    // A key path step: "a.b" and "a[3]".
    static std::string Key(const std::string& path, const std::string& key);
    static std::string Index(const std::string& path, std::size_t index);
    // Text from the file with its control characters escaped (a NUL would cut a message short).
    static std::string Printable(const std::string& text);
};

}  // namespace reports
