#pragma once

#include "platform/Exception.h"

namespace pdf {

// Errors of the report engine's classes that the PDF writer raises itself
// (for example a page-height stack fault of the content canvas).
class EReportError : public platform::Exception {
public:
    using Exception::Exception;
};

}  // namespace pdf
