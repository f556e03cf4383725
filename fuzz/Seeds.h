#pragma once

#include <string>
#include <vector>

// What a target's replay driver (ReplayMain.cpp) runs besides the files it
// is given: the target's own seeds, and the ending of their file names when
// they are written out as a corpus.
namespace fuzz {

std::vector<std::string> Seeds();
extern const char* const kSeedExtension;

}  // namespace fuzz
