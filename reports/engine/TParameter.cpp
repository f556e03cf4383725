/*
 * Converts a parameter's text value to its declared type, turning a failed conversion into a
 * report error that names the parameter, the type and the printable text.
 */
#include "reports/engine/TParameter.h"

#include "pdf/core/EReportError.h"
#include "reports/engine/EConvertError.h"
#include "reports/engine/TJsonParser.h"

namespace reports {

void TParameter::SetAsText(const std::string& text) {
    try {
        FValue = TValue::FromText(text, FDataType);
    } catch (const EConvertError& e) {
        throw pdf::EReportError("parameter \"" + FName + "\" (" + DataTypeName(FDataType) + "): the value \"" +
                                TJsonParser::Printable(text) + "\" cannot be converted: " + e.what());
    }
}

}  // namespace reports
