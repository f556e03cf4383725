/*
 * Draws a command by turning it into a picture and handing that to a temporary TPDFRendererImage.
 * The picture is the command's own metafile when it offers one, or else a bitmap painted from the
 * command. Box and border are copied to a TDrawImage, so placement, stretching and the border
 * stroke are left to the image renderer. A counter kept across calls gives each picture its own
 * name.
 */
#include "pdf/graphics/TPDFRendererGeneric.h"

#include <memory>

#include "pdf/core/EPDFError.h"
#include "pdf/core/TDraw2DBarCode.h"
#include "pdf/core/TDrawBarCode.h"
#include "pdf/core/TDrawCommand.h"
#include "pdf/core/TDrawImage.h"
#include "pdf/core/TDrawRichText.h"
#include "pdf/core/TFileDeviceUtils.h"
#include "pdf/core/TPDFRendererManager.h"
#include "pdf/core/TPDFSettings.h"
#include "pdf/core/TPicture.h"
#include "pdf/graphics/TPDFRendererImage.h"

namespace pdf {

PDF_DEFINE_RENDERER_CLASS(TPDFRendererGeneric, TDrawCommand)
PDF_REGISTER_RENDERER(TPDFRendererGeneric)

void TPDFRendererGeneric::RenderToPDF() {
    if (!FDrawCommand) throw EPDFError("TPDFRendererGeneric: no draw command");
    TDrawCommand& command = *FDrawCommand;
    if (command.Width == 0 || command.Height == 0) return;

    const TPicture* metaFile = command.AsMetaFile();
    // A command that offers no drawing of itself, while nothing can paint
    // one, is skipped as a command without a renderer is.
    if (!metaFile && !command.PaintedBitmap() && !TFileDeviceUtils::HasPainter()) return;
    TDrawImage image;
    TPDFRendererImage renderer;
    // Counted only after the early returns, so a skipped command uses up no number.
    ++FImageCount;

    auto* richText = dynamic_cast<TDrawRichText*>(&command);
    // Forcing affects metafiles only: the image renderer then takes its raster path instead of
    // replaying the records.
    if (richText && (FPDFSettings->ExportRTFAsBitmap() || richText->ExportRTFAsBitmap)) renderer.SetForceImage(true);

    const int quality = FPDFSettings->MetafileToBitmapQuality();
    // A forced metafile is painted here only at quality 1. At quality 3, say, it is passed on as a
    // metafile and the image renderer enlarges and rasterises it.
    const bool asBitmap = !metaFile || (renderer.ForceImage() && quality == 1);
    std::unique_ptr<TPicture> bitmap;
    if (asBitmap) bitmap = TFileDeviceUtils::DrawCommandToBitmap(command, quality * 100, kWhite);

    image.Picture = bitmap ? *bitmap : *metaFile;
    const std::string source = image.Picture.SourceName();
    image.Picture.SetSourceName(command.ClassName() + (source.empty() ? std::string() : " " + source));
    // With OptimizeImageExport on, the image renderer shares pictures by name alone, so a repeated
    // name would show an earlier command's picture.
    image.ImageName = "Generic" + std::to_string(FImageCount);
    image.Left = command.Left;
    image.Top = command.Top;
    image.Width = command.Width;
    image.Height = command.Height;
    image.Border = command.Border;
    image.Stretch = true;

    TPDFRenderContext context = RenderContext();
    // Rich text and bar codes are drawn from their picture's own corner.
    TPDFSettings imageSettings;
    if (richText || dynamic_cast<TDrawBarCode*>(&command) || dynamic_cast<TDraw2DBarCode*>(&command)) {
        // The origin is switched off in a local copy, leaving the job's settings as they were. The
        // copy is declared outside this block because the context points to it until Render
        // returns.
        imageSettings.Assign(*FPDFSettings);
        imageSettings.SetCanvasInitOrigin(false);
        context.PDFSettings = &imageSettings;
    }
    renderer.Render(image, context);
}

}  // namespace pdf
