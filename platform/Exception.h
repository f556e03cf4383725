#pragma once

#include <stdexcept>
#include <string>
#include <utility>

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

// A file operation that the operating system refused; Reason is its own
// text for why ("No such file or directory").
class EFileError : public EStreamError {
public:
    EFileError(const std::string& message, std::string reason) : EStreamError(message), FReason(std::move(reason)) {}
    const std::string& Reason() const { return FReason; }

private:
    std::string FReason;
};

}  // namespace platform
