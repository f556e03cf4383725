/*
 * Writes the form dictionary in one pass over the registered actions and one over the fonts. The
 * first pass lists the fields and collects their fonts, which the second needs to choose the
 * resources, so the actions must already have their object numbers.
 */
#include "pdf/core/TPDFForm.h"

#include <unordered_set>

#include "pdf/core/EPDFError.h"
#include "pdf/core/TPDFAction.h"
#include "pdf/core/TPDFXref.h"
#include "pdf/text/fonts/TPDFFont.h"

namespace pdf {

namespace {
// Size 0 lets the reader fit the text size to the field.
constexpr const char* kDefaultAppearance = "/ZapfDingbats 0 Tf 0 g";
}

void TPDFForm::Write(platform::TStream* outputStream, int objectNumber) {
    TPDFObject::Write(outputStream, objectNumber);
    // Checked before the first line goes out, so a failure leaves no half-written object.
    if (!PDFXRef) throw EPDFError("interactive form: no object table");
    WriteLine(std::to_string(objectNumber) + " 0 obj");
    WriteLine("<<");
    if (!PDFA) WriteLine("/NeedAppearances true");
    if (PDFXRef->SigPDF()) WriteLine("/SigFlags 3");
    WriteLine("/Fields[");
    // A set, because several fields may share a font and a repeated resource name would make the
    // dictionary ambiguous.
    std::unordered_set<const TPDFFont*> fieldFonts;
    for (int i = 0; i < PDFXRef->GetPDFActionCount(); ++i) {
        const TPDFAction* action = PDFXRef->GetPDFActionForIndex(i);
        if (!action->IsFormField()) continue;
        WriteLine(std::to_string(action->ReferenceNumber()) + " 0 R");
        if (action->ResourceFont()) fieldFonts.insert(action->ResourceFont());
    }
    WriteLine("]");
    // A string of an encrypted document is encrypted like every other.
    WriteLine(FEncryptionKey.empty() ? std::string("/DA(") + kDefaultAppearance + ")"
                                     : "/DA<" + HexByteString(kDefaultAppearance) + ">");
    WriteLine("/DR<<");
    WriteLine("/Font<<");
    auto& fonts = PDFXRef->PDFFontManager();
    // Walks the register rather than the set, whose pointer order could change the output from run
    // to run.
    for (int i = 0; i < fonts.GetPDFFontCount(); ++i) {
        const TPDFFont* font = fonts.GetPDFFontForIndex(i);
        if (font->FontType() == pfType1 || fieldFonts.count(font))
            WriteLine("/" + font->FontName() + " " + std::to_string(font->ReferenceNumber()) + " 0 R");
        // Readers that redraw check boxes look their symbol font up by this name.
        if (font->FontType() == pfType1 && font->FontName() == "ZapfDingbats")
            WriteLine("/ZaDb " + std::to_string(font->ReferenceNumber()) + " 0 R");
    }
    // Closes /Font, then /DR, then the form dictionary.
    WriteLine(">>");
    WriteLine(">>");
    WriteLine(">>");
    WriteLine("endobj");
}

}  // namespace pdf
