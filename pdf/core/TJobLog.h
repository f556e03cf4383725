#pragma once

#include <functional>
#include <string>

namespace pdf {

// Where a print job's warnings go: what a reader of the finished file would
// miss without failing the job (characters no installed font can draw, links
// that cannot be written). One line per call, UTF-8, without the program's or
// the job's name.
using TJobLog = std::function<void(const std::string& line)>;

}  // namespace pdf
