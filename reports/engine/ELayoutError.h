#pragma once

#include "pdf/core/EReportError.h"

namespace reports {

// A layout that cannot be loaded: the message names the layout, the JSON path
// of the fault (for example bands.detail.components[3].Font.Size) and what
// was expected there.
class ELayoutError : public pdf::EReportError {
public:
    using EReportError::EReportError;
};

}  // namespace reports
