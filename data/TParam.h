#pragma once

#include <cstdint>
#include <string>

namespace data {

// A value bound to a parameter marker ("?") of a statement. Every value that
// comes from outside the program reaches the database this way, never as text
// spliced into the statement.
class TParam {
public:
    enum class TType { Null, Integer, Float, Text, Blob };

    TParam() = default;  // null
    TParam(std::int64_t value) : FType(TType::Integer), FInteger(value) {}
    TParam(int value) : TParam(static_cast<std::int64_t>(value)) {}
    TParam(double value) : FType(TType::Float), FFloat(value) {}
    TParam(std::string text) : FType(TType::Text), FBytes(std::move(text)) {}
    TParam(const char* text) : TParam(std::string(text)) {}
    static TParam Blob(std::string bytes) {
        TParam p(std::move(bytes));
        p.FType = TType::Blob;
        return p;
    }

    TType Type() const { return FType; }
    bool IsNull() const { return FType == TType::Null; }
    std::int64_t AsInteger() const { return FInteger; }
    double AsFloat() const { return FFloat; }
    // Text (UTF-8) or blob bytes.
    const std::string& AsBytes() const { return FBytes; }

private:
    TType FType = TType::Null;
    std::int64_t FInteger = 0;
    double FFloat = 0;
    std::string FBytes;
};

}  // namespace data
