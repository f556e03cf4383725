#include "pdf/core/TPDFForm.h"

#include "pdf/core/EPDFError.h"
#include "pdf/core/TPDFAction.h"
#include "pdf/core/TPDFXref.h"
#include "pdf/text/fonts/TPDFFont.h"

namespace pdf {

void TPDFForm::Write(platform::TStream* outputStream, int objectNumber) {
    TPDFObject::Write(outputStream, objectNumber);
    if (!PDFXRef) throw EPDFError("interactive form: no object table");
    WriteLine(std::to_string(objectNumber) + " 0 obj");
    WriteLine("<<");
    WriteLine("/NeedAppearances true");
    if (PDFXRef->SigPDF()) WriteLine("/SigFlags 3");
    WriteLine("/Fields[");
    for (int i = 0; i < PDFXRef->GetPDFActionCount(); ++i) {
        const TPDFAction* action = PDFXRef->GetPDFActionForIndex(i);
        if (action->IsFormField()) WriteLine(std::to_string(action->ReferenceNumber()) + " 0 R");
    }
    WriteLine("]");
    WriteLine("/DA(/ZapfDingbats 0 Tf 0 g)");
    WriteLine("/DR<<");
    WriteLine("/Font<<");
    auto& fonts = PDFXRef->PDFFontManager();
    for (int i = 0; i < fonts.GetPDFFontCount(); ++i) {
        const TPDFFont* font = fonts.GetPDFFontForIndex(i);
        if (font->FontType() == pfType1)
            WriteLine("/" + font->FontName() + " " + std::to_string(font->ReferenceNumber()) + " 0 R");
    }
    WriteLine(">>");
    WriteLine(">>");
    WriteLine(">>");
    WriteLine("endobj");
}

}  // namespace pdf
