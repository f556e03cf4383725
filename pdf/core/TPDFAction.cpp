/*
 * Carries an annotation through two stages. Write, during the page, records stream and number and
 * draws into the page buffer; SaveAction, at job end, has CreateAction write the object to the
 * file.
 */
#include "pdf/core/TPDFAction.h"

#include "pdf/core/TPDFSettings.h"
#include "pdf/core/TPDFUtilsUnits.h"

namespace pdf {

TPDFAction::TPDFAction() : FPDFSettings(std::make_unique<TPDFSettings>()) {}

TPDFAction::~TPDFAction() = default;

void TPDFAction::Write(platform::TStream* outputStream, int objectNumber) {
    TPDFObject::Write(outputStream, objectNumber);
    DrawPageContent();
    MemoryStream = nullptr;  // the page's buffer ends with the page
}

void TPDFAction::SetPDFSettings(const TPDFSettings& settings) { FPDFSettings->Assign(settings); }

void TPDFAction::WriteBoundsRect() {
    auto pts = [](std::int32_t microns) { return TPDFUtils::MicronsToPoints(microns); };
    // PDF measures y upwards from the page's bottom edge, so both heights are subtracted: on a
    // page 842 points high, a box from 100 to 120 points down gives 722 and 742.
    WriteLine("/Rect[" + ExtToStr(pts(ActionBounds.Left)) + " " + ExtToStr(PageHeight - pts(ActionBounds.Bottom)) +
              " " + ExtToStr(pts(ActionBounds.Right)) + " " + ExtToStr(PageHeight - pts(ActionBounds.Top)) + "]");
}

void TPDFAction::SaveAction(std::int64_t position) {
    // Recorded before CreateAction writes, so the offset is the object's first byte.
    SetByteOffset(position);
    CreateAction();
}

void TPDFAction::WriteAnnotationStart() {
    WriteLine(std::to_string(FReferenceNumber) + " 0 obj");
    WriteLine("<< /Type /Annot");
    WriteBoundsRect();
}

void TPDFAction::WriteNullObject() {
    WriteLine(std::to_string(FReferenceNumber) + " 0 obj");
    WriteLine("null");
    WriteLine("endobj");
}

}  // namespace pdf
