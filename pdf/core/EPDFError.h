#pragma once

#include "platform/Exception.h"

namespace pdf {

// Errors of the PDF writer: a job that cannot be written as asked.
class EPDFError : public platform::Exception {
public:
    using Exception::Exception;
};

}  // namespace pdf
