#pragma once

#include "pdf/core/EPDFError.h"

namespace pdf {

// A metafile or one of its records cannot be read: the message names the
// record (its standard name and byte offset) and what is wrong with it.
class EMetaFileError : public EPDFError {
public:
    using EPDFError::EPDFError;
};

}  // namespace pdf
