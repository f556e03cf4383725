/*
 * Draws a form field's appearance into a memory stream and then wraps that content in a form
 * XObject written to FTempStream. CreateXObject drives both stages, so DrawText, the settings and
 * the cross-reference table have to be set before it runs. The drawing takes one of two paths: a
 * text renderer working on an adjusted copy of the command or, for check boxes under PDF/A, lines
 * stroked through a separate canvas. Both paths end in the same memory stream, between the same
 * marked-content operators.
 */
#include "pdf/graphics/TPDFXObjectForm.h"

#include <algorithm>
#include <cstdlib>

#include "pdf/core/EPDFError.h"
#include "pdf/core/TDrawText.h"
#include "pdf/core/TPDFSettings.h"
#include "pdf/core/TPDFUtilsBytes.h"
#include "pdf/core/TPDFUtilsEncrypt.h"
#include "pdf/core/TPDFUtilsWrite.h"
#include "pdf/core/TPDFXref.h"
#include "pdf/core/TPen.h"
#include "pdf/graphics/TPDFUtilsForms.h"
#include "pdf/text/TPDFCanvas.h"
#include "pdf/text/TPDFRendererStandardText.h"
#include "pdf/text/TPDFRendererText.h"
#include "pdf/text/fonts/TPDFFont.h"
#include "platform/Stream.h"

