#pragma once

#include <string>
#include <vector>

namespace fuzz {

// Metafiles written by TMetaFileWriter that between them use every record it
// writes: the writer's part of the reader's seed corpus.
std::vector<std::string> MetaFileSeeds();

}  // namespace fuzz
