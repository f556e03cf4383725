#pragma once

#include <string>

#include "pdf/core/DrawTypes.h"

// The form-field helpers of TPDFUtils.
namespace pdf::TPDFUtils {

// ZapfDingbats code of a form check box: "4" check, "6" cross, else empty.
std::string CheckCharacter(TPDFFormFieldType fieldType);

}  // namespace pdf::TPDFUtils
