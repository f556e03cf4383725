#pragma once

#include "platform/Exception.h"

namespace reports {

// A text that is not a value of the type asked for; the message says what
// was expected ("expected a number such as 1.234,56").
class EConvertError : public platform::Exception {
public:
    using Exception::Exception;
};

}  // namespace reports
