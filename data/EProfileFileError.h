#pragma once

#include <string>

#include "platform/Exception.h"

namespace data {

// The profile file cannot be read, or one of its lines breaks its format.
// Line is the 1-based number of that line, 0 when the fault is the whole
// file's. The message never holds a password.
class EProfileFileError : public platform::Exception {
public:
    EProfileFileError(const std::string& message, int line) : platform::Exception(message), FLine(line) {}
    int Line() const { return FLine; }

private:
    int FLine;
};

}  // namespace data
