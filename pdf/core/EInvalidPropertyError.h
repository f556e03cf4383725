#pragma once

#include "platform/Exception.h"

namespace pdf {

// A draw command's property holds a value its renderer cannot draw (for
// example an unknown shape type). The report engine's error class of that name.
class EInvalidPropertyError : public platform::Exception {
public:
    using Exception::Exception;
};

}  // namespace pdf
