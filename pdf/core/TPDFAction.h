#pragma once

#include <cstdint>

#include "pdf/core/TPDFObject.h"
#include "pdf/core/TRect.h"

namespace platform {
class TMeasuringCanvas;
class TMemoryStream;
}  // namespace platform

namespace pdf {

class TPDFSettings;
class TPDFXref;

// Base of link and form-field annotations; listed in the page that was
// current at creation and written at job end by SaveAction.
class TPDFAction : public TPDFObject {
public:
    virtual void CreateAction() {}
    virtual void WriteBoundsRect() {}
    // Records the position as the offset and appends the annotation's bytes.
    virtual void SaveAction(std::int64_t position) = 0;
    // True for form-field annotations, which the interactive form lists.
    virtual bool IsFormField() const { return false; }

    // Microns: left, top, left + width, top + height of the draw command.
    TRect ActionBounds;
    std::int32_t Actionpage = 0;  // the object table's page count at creation
    double PageHeight = 0;        // points
    TPDFXref* PDFXRef = nullptr;
    platform::TMeasuringCanvas* GraphicsCanvas = nullptr;
    const TPDFSettings* PDFSettings = nullptr;
    platform::TMemoryStream* MemoryStream = nullptr;
};

}  // namespace pdf
