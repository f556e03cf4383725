/*
 * Parses the header before it makes a painter, so bytes that are not a metafile fail first, then
 * lets the reader replay the records through a graphics object onto that painter and returns its
 * picture.
 */
#include "pdf/graphics/MetaFileToBitmap.h"

#include "pdf/graphics/TEnhMetaHeader.h"
#include "pdf/graphics/TMetaFileReader.h"
#include "pdf/graphics/TMetaGraphicsBitmap.h"
#include "platform/graphics/TCairoPainter.h"

namespace pdf {

platform::TBitmap MetaFileToBitmap(std::string_view metafile, int width, int height, TColor background,
                                   std::vector<std::string>* errorLog) {
    const TEnhMetaHeader header = TEnhMetaHeader::Read(metafile);
    // A negative background, such as the -1 of an invalid colour, becomes white.
    platform::TCairoPainter painter(width, height,
                                    background < 0 ? platform::kWhite : static_cast<platform::TColor>(background));
    const TMetaRect target{0, 0, width, height};
    TMetaGraphicsBitmap graphics(painter, header, target);
    TMetaFileReader reader;
    reader.SetMetafile(metafile);
    reader.Execute(graphics, target);
    if (errorLog) *errorLog = reader.ErrorLog();
    return painter.ToBitmap();
}

}  // namespace pdf