namespace pdf {

namespace {
constexpr const char* kCheckFont = "ZapfDingbats";

// Relies on the order of the enumerators: a type placed between fftCheck and fftXInBox counts as a
// check box.
bool IsCheckBox(TPDFFormFieldType type) { return type >= fftCheck && type <= fftXInBox; }
}  // namespace

TPDFXObjectForm::TPDFXObjectForm() : FAppearanceStream(std::make_unique<platform::TMemoryStream>()) {}

TPDFXObjectForm::~TPDFXObjectForm() = default;

// Appends to FAppearanceStream without emptying it, so calling this as well as CreateXObject would
// put the content there twice.
void TPDFXObjectForm::DrawAppearance() {
    if (!DrawText) throw EPDFError("appearance stream " + std::to_string(FReferenceNumber) + ": no form field");
    platform::TMemoryStream& out = *FAppearanceStream;
    TPDFUtils::WriteLine(out, "/Tx BMC");
    TDrawText field(*DrawText);
    field.FormField = false;
    field.Hyperlink.clear();  // the field's own annotation stands for the command
    // The form has its own coordinate system starting at 0 0, as /BBox says, so the field's
    // position on the page is dropped.
    field.Left = 0;
    field.Top = 0;
    // The border is drawn in the page, where its graphics state is a resource;
    // so is the field's box, which a background drawn here would paint over
    // the border in every reader that draws the appearance.
    field.Border.Visible = false;
    field.Transparent = true;
    const bool checkBox = IsCheckBox(DrawText->FormFieldType);
    const std::string check = TPDFUtils::CheckCharacter(DrawText->FormFieldType);
    // An unchecked box leaves an empty BMC and EMC pair. The early return has to write EMC itself,
    // since BMC is already in the stream.
    if (checkBox && PDFSettings().PDFA()) {
        // The page's field box carries background and frame.
        if (State) DrawCheckFigure(check);
        TPDFUtils::WriteLine(out, "EMC");
        return;
    }
    TPDFRendererText renderer;
    if (checkBox) {
        // The mark is a ZapfDingbats character code; in the field's own font "4" would show as the
        // digit four.
        field.Font.Name = kCheckFont;
        field.Font.Style = TFontStyles{};
        field.Text = State ? check : std::string();
        field.WrappedText.clear();
        field.Alignment = taCenter;
        field.VerticalAlignment = avCenter;
        field.Angle = 0;
        field.AutoSize = false;
        renderer.GetTextRendererInstance(TPDFRendererStandardText::StaticClass())->PDFCanvas().AddType1Font(kCheckFont);
    }
    renderer.Render(field, {&out, FPDFSettings.get(), PDFXRef, FHeight, nullptr, GraphicsCanvas});
    TPDFUtils::WriteLine(out, "EMC");
}

void TPDFXObjectForm::DrawCheckFigure(const std::string& checkCharacter) {
    TPDFCanvas canvas;
    canvas.SetContentStream(FAppearanceStream.get());
    canvas.SetPDFSettings(FPDFSettings.get());
    canvas.SetPDFXRef(PDFXRef);
    canvas.SetPageHeight(FHeight);
    // A square of the font's size (at most the box), centred in the box.
    const double size = std::min({static_cast<double>(std::abs(DrawText->Font.Size)), FWidth, FHeight});
    const double x = (FWidth - size) / 2, y = (FHeight - size) / 2;
    TPen pen;
    pen.Color = DrawText->Font.Color;
    canvas.SaveGraphicsState();
    canvas.SelectPen(pen, size * 0.15);
    canvas.SetLineCap(TPDFCanvas::lcRound);
    // The cross needs two separate subpaths. Any other character draws the tick as one joined
    // line; y grows downwards, so 0.8 is its lowest point.
    if (checkCharacter == "6") {
        canvas.MoveTo(x + size * 0.2, y + size * 0.2);
        canvas.LineTo(x + size * 0.8, y + size * 0.8);
        canvas.MoveTo(x + size * 0.2, y + size * 0.8);
        canvas.LineTo(x + size * 0.8, y + size * 0.2);
    } else {
        canvas.MoveTo(x + size * 0.15, y + size * 0.55);
        canvas.LineTo(x + size * 0.4, y + size * 0.8);
        canvas.LineTo(x + size * 0.85, y + size * 0.2);
    }
    canvas.ExecuteStroke();
    canvas.RestoreGraphicsState();
}

void TPDFXObjectForm::CreateXObject() {
    // Drawing comes first, so a missing DrawText throws before the object header is written, and
    // the font list below can include fonts added while drawing.
    DrawAppearance();
    platform::TStream& out = *FTempStream;
    auto line = [&](const std::string& text) { TPDFUtils::WriteLine(out, text); };
    line(std::to_string(FReferenceNumber) + " 0 obj");
    line("<< /Type /XObject");
    line("/Subtype /Form");
    line("/BBox[0 0 " + ExtToStr(FWidth) + " " + ExtToStr(FHeight) + "]");
    line("/Resources <<");
    line("/ProcSet[/PDF/Text]");
    line("/Font <<");
    if (PDFXRef) {
        auto& fonts = PDFXRef->PDFFontManager();
        for (int i = 0; i < fonts.GetPDFFontCount(); ++i) {
            const TPDFFont* font = fonts.GetPDFFontForIndex(i);
            // Fonts are listed whether or not this field uses them; CID fonts are left out.
            if (font->FontType() != pfCID) line("/" + font->FontName() + " " + font->Reference());
        }
    }
    line(">>");
    line(">>");
    line("/Filter /FlateDecode");

    platform::TMemoryStream data;
    // Works on a copy, so AppearanceStream() still returns the plain content after compression and
    // encryption.
    data.Write(FAppearanceStream->Data());
    TPDFUtils::CompressStream(data, PDFSettings().CompressionLevel());
    TPDFUtils::EncryptStream(data, FEncryptionKey, FEncryptionType, FKeyLength, 0, FReferenceNumber);
    TPDFUtils::WriteMem(out, "/Length ");
    // The length is filled in afterwards. Start and end enclose the data alone, so the line end
    // before endstream is not counted.
    const std::int64_t lengthPosition = TPDFUtils::WriteLengthPlaceholder(out);
    line(">>");
    line("stream");
    const std::int64_t start = out.Position();
    out.Write(data.Data());
    const std::int64_t end = out.Position();
    line("");
    line("endstream");
    line("endobj");
    TPDFUtils::PatchLength(out, lengthPosition, end - start);
}

}  // namespace pdf
