#pragma once

#include <memory>
#include <string>

#include "pdf/core/TPDFXObject.h"

namespace platform {
class TMeasuringCanvas;
class TMemoryStream;
}  // namespace platform

namespace pdf {

class TDrawText;
class TPDFXref;

// One appearance stream of a form field: a form XObject of the field's size
// in which a text renderer draws the field, as it would draw the text on the
// page. Check boxes draw their check character in ZapfDingbats when State is
// on and nothing when it is off. The whole object is built when it is added
// to the object table and copied to the file by SaveXObject.
class TPDFXObjectForm : public TPDFXObject {
public:
    TPDFXObjectForm();
    ~TPDFXObjectForm() override;

    void CreateXObject() override;

    // The appearance's content: the field drawn between "/Tx BMC" and "EMC".
    void DrawAppearance();
    // Under PDF/A, which embeds every font, the check character is drawn as a
    // figure of lines instead of the reader's ZapfDingbats.
    void DrawCheckFigure(const std::string& checkCharacter);
    const platform::TMemoryStream& AppearanceStream() const { return *FAppearanceStream; }

    bool State = true;
    const TDrawText* DrawText = nullptr;  // the field's text command; not owned
    TPDFXref* PDFXRef = nullptr;
    platform::TMeasuringCanvas* GraphicsCanvas = nullptr;

private:
    std::unique_ptr<platform::TMemoryStream> FAppearanceStream;
};

}  // namespace pdf
