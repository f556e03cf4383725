#pragma once

#include "platform/Exception.h"

namespace reports {

// A page file that cannot be read: the message names the file and the key
// path of the fault (for example pages[2].DrawCommands[5].Font.Style[0]).
class EPageFileError : public platform::Exception {
public:
    using Exception::Exception;
};

}  // namespace reports
