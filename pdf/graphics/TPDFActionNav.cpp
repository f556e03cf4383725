#include "pdf/graphics/TPDFActionNav.h"

#include "pdf/core/TPDFSettings.h"
#include "pdf/core/TPDFXref.h"

namespace pdf {

void TPDFActionNav::CreateAction() {
    const int page = PDFXRef ? PDFXRef->PageRefForPageNo(PageNo) : 0;
    if (page == 0) {
        WriteNullObject();
        if (PDFXRef)
            PDFXRef->AddJobNote("page " + std::to_string(LinkPageNo) + ": the link to page " + std::to_string(PageNo) +
                                " is not written: the file has no page " + std::to_string(PageNo));
        return;
    }
    WriteAnnotationStart();
    WriteLine("/Subtype /Link");
    WriteLine("/Border [0 0 0]");
    if (PDFSettings().PDFA()) WriteLine("/F 4");
    WriteLine("/Dest [" + std::to_string(page) + " 0 R /Fit]");
    WriteLine(">>");
    WriteLine("endobj");
}

}  // namespace pdf
