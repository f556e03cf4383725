#pragma once

#include "platform/Exception.h"

namespace platform {

// A picture could not be decoded or encoded: unknown format, corrupt or truncated data, or a
// size beyond what a bitmap may hold. The message says what was wrong; the caller adds the
// picture's name.
class EImageError : public Exception {
public:
    using Exception::Exception;
};

}  // namespace platform
