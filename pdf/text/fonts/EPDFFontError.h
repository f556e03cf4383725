#pragma once

#include <string>

#include "pdf/core/EPDFError.h"

namespace pdf {

// A font program could not be embedded (read, subset or found in its
// collection). The message is the writer's error text; FontName() names the
// font it was raised for.
class EPDFFontError : public EPDFError {
public:
    EPDFFontError(const std::string& message, const std::string& fontName) : EPDFError(message), FFontName(fontName) {}
    const std::string& FontName() const { return FFontName; }

private:
    std::string FFontName;
};

}  // namespace pdf
