// Image placement of the content canvas: the "cm" and "Do" lines of a
// picture and the image XObjects behind them.
#include <cmath>
#include <memory>

#include "pdf/core/EPDFError.h"
#include "pdf/core/TPDFImage.h"
#include "pdf/core/TPDFSettings.h"
#include "pdf/core/TPDFUtilsUnits.h"
#include "pdf/core/TPDFXref.h"
#include "pdf/graphics/TPDFXObjectImage.h"
#include "pdf/text/TPDFCanvas.h"
#include "platform/Screen.h"
#include "platform/graphics/TBitmap.h"

namespace pdf {

namespace {

// Builds the image object and hands its ownership to the object table. Without a table or settings
// it throws before anything is built.
void AddImageXObject(TPDFXref* xref, const TPDFSettings* settings, double w, double h, const std::string& name,
                     bool stretch, bool transparent, bool mask, platform::TBitmap& bitmap) {
    if (!xref || !settings) throw EPDFError("image \"" + name + "\": the canvas has no object table or settings");
    auto image = std::make_unique<TPDFXObjectImage>();
    image->PDFSettings().Assign(*settings);
    image->SetBitmap(&bitmap);
    image->SetName(name);
    image->SetWidth(w);
    image->SetHeight(h);
    image->SetStretch(stretch);
    image->SetTransparent(transparent);
    image->SetMask(mask);
    xref->Add(std::move(image));
}

// A one-time image of this page, named after the object it is about to become.
std::string RegisterMetaImage(TPDFXref* xref) {
    if (!xref) throw EPDFError("MetaImage: the canvas has no object table");
    auto image = std::make_unique<TPDFImage>();
    image->ImagePage = xref->PageCount();
    image->FirstImage = true;
    // The number is a forecast: with 41 objects in the table the image becomes 42 and is called
    // MetaImage42. It holds only if the image object is the next one added, so nothing may be
    // added between this call and DrawImage.
    image->ReferenceNumber = xref->GetPDFObjectCount() + 1;
    image->ImageName = "MetaImage" + std::to_string(image->ReferenceNumber);
    // Copied first, because image is null once it has been moved into the manager.
    std::string name = image->ImageName;
    xref->PDFImageManager().AddImage(std::move(image));
    return name;
}

}  // namespace

void TPDFCanvas::DrawImage(double left, double bottom, double w, double h, const std::string& name, bool stretch,
                           bool first, bool transparent, platform::TBitmap& bitmap) {
    // An image fills the unit square, so the matrix scales it to w by h and puts its lower left
    // corner at left, bottom.
    WriteLine(ExtToStr(w) + " 0 0 " + ExtToStr(h) + " " + ExtToStr(left) + " " + ExtToStr(bottom) + " cm");
    WriteLine("/" + name + " Do");
    // Only the first placement adds the object; later ones refer to it by name.
    if (first) AddImageXObject(FPDFXRef, FPDFSettings, w, h, name, stretch, transparent, false, bitmap);
}

// Writes nothing to the page, which is why the position is unused: it only adds the mask's object,
// under the image's name with "_Mask" appended.
void TPDFCanvas::DrawMask(double /*left*/, double /*bottom*/, double w, double h, const std::string& name,
                          bool stretch, platform::TBitmap& bitmap) {
    AddImageXObject(FPDFXRef, FPDFSettings, w, h, name + "_Mask", stretch, false, true, bitmap);
}

void TPDFCanvas::Draw(double x, double y, platform::TBitmap& bitmap) {
    if (bitmap.Empty()) return;  // nothing to show, and no image object can hold it
    const double w = TPDFUtils::PixelsToPoints(bitmap.Width(), platform::kScreenPixelsPerInch);
    const double h = TPDFUtils::PixelsToPoints(bitmap.Height(), platform::kScreenPixelsPerInch);
    const std::string name = RegisterMetaImage(FPDFXRef);
    // y is the top edge, so the height is taken off as well: page height 842, y 100 and h 50 put
    // the lower edge at 692.
    DrawImage(x, GetPageHeight() - (y + h), w, h, name, false, true, false, bitmap);
}

void TPDFCanvas::StretchDraw(double left, double top, double right, double bottom, platform::TBitmap& bitmap) {
    if (bitmap.Empty()) return;
    // The corners are used as page units, with no conversion from pixels, and the bitmap's own
    // size plays no part in w and h.
    const double w = std::abs(right - left);
    const double h = std::abs(bottom - top);
    const std::string name = RegisterMetaImage(FPDFXRef);
    DrawImage(left, GetPageHeight() - bottom, w, h, name, true, true, false, bitmap);
}

}  // namespace pdf
