/*
 * Checks a layout against the JSON schema with valijson and turns the library's errors into one
 * message in the layout's own terms. Validate picks the first error that is more than a wrapper,
 * Steps and PathText turn its context into a JSON path, and Message walks the schema and the
 * document side by side to say what was expected there and what was found. The helpers share one
 * schema, which is parsed on first use and kept until the program ends.
 */
#include "reports/engine/TLayoutSchema.h"

#include <valijson/adapters/nlohmann_json_adapter.hpp>
#include <valijson/schema.hpp>
#include <valijson/schema_parser.hpp>
#include <valijson/validation_results.hpp>
#include <valijson/validator.hpp>

#include <vector>

#include "reports/engine/ELayoutError.h"
#include "reports/engine/EmbeddedTexts.h"
#include "reports/engine/TJsonParser.h"

namespace reports {

using json = nlohmann::json;

namespace {

// Holds the schema text parsed twice. Document uses plain nlohmann objects, which sort their keys,
// and feeds the validator; Ordered only serves the messages. A schema text that does not parse
// makes the constructor throw.
struct TCompiledSchema {
    json Document;
    // The same in the order it is written, for messages that list properties.
    TJson Ordered;
    valijson::Schema Schema;
    TCompiledSchema() : Document(json::parse(LayoutSchemaText())), Ordered(TJson::parse(LayoutSchemaText())) {
        valijson::SchemaParser parser(valijson::SchemaParser::kDraft7);
        valijson::adapters::NlohmannJsonAdapter adapter(Document);
        parser.populateSchema(adapter, Schema);
    }
};

// The local static is built once, at the first call, even when several threads arrive together.
// References into it, such as the nodes SubSchema returns, therefore outlive the call.
const TCompiledSchema& Compiled() {
    static const TCompiledSchema compiled;
    return compiled;
}

// A path step of valijson's context: "[name]" or "[3]"; "<root>" is left out.
struct TStep {
    std::string Name;
    bool IsIndex = false;
    std::size_t Index = 0;
};

// Turns "[components]", "[2]", "[Width]" into the name components, the index 2 and the name Width.
// Entries without brackets are dropped, and a name made only of digits counts as an index.
std::vector<TStep> Steps(const std::vector<std::string>& context) {
    std::vector<TStep> steps;
    for (const auto& c : context) {
        if (c.size() < 2 || c.front() != '[' || c.back() != ']') continue;
        TStep s;
        s.Name = c.substr(1, c.size() - 2);
        s.IsIndex = !s.Name.empty() && s.Name.find_first_not_of("0123456789") == std::string::npos;
        if (s.IsIndex) s.Index = std::stoul(s.Name);
        steps.push_back(std::move(s));
    }
    return steps;
}

// Gives an empty text when there are no steps, which Validate then shows as "top level".
std::string PathText(const std::vector<TStep>& steps) {
    std::string path;
    for (const auto& s : steps)
        path = s.IsIndex ? TJsonParser::Index(path, s.Index) : TJsonParser::Key(path, TJsonParser::Printable(s.Name));
    return path;
}

// Follows a reference such as "#/definitions/x" to the entry x under the schema's definitions, and
// on through further references. The limit of 16 hops ends the loop if references form a circle; a
// reference of another form is returned as it stands.
const TJson& Resolve(const TJson& schema, const TJson& node) {
    const TJson* n = &node;
    for (int guard = 0; guard < 16 && n->is_object() && n->contains("$ref"); ++guard) {
        const std::string ref = (*n)["$ref"].get<std::string>();
        const std::string prefix = "#/definitions/";
        if (ref.rfind(prefix, 0) != 0) break;
        n = &schema["definitions"][ref.substr(prefix.size())];
    }
    return *n;
}

// The subschema that applies to `value` where a component's type picks one.
const TJson& Applicable(const TJson& schema, const TJson& node, const json* value) {
    // Without a value that has a string "type" no branch can be chosen, so the general node is
    // returned. Otherwise the first "if" whose constant equals the type decides, and its "then"
    // part replaces the node.
    const TJson& n = Resolve(schema, node);
    if (!n.is_object() || !n.contains("allOf") || !value || !value->is_object() || !value->contains("type") ||
        !(*value)["type"].is_string())
        return n;
    const std::string type = (*value)["type"].get<std::string>();
    for (const auto& branch : n["allOf"]) {
        if (!branch.contains("if") || !branch.contains("then")) continue;
        const auto& cond = branch["if"]["properties"]["type"];
        if (cond.contains("const") && cond["const"].is_string() && cond["const"].get<std::string>() == type)
            return Resolve(schema, branch["then"]);
    }
    return n;
}

// The subschema at the steps and the document's value there (nullptr when absent).
const TJson& SubSchema(const TJson& schema, const json& document, const std::vector<TStep>& steps, std::size_t count,
                       const json*& value) {
    const TJson* node = &schema;
    value = &document;
    for (std::size_t i = 0; i < count; ++i) {
        // The branch is chosen again before each step, because a property may be declared only in
        // the "then" part for this component type.
        const TJson& n = Applicable(schema, *node, value);
        const TStep& s = steps[i];
        const TJson* next = nullptr;
        if (s.IsIndex) {
            if (n.contains("items")) next = &n["items"];
            // Once the document has nothing at a step, value stays null for the remaining steps
            // while the schema walk goes on.
            value = value && value->is_array() && s.Index < value->size() ? &(*value)[s.Index] : nullptr;
        } else {
            if (n.contains("properties") && n["properties"].contains(s.Name)) next = &n["properties"][s.Name];
            value = value && value->is_object() && value->contains(s.Name) ? &(*value)[s.Name] : nullptr;
        }
        // The schema says nothing about this step. The static empty object gives the caller a
        // valid reference, and Describe words it as "a value".
        if (!next) {
            static const TJson kEmpty = TJson::object();
            return kEmpty;
        }
        node = next;
    }
    return Applicable(schema, *node, value);
}

// Puts strings in quotes after Printable and writes other values as JSON text, so the text "5" and
// the number 5 look different in a message.
template <typename J>
std::string Quoted(const J& v) { return v.is_string() ? "\"" + TJsonParser::Printable(v.template get<std::string>()) + "\"" : v.dump(); }

std::string List(const TJson& values) {
    std::string out;
    for (const auto& v : values) out += (out.empty() ? "" : ", ") + (v.is_string() ? v.get<std::string>() : v.dump());
    return out;
}

// Adds the limits found in the node to the type: an integer with minimum 1 and maximum 9 becomes
// "an integer from 1 to 9", and with the minimum alone "an integer of at least 1".
std::string DescribeType(const std::string& type, const TJson& n) {
    if (type == "integer" || type == "number") {
        std::string text = type == "integer" ? "an integer" : "a number";
        const bool lo = n.contains("minimum"), hi = n.contains("maximum");
        if (lo && hi) text += " from " + n["minimum"].dump() + " to " + n["maximum"].dump();
        else if (lo) text += " of at least " + n["minimum"].dump();
        else if (hi) text += " of at most " + n["maximum"].dump();
        return text;
    }
    if (type == "string") {
        if (n.contains("pattern")) {
            const std::string pattern = n["pattern"].get<std::string>();
            // A pattern is recognised by a character class inside it, not by the whole expression.
            // A new schema pattern that contains the same class gets the same wording, so check
            // these tests when patterns change.
            if (pattern.find("A-Za-z_") != std::string::npos)
                return "a name of letters, digits and underscores that does not start with a digit";
            if (pattern.find("0-9A-Fa-f") != std::string::npos) return "a colour \"#RRGGBB\"";
            return "a text matching " + pattern;
        }
        if (n.contains("minLength")) return "a text that is not empty";
        return "a text";
    }
    if (type == "boolean") return "true or false";
    if (type == "array") return "an array";
    if (type == "object") return "an object";
    if (type == "null") return "null";
    return type;
}

// The narrowest rule wins: a constant or a list of values is tested before the type, since the
// type alone would tell the reader less.
std::string Describe(const TJson& schema, const TJson& node) {
    const TJson& n = Resolve(schema, node);
    if (!n.is_object()) return "a value";
    if (n.contains("const")) return Quoted(n["const"]);
    if (n.contains("enum")) return "one of " + List(n["enum"]);
    if (n.contains("oneOf") && n.contains("description") && !n.contains("type")) return n["description"].get<std::string>();
    if (n.contains("type")) {
        const TJson& t = n["type"];
        if (t.is_string()) return DescribeType(t.get<std::string>(), n);
        std::string out;
        // A list of types is joined, so ["string", "null"] reads "a text or null".
        for (const auto& each : t) out += (out.empty() ? "" : " or ") + DescribeType(each.get<std::string>(), n);
        return out;
    }
    return "a value";
}

// What kind of object the path names, for unknown or missing properties.
std::string OwnerText(const std::vector<TStep>& steps, const json* value) {
    // The component type is named only when the path ends in an index right under "components", as
    // in components, 2; a deeper path gets no owner.
    if (value && value->is_object() && value->contains("type") && (*value)["type"].is_string() && steps.size() >= 2 &&
        steps[steps.size() - 1].IsIndex && steps[steps.size() - 2].Name == "components")
        return " of a " + (*value)["type"].get<std::string>() + " component";
    if (steps.empty()) return " of the layout";
    return "";
}

// Cuts from the first opening mark to the last closing one, so a quote inside a property name is
// kept. Gives an empty text when the marks are missing or enclose nothing.
std::string Between(const std::string& text, char open, char close) {
    const auto a = text.find(open);
    const auto b = text.rfind(close);
    return a == std::string::npos || b == std::string::npos || b <= a ? std::string() : text.substr(a + 1, b - a - 1);
}

// Chooses the wording by how valijson's description begins, so these prefixes must match the
// library's texts exactly. After a change in them the message falls through to the raw description
// at the end.
std::string Message(const std::string& description, const std::vector<TStep>& steps, const json& document) {
    const TJson& schema = Compiled().Ordered;
    const json* value = nullptr;
    const TJson& node = SubSchema(schema, document, steps, steps.size(), value);
    const std::string found = value ? " " + Quoted(*value) : std::string();
    if (description.rfind("Value type not permitted", 0) == 0)
        return "expected " + Describe(schema, node) + ", found" + found;
    if (description.rfind("Failed to match against any enum values", 0) == 0 ||
        description.rfind("Failed to match expected value set by 'const'", 0) == 0)
        return "unknown value" + found + ": expected " + Describe(schema, node);
    if (description.rfind("Failed to match regex", 0) == 0) return "expected " + Describe(schema, node) + ", found" + found;
    if (description.rfind("Expected number", 0) == 0) return "out of range: expected " + Describe(schema, node) + ", found" + found;
    if (description.rfind("Object contains a property that could not be validated", 0) == 0) {
        const std::string key = Between(description.substr(description.find(':')), '\'', '\'');
        std::string known;
        const TJson& props = Resolve(schema, node);
        // "type" is left out of the suggestions, which keep the order in which the schema lists
        // the properties.
        if (props.contains("properties"))
            for (const auto& [k, v] : props["properties"].items())
                if (k != "type") known += (known.empty() ? "" : ", ") + k;
        return "unknown property \"" + TJsonParser::Printable(key) + "\"" + OwnerText(steps, value) +
               (known.empty() ? std::string() : " (expected one of " + known + ")");
    }
    if (description.rfind("Missing required property", 0) == 0)
        return "missing property \"" + Between(description, '\'', '\'') + "\"" + OwnerText(steps, value);
    if (description.rfind("Failed to validate against exactly one child schema", 0) == 0 ||
        description.rfind("Failed to validate against any child", 0) == 0) {
        // When the alternatives differ by the property they require, those names are listed, since
        // the found value would not show which one to add or remove. Without such names the node
        // is described like a wrong type.
        const TJson& n = Resolve(schema, node);
        std::string alternatives;
        if (n.contains("oneOf"))
            for (const auto& branch : n["oneOf"])
                if (branch.contains("required")) alternatives += (alternatives.empty() ? "" : ", ") + List(branch["required"]);
        if (!alternatives.empty()) return "expected exactly one of the properties " + alternatives + OwnerText(steps, value);
        return "expected " + Describe(schema, n) + ", found" + found;
    }
    return description;
}

// Tells errors that only report that something further inside failed. They point at the enclosing
// place, so Validate prefers an error that is not one of them.
bool IsWrapper(const std::string& d) {
    for (const char* w : {"Failed to validate against schema associated with property",
                          "Failed to validate item #", "Failed to validate against a conditional schema",
                          "Failed to validate against child schema #", "Failed to validate against additional"})
        if (d.rfind(w, 0) == 0) return true;
    return false;
}

}  // namespace

const json& TLayoutSchema::Schema() { return Compiled().Document; }

void TLayoutSchema::Validate(const json& document, const std::string& sourceName) {
    valijson::Validator validator;
    valijson::ValidationResults results;
    valijson::adapters::NlohmannJsonAdapter target(document);
    if (validator.validate(Compiled().Schema, target, &results)) return;
    valijson::ValidationResults::Error error, chosen;
    bool found = false;
    // Errors come out oldest first, and valijson records the inner failure before the ones that
    // wrap it. The first error that is no wrapper is therefore kept, and the loop merely drains
    // the rest.
    while (results.popError(error)) {
        if (!found && !IsWrapper(error.description)) {
            chosen = error;
            found = true;
        }
        if (!found && results.numErrors() == 0) chosen = error;  // only wrappers: the last one
    }
    const auto steps = Steps(chosen.context);
    const std::string path = PathText(steps);
    throw ELayoutError(sourceName + ": " + (path.empty() ? std::string("top level") : path) + ": " +
                       Message(chosen.description, steps, document));
}

}  // namespace reports
