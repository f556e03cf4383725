#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// Base of every error the program raises. The message names what failed and
// where (a key path, a record, a font, a file), never a bare "error".
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

// A file or stream could not be opened, read or written.
class EStreamError : public Exception {
public:
    using Exception::Exception;
};

}  // namespace platform
