/*
 * Keeps std::regex and nlohmann::json behind plain functions and one value class. Parsing builds a
 * single tree in shared ownership; a lookup returns a pointer to a node of that tree plus a share
 * in it, so a nested value outlives the one it came from and nothing is copied. Typed reads check
 * the node's type before converting it.
 */
#include "support/TextParsing.h"

#include <nlohmann/json.hpp>

#include <regex>
#include <stdexcept>
#include <utility>

namespace testing_support {

bool MatchesPattern(const std::string& text, const std::string& pattern) {
    // The pattern is compiled on each call; a malformed one throws std::regex_error.
    return std::regex_match(text, std::regex(pattern));
}

struct TJsonValue::TDocument {
    nlohmann::json Root;
};

namespace {

// The cast holds because each stored pointer is the address of a node in a document's tree.
const nlohmann::json& Json(const void* value) { return *static_cast<const nlohmann::json*>(value); }

}  // namespace

TJsonValue::TJsonValue(std::shared_ptr<const TDocument> document, const void* value)
    : FDocument(std::move(document)), FValue(value) {}

TJsonValue TJsonValue::Parse(const std::string& text) {
    auto document = std::make_shared<TDocument>();
    document->Root = nlohmann::json::parse(text);
    // Taken before the move below empties the pointer; the document itself stays where it is on
    // the heap.
    const void* root = &document->Root;
    return TJsonValue(std::move(document), root);
}

TJsonValue TJsonValue::operator[](const std::string& key) const {
    const nlohmann::json& value = Json(FValue);
    if (!value.is_object() || !value.contains(key))
        throw std::out_of_range("JSON member \"" + key + "\" missing in " + Dump().substr(0, 200));
    return TJsonValue(FDocument, &value.at(key));
}

TJsonValue TJsonValue::operator[](int index) const {
    const nlohmann::json& value = Json(FValue);
    // With three elements, 0 to 2 pass, while -1 and 3 throw.
    if (!value.is_array() || index < 0 || static_cast<std::size_t>(index) >= value.size())
        throw std::out_of_range("JSON element " + std::to_string(index) + " missing in " + Dump().substr(0, 200));
    return TJsonValue(FDocument, &value.at(static_cast<std::size_t>(index)));
}

bool TJsonValue::Contains(const std::string& key) const {
    const nlohmann::json& value = Json(FValue);
    // A member whose value is null still counts as present.
    return value.is_object() && value.contains(key);
}

std::size_t TJsonValue::Size() const {
    const nlohmann::json& value = Json(FValue);
    return value.is_array() || value.is_object() ? value.size() : 0;
}

bool TJsonValue::IsNull() const { return Json(FValue).is_null(); }

double TJsonValue::Number() const {
    const nlohmann::json& value = Json(FValue);
    if (!value.is_number()) throw std::runtime_error("not a JSON number: " + Dump());
    return value.get<double>();
}

std::string TJsonValue::String() const {
    const nlohmann::json& value = Json(FValue);
    if (!value.is_string()) throw std::runtime_error("not a JSON string: " + Dump());
    return value.get<std::string>();
}

long long TJsonValue::Int() const {
    const nlohmann::json& value = Json(FValue);
    // 3 passes but 3.0 throws, as it is parsed as floating point; Number() takes both.
    if (!value.is_number_integer()) throw std::runtime_error("not a JSON integer: " + Dump());
    return value.get<long long>();
}

bool TJsonValue::Bool() const {
    const nlohmann::json& value = Json(FValue);
    if (!value.is_boolean()) throw std::runtime_error("not a JSON boolean: " + Dump());
    return value.get<bool>();
}

std::string TJsonValue::Dump() const { return Json(FValue).dump(); }

}  // namespace testing_support
