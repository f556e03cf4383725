#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pdf/core/DrawTypes.h"
#include "platform/graphics/TBitmap.h"

namespace pdf {

// A metafile painted into a bitmap of width x height pixels over the
// background: the metafile's frame fills the bitmap (the picture is
// stretched as a metafile drawn into a box is). When errorLog is given it
// receives the reader's entries for the records that were not drawn.
// Raises EMetaFileError when the bytes are not a metafile and
// platform::EImageError for a size beyond what a bitmap may hold.
platform::TBitmap MetaFileToBitmap(std::string_view metafile, int width, int height, TColor background = kWhite,
                                   std::vector<std::string>* errorLog = nullptr);

}  // namespace pdf
