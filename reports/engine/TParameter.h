#pragma once

#include <string>

#include "reports/engine/TDataType.h"
#include "reports/engine/TValue.h"

namespace reports {

// A report parameter: its name, declared type and current value. A value
// given as text is converted to the type.
class TParameter {
public:
    TParameter(std::string name, TDataType type) : FName(std::move(name)), FDataType(type) {}

    const std::string& Name() const { return FName; }
    TDataType DataType() const { return FDataType; }
    const TValue& Value() const { return FValue; }
    void SetValue(TValue value) { FValue = std::move(value); }
    // Raises pdf::EReportError naming the parameter, its type and the text
    // when the text is not a value of the type; the value stays as it was.
    void SetAsText(const std::string& text);
    std::string AsText() const { return FValue.PlainText(); }

private:
    std::string FName;
    TDataType FDataType;
    TValue FValue;
};

}  // namespace reports
