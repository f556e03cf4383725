#pragma once

#include <cstdint>

#include "pdf/graphics/TMetaBrush.h"
#include "pdf/graphics/TMetaFont.h"
#include "pdf/graphics/TMetaPen.h"

namespace pdf {

enum TGDIObjectType : std::uint8_t { gdiBrush, gdiFont, gdiPen };

// One pen, brush or font a metafile creates, kept in the reader's object
// table at the index the record names. The object is its values: selecting
// it copies them into the receiver's pen, brush or font.
class TMetaGDIObject {
public:
    TGDIObjectType GDIObjectType = gdiBrush;
    // The one matching GDIObjectType; the others keep their defaults.
    TMetaBrush Brush;
    TMetaFont Font;
    TMetaPen Pen;
    // Escapement of a font, tenths of a degree.
    std::int32_t FontAngle = 0;
};

}  // namespace pdf
