#include "pdf/graphics/TPDFActionForm.h"

#include <cstdlib>

#include "pdf/core/EPDFError.h"
#include "pdf/core/TDrawShape.h"
#include "pdf/core/TDrawText.h"
#include "pdf/core/TPDFPage.h"
#include "pdf/core/TPDFSettings.h"
#include "pdf/core/TPDFUtilsUnits.h"
#include "pdf/core/TPDFXref.h"
#include "pdf/core/TRect.h"
#include "pdf/graphics/TPDFRendererShape.h"
#include "pdf/graphics/TPDFUtilsDrawBorder.h"
#include "pdf/graphics/TPDFUtilsForms.h"
#include "pdf/graphics/TPDFXObjectForm.h"
#include "pdf/text/TPDFCanvas.h"
#include "pdf/text/TPDFFontResolver.h"
#include "pdf/text/TPDFRendererText.h"
#include "pdf/text/TPDFUtilsCanvas.h"
#include "pdf/text/fonts/TPDFFont.h"
#include "pdf/text/fonts/TPDFFontManager.h"
#include "platform/Stream.h"
#include "platform/fonts/TMeasuringCanvas.h"

namespace pdf {

namespace {

bool IsCheckBox(TPDFFormFieldType type) { return type >= fftCheck && type <= fftXInBox; }
bool IsInBox(TPDFFormFieldType type) { return type == fftCheckInBox || type == fftXInBox; }

// The object number of the file's n-th page (1-based); 0 when there is none.
int PageRefForPageIndex(const TPDFXref& xref, int index) {
    int seen = 0;
    for (int i = 0; i < xref.GetPDFObjectCount(); ++i)
        if (const auto* page = dynamic_cast<const TPDFPage*>(xref.GetPDFObjectForIndex(i)); page && ++seen == index)
            return page->ReferenceNumber();
    return 0;
}

// The measuring canvas at the text renderers' resolution while the field's
// font is chosen, so that its metrics are those the page's text is measured with.
class TMeasuringResolution {
public:
    TMeasuringResolution(platform::TMeasuringCanvas& canvas, int pixelsPerInch)
        : FCanvas(canvas), FPixelsPerInch(canvas.PixelsPerInch()) {
        FCanvas.SetPixelsPerInch(pixelsPerInch);
    }
    ~TMeasuringResolution() { FCanvas.SetPixelsPerInch(FPixelsPerInch); }
    TMeasuringResolution(const TMeasuringResolution&) = delete;
    TMeasuringResolution& operator=(const TMeasuringResolution&) = delete;

private:
    platform::TMeasuringCanvas& FCanvas;
    int FPixelsPerInch;
};

}  // namespace

TPDFActionForm::TPDFActionForm(const TDrawText& command) : FDrawTextCommand(std::make_unique<TDrawText>(command)) {
    FDrawTextCommand->Text = command.GetText();
}

TPDFActionForm::~TPDFActionForm() = default;

std::string TPDFActionForm::CheckBoxState(const std::string& text) {
    return text.empty() || text == " " || text == "\xC2\xA8" ? "Off" : "Yes";
}

void TPDFActionForm::DrawPageContent() {
    DrawContentRect();
    const TDrawText& t = *FDrawTextCommand;
    // After the box, so that its fill does not cover half the border's width.
    if (!t.Border.Visible) return;
    if (!MemoryStream) throw EPDFError("form field " + std::to_string(FReferenceNumber) + ": no page to draw its border in");
    TPDFCanvas canvas;
    canvas.SetContentStream(MemoryStream);
    canvas.SetPDFSettings(FPDFSettings.get());
    canvas.SetPDFXRef(PDFXRef);
    canvas.SetGraphicsCanvas(GraphicsCanvas);
    canvas.SetPageHeight(PageHeight);
    TPDFUtils::DrawBorder(*MemoryStream, t, TRect{t.Left, t.Top, t.Width, t.Height}, canvas);
}

void TPDFActionForm::DrawContentRect() {
    const TDrawText& t = *FDrawTextCommand;
    const bool inBox = IsInBox(t.FormFieldType);
    if (!inBox && t.Transparent) return;
    if (!MemoryStream) throw EPDFError("form field " + std::to_string(FReferenceNumber) + ": no page to draw its box in");
    TDrawShape shape;
    shape.Left = t.Left;
    shape.Top = t.Top;
    shape.Width = t.Width;
    shape.Height = t.Height;
    shape.ShapeType = stRectangle;
    shape.Pen.Style = inBox ? psSolid : psClear;
    shape.Pen.Width = 2;
    shape.Pen.Color = t.Font.Color;
    shape.Brush.Style = t.Transparent ? bsClear : bsSolid;
    shape.Brush.Color = t.Color;
    TPDFRendererShape renderer;
    renderer.Render(shape, {MemoryStream, FPDFSettings.get(), PDFXRef, PageHeight, nullptr, GraphicsCanvas});
}

TPDFXObjectForm* TPDFActionForm::AddAppearance(bool state) {
    if (!PDFXRef) throw EPDFError("form field " + std::to_string(FReferenceNumber) + ": no object table");
    auto appearance = std::make_unique<TPDFXObjectForm>();
    appearance->State = state;
    appearance->DrawText = FDrawTextCommand.get();
    appearance->PDFXRef = PDFXRef;
    appearance->GraphicsCanvas = GraphicsCanvas;
    appearance->PDFSettings().Assign(*FPDFSettings);
    appearance->SetWidth(TPDFUtils::MicronsToPoints(FDrawTextCommand->Width));
    appearance->SetHeight(TPDFUtils::MicronsToPoints(FDrawTextCommand->Height));
    return PDFXRef->Add(std::move(appearance));
}

TPDFFont* TPDFActionForm::RegisterFieldFont() {
    if (!PDFXRef || !GraphicsCanvas)
        throw EPDFError("form field " + std::to_string(FReferenceNumber) + ": its font needs a measuring canvas");
    TMeasuringResolution resolution(*GraphicsCanvas, TPDFRendererText::kMeasuringPixelsPerInch);
    TFont font = FDrawTextCommand->Font;
    const std::string text = FDrawTextCommand->Text.empty() ? std::string(" ") : FDrawTextCommand->Text;
    TPDFFontResolver resolver;
    const TPDFResolvedFont resolved = resolver.ResolveFont(font, text, *FPDFSettings, *PDFXRef, *GraphicsCanvas);
    TPDFFont* pdfFont = resolver.RegisterFont(font, resolved, *FPDFSettings, *PDFXRef);
    // A field left empty still gets a font with a character in it.
    if (FDrawTextCommand->Text.empty()) PDFXRef->PDFFontManager().AddCharacters(resolved.RawFontName, " ");
    return pdfFont;
}

std::string TPDFActionForm::Title(const char* defaultPrefix) const {
    const std::string& title = FDrawTextCommand->FormFieldTitle;
    return title.empty() ? defaultPrefix + std::to_string(FReferenceNumber) : title;
}

std::string TPDFActionForm::DefaultAppearance(const std::string& fontName, int size) const {
    return "/DA<" +
           HexByteString("/" + fontName + " " + std::to_string(std::abs(size)) + " Tf " +
                         TPDFUtils::ConvertRGB(FDrawTextCommand->Font.Color) + " rg") +
           ">";
}

void TPDFActionForm::CreateAction() {
    WriteAnnotationStart();
    WriteLine("/Subtype /Widget");
    WriteLine("/P " + std::to_string(PDFXRef ? PageRefForPageIndex(*PDFXRef, Actionpage) : 0) + " 0 R");
    const TPDFFormFieldType type = FDrawTextCommand->FormFieldType;
    if (IsCheckBox(type))
        CreateCheckBoxField();
    else if (type == fftSignature)
        CreateSignatureField();
    else
        CreateTextField();
    WriteLine(">>");
    WriteLine("endobj");
}

void TPDFActionForm::CreateCheckBoxField() {
    const TDrawText& t = *FDrawTextCommand;
    const std::string title = Title("CheckBox");
    const std::string state = CheckBoxState(t.Text);
    const TPDFXObjectForm* on = AddAppearance(true);
    const TPDFXObjectForm* off = AddAppearance(false);
    WriteLine("/F 4");
    WriteLine("/AS/" + state);
    WriteLine("/V/" + state);
    WriteLine("/H/P");
    WriteLine("/FT/Btn");
    WriteLine("/DA<" + HexByteString("/ZapfDingbats 0 Tf " + TPDFUtils::ConvertRGB(t.Font.Color) + " rg") + ">");
    WriteLine("/T<" + HexTextString(title) + ">");
    WriteLine("/MK<<");
    WriteLine("/CA<" + HexByteString(TPDFUtils::CheckCharacter(t.FormFieldType)) + ">");
    WriteLine(">>");
    WriteLine("/AP<<");
    WriteLine("/N<<");
    WriteLine("/Yes " + on->Reference());
    WriteLine("/Off " + off->Reference());
    WriteLine(">>");
    WriteLine(">>");
}

void TPDFActionForm::CreateTextField() {
    const TDrawText& t = *FDrawTextCommand;
    const TPDFXObjectForm* appearance = AddAppearance(false);
    const TPDFFont* font = RegisterFieldFont();
    FResourceFont = font;
    WriteLine("/F 4");
    WriteLine("/V<" + HexTextString(t.Text) + ">");
    WriteLine("/Q 0");
    WriteLine("/FT/Tx");
    WriteLine(DefaultAppearance(font->FontName(), t.Font.Size));
    WriteLine("/T<" + HexTextString(Title("TextBox")) + ">");
    WriteLine("/MK<<");
    WriteLine(">>");
    WriteLine("/AP<<");
    WriteLine("/N " + appearance->Reference());
    WriteLine(">>");
}

void TPDFActionForm::CreateSignatureField() {
    const TDrawText& t = *FDrawTextCommand;
    const TPDFXObjectForm* appearance = AddAppearance(false);
    const TPDFFont* font = RegisterFieldFont();
    FResourceFont = font;
    WriteLine("/F 4");
    WriteLine("/FT/Sig");
    WriteLine(DefaultAppearance(font->FontName(), t.Font.Size));
    WriteLine("/T<" + HexTextString(Title("SignatureBox")) + ">");
    // The box's text is drawn nowhere else.
    WriteLine("/AP<<");
    WriteLine("/N " + appearance->Reference());
    WriteLine(">>");
}

}  // namespace pdf
