/*
 * Writes a finished page object in one pass, taking its images, fonts and annotations from the
 * managers and lists of the object table. The page holds only its size and the numbers of the
 * objects it refers to. Those numbers start at 0, so the setters have to run before CreatePage.
 */
#include "pdf/core/TPDFPage.h"

#include <unordered_set>

#include "pdf/core/TPDFAction.h"
#include "pdf/core/TPDFXref.h"
#include "pdf/text/fonts/TPDFFont.h"

namespace pdf {

namespace {
std::string Ref(int number) { return std::to_string(number) + " 0 R"; }
}  // namespace

void TPDFPage::CreatePage(TPDFXref& xref) {
    WriteLine(std::to_string(FReferenceNumber) + " 0 obj");
    WriteLine("<< /Type /Page");
    WriteLine("/Parent " + Ref(FPageTreeReference));
    // The width is a whole number, while the height may have a fraction and so goes through
    // ExtToStr.
    WriteLine("/MediaBox [0 0 " + std::to_string(FPageWidth) + " " + ExtToStr(FPageHeight) + "]");
    WriteLine("/Resources <<");
    WriteLine("/XObject <<");
    // Images and actions are matched against the table's page count, not against FPageNo.
    const int page = xref.PageCount();
    auto& images = xref.PDFImageManager();
    // A shared picture used twice on the page has two records of one name;
    // a dictionary names each key once.
    std::unordered_set<std::string> listed;
    for (const TPDFImage* image : images.GetPDFImagesForPage(page)) {
        if (listed.insert(image->ImageName).second)
            WriteLine("/" + image->ImageName + " " + Ref(image->ReferenceNumber));
    }
    WriteLine(">>");
    WriteLine("/Font <<");
    auto& fonts = xref.PDFFontManager();
    // Fonts are not tracked by page, so the loop takes the whole list and leaves out pfCID fonts.
    for (int i = 0; i < fonts.GetPDFFontCount(); ++i) {
        const TPDFFont* font = fonts.GetPDFFontForIndex(i);
        if (font->FontType() != pfCID) WriteLine("/" + font->FontName() + " " + Ref(font->ReferenceNumber()));
    }
    WriteLine(">>");
    WriteLine("/ProcSet " + Ref(FProcSetReference));
    WriteLine("/ExtGState << /GS1 " + Ref(FGStateReference) + " >>");
    WriteLine(">>");
    // The array is written even when no action belongs to this page, and is then empty.
    WriteLine("/Annots [");
    for (int i = 0; i < xref.GetPDFActionCount(); ++i) {
        const TPDFAction* action = xref.GetPDFActionForIndex(i);
        if (action->Actionpage == page) WriteLine(Ref(action->ReferenceNumber()));
    }
    WriteLine("]");
    WriteLine("/Contents " + Ref(FContentReference));
    WriteLine(">>");
    WriteLine("endobj");
}

}  // namespace pdf
