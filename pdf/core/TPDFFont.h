#pragma once

#include <cstdint>
#include <string>

#include "pdf/core/TPDFObject.h"

namespace pdf {

enum TPDFFontType : std::uint8_t { pfType0, pfType1, pfTrueType, pfCID };

// A PDF font of the job, registered in the font register and written at job
// end by SaveFont. This is what the document core reads of it: the resource
// name, the identity key and the kind. The font code derives the real fonts.
class TPDFFont : public TPDFObject {
public:
    // The PDF name with the subset prefix (page resources, "Tf").
    const std::string& FontName() const { return FFontName; }
    // The name without the prefix: the font's identity in the register.
    const std::string& RawFontName() const { return FRawFontName; }
    TPDFFontType FontType() const { return FFontType; }

    // Appends the font's finished objects at the given position (job end).
    virtual void SaveFont(std::int64_t position) = 0;

protected:
    std::string FFontName;
    std::string FRawFontName;
    TPDFFontType FFontType = pfTrueType;
};

}  // namespace pdf
