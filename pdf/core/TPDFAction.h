#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "pdf/core/TPDFObject.h"
#include "pdf/core/TRect.h"

namespace platform {
class TMeasuringCanvas;
class TMemoryStream;
}  // namespace platform

namespace pdf {

class TPDFFont;
class TPDFSettings;
class TPDFXref;

// Base of link and form-field annotations. Numbered while its page is drawn
// and listed in that page's /Annots; its bytes are written at job end by
// SaveAction, when every page object exists.
class TPDFAction : public TPDFObject {
public:
    TPDFAction();
    ~TPDFAction() override;

    // Records stream and number and draws what the annotation shows in the
    // page (DrawPageContent); nothing reaches the file yet.
    void Write(platform::TStream* outputStream, int objectNumber) override;
    // What the annotation draws into the page's content stream while the page is drawn.
    virtual void DrawPageContent() {}
    // Writes the whole annotation object at the end of the output stream.
    virtual void CreateAction() = 0;
    // "/Rect[left bottom right top]" in PDF user space.
    virtual void WriteBoundsRect();
    // Records the position as the offset, then CreateAction.
    virtual void SaveAction(std::int64_t position);
    // True for form-field annotations, which the interactive form lists.
    virtual bool IsFormField() const { return false; }
    // The font its default appearance names, which the form's resources
    // must hold; nullptr when it names none of its own.
    virtual const TPDFFont* ResourceFont() const { return nullptr; }

    // The lines every annotation starts with: its number, the type and the rectangle.
    void WriteAnnotationStart();
    // An annotation that cannot be completed (a link to a page the file does
    // not have): the number is already listed in its page's /Annots, so the
    // object is written as null, which readers skip.
    void WriteNullObject();

    // A copy of the settings the annotation was made with.
    const TPDFSettings& PDFSettings() const { return *FPDFSettings; }
    void SetPDFSettings(const TPDFSettings& settings);

    // Microns: left, top, left + width, top + height of the draw command.
    TRect ActionBounds;
    std::int32_t Actionpage = 0;  // the object table's page count at creation
    double PageHeight = 0;        // points
    TPDFXref* PDFXRef = nullptr;
    platform::TMeasuringCanvas* GraphicsCanvas = nullptr;
    // The page's content stream while the page is drawn; nullptr afterwards.
    platform::TMemoryStream* MemoryStream = nullptr;

protected:
    std::unique_ptr<TPDFSettings> FPDFSettings;
};

}  // namespace pdf
