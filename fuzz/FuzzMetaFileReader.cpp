// Fuzz target of the metafile reader: any bytes are replayed into the bitmap
// receiver. Errors of the program's own (a metafile that cannot be read at
// all) are expected; anything else, a crash, a leak or undefined behaviour
// is a finding.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pdf/graphics/TEnhMetaHeader.h"
#include "pdf/graphics/TMetaFileReader.h"
#include "pdf/graphics/TMetaGraphicsBitmap.h"
#include "platform/Exception.h"
#include "platform/graphics/TCairoPainter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    pdf::TMetaFileReader reader;
    reader.SetMetafile(bytes);
    try {
        const pdf::TEnhMetaHeader header = pdf::TEnhMetaHeader::Read(bytes);
        platform::TCairoPainter painter(64, 48);
        const pdf::TMetaRect target{0, 0, 64, 48};
        pdf::TMetaGraphicsBitmap graphics(painter, header, target);
        reader.Execute(graphics, target);
        painter.ToBitmap();
    } catch (const platform::Exception&) {
    }
    return 0;
}
