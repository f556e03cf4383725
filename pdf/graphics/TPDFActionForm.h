#pragma once

#include <memory>
#include <string>

#include "pdf/core/TPDFAction.h"

namespace pdf {

class TDrawText;
class TPDFFont;
class TPDFXObjectForm;

// A form field: a widget annotation for a check box, a text box or a
// signature box, with its appearance streams. The field's box is drawn into
// the page when the annotation is added; the annotation and its appearances
// are made at job end.
class TPDFActionForm : public TPDFAction {
public:
    // Keeps its own copy of the command, its text as the command gives it.
    explicit TPDFActionForm(const TDrawText& command);
    ~TPDFActionForm() override;

    // The field's box, and the command's border over it.
    void DrawPageContent() override;
    void CreateAction() override;
    bool IsFormField() const override { return true; }
    const TPDFFont* ResourceFont() const override { return FResourceFont; }

    virtual void CreateCheckBoxField();
    virtual void CreateTextField();
    virtual void CreateSignatureField();

    // The field's box in the page: nothing for a transparent field that is
    // not an in-box check box; else a rectangle in the text's colour, framed
    // 2 pixels wide in the font's colour for the in-box check boxes.
    void DrawContentRect();
    // "Off" for an empty text, a single space or a single U+00A8; "Yes" else.
    static std::string CheckBoxState(const std::string& text);

    const TDrawText& DrawTextCommand() const { return *FDrawTextCommand; }

private:
    // Adds an appearance stream of the field's size to the object table.
    TPDFXObjectForm* AddAppearance(bool state);
    // The field's own font, registered in the job, for its default appearance.
    TPDFFont* RegisterFieldFont();
    std::string Title(const char* defaultPrefix) const;
    // "/DA<...>" with the font's resource name, size and colour.
    std::string DefaultAppearance(const std::string& fontName, int size) const;

    std::unique_ptr<TDrawText> FDrawTextCommand;
    const TPDFFont* FResourceFont = nullptr;
};

}  // namespace pdf
