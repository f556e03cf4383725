#pragma once

#include "platform/Exception.h"

namespace pdf {

// A print job that the report engine cannot carry on with (for example a
// metafile operation the PDF replay does not support). The engine's error
// class of that name.
class EPrintError : public platform::Exception {
public:
    using Exception::Exception;
};

}  // namespace pdf
