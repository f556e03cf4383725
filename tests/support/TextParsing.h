#pragma once

// Regular expressions and JSON for the tests, compiled in one unit: the standard regex
// header and the JSON library are slow to compile, and test units need only a line of each.

#include <cstddef>
#include <memory>
#include <string>

namespace testing_support {

// Whether the whole text matches the ECMAScript pattern.
bool MatchesPattern(const std::string& text, const std::string& pattern);

// A value inside a parsed JSON text (the readers' --json output). Members and
// elements are looked up by name or index; a missing one throws std::out_of_range
// naming it, a value of another type std::runtime_error.
class TJsonValue {
public:
    static TJsonValue Parse(const std::string& text);

    TJsonValue operator[](const std::string& key) const;
    TJsonValue operator[](int index) const;
    bool Contains(const std::string& key) const;
    // Elements of an array, members of an object; 0 for any other value.
    std::size_t Size() const;
    bool IsNull() const;
    double Number() const;

    std::string String() const;
    long long Int() const;
    bool Bool() const;
    // The value as JSON text, for messages.
    std::string Dump() const;

private:
    struct TDocument;
    TJsonValue(std::shared_ptr<const TDocument> document, const void* value);

    std::shared_ptr<const TDocument> FDocument;
    const void* FValue;
};

}  // namespace testing_support
