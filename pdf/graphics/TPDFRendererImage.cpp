/*
 * Places the picture of a TDrawImage on the page, by one of two paths. A metafile is normally
 * replayed as vector drawing, while raster pictures, and metafiles for which a bitmap is asked,
 * become an image object with an optional mask. Both paths first call ProcessImage, which leaves
 * the placement in the FImage fields for the drawing steps that follow. The drawing runs inside a
 * saved graphics state; border and link come after it is restored. Picture errors are rethrown
 * with the picture's description in front.
 */
#include "pdf/graphics/TPDFRendererImage.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "pdf/core/EPDFError.h"
#include "pdf/core/TDrawImage.h"
#include "pdf/core/TPDFAction.h"
#include "pdf/core/TPDFImage.h"
#include "pdf/core/TPDFRendererManager.h"
#include "pdf/core/TPDFSettings.h"
#include "pdf/core/TPDFUtilsBytes.h"
#include "pdf/core/TPDFUtilsUnits.h"
#include "pdf/core/TPDFXref.h"
#include "pdf/core/TRect.h"
#include "pdf/graphics/EMetaFileError.h"
#include "pdf/graphics/MetaFileToBitmap.h"
#include "pdf/graphics/TMetaFileReader.h"
#include "pdf/graphics/TMetaGraphicsPDF.h"
#include "pdf/graphics/TPDFActionUtils.h"
#include "pdf/graphics/TPDFUtilsDrawBorder.h"
#include "pdf/text/TPDFCanvas.h"
#include "platform/Screen.h"
#include "platform/Stream.h"
#include "platform/graphics/EImageError.h"
#include "platform/graphics/TBitmap.h"

namespace pdf {

PDF_DEFINE_RENDERER_CLASS(TPDFRendererImage, TDrawImage)
PDF_REGISTER_RENDERER(TPDFRendererImage)

namespace {

// Two decimals, halves to the even neighbour.
double RoundTo2(double value) { return std::nearbyint(value * 100.0) / 100.0; }

double PixelsToPoints(int pixels) { return TPDFUtils::PixelsToPoints(pixels, platform::kScreenPixelsPerInch); }

}  // namespace

void TPDFRendererImage::SetDrawCommand(TDrawCommand* command) {
    TPDFRenderer::SetDrawCommand(command);
    FDrawImage = dynamic_cast<TDrawImage*>(command);
}

// Works byte by byte, so a multi-byte character becomes several #XX groups. "#" is escaped too,
// which keeps different texts from giving the same name: "Logo 1" becomes "Logo#201", while
// "Logo#201" becomes "Logo#23201".
std::string TPDFRendererImage::PDFName(std::string_view text) {
    static const std::string_view kDelimiters = "()<>[]{}/%#";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Without the cast, bytes above 0x7F could be negative where char is signed.
        const auto b = static_cast<unsigned char>(ch);
        if (b > 0x20 && b < 0x7F && kDelimiters.find(ch) == std::string_view::npos) {
            out += ch;
        } else {
            out += '#';
            out += TPDFUtils::BytesToHex(std::string_view(&ch, 1), true);
        }
    }
    return out;
}

// Usable at any stage of an error: without an object table the page is left out, and without a
// command only an empty name is given.
std::string TPDFRendererImage::DescribePicture() const {
    std::string text = "image \"" + (FDrawImage ? FDrawImage->ImageName : std::string()) + "\"";
    if (FPDFXRef) text += " on page " + std::to_string(FPDFXRef->PageCount());
    if (!FDrawImage) return text;
    const TPicture& picture = FDrawImage->Picture;
    text += " (";
    if (!picture.SourceName().empty()) text += picture.SourceName() + "; ";
    text += std::string(TPicture::FormatName(picture.Format())) + ", " + std::to_string(picture.Data().size()) +
            " bytes)";
    return text;
}

platform::TBitmap TPDFRendererImage::GetGraphicAsBitmap() const {
    const TPicture& picture = FDrawImage->Picture;
    if (!picture.IsMetafile()) {
        try {
            return picture.DecodeBitmap();
        } catch (const platform::EImageError& e) {
            throw platform::EImageError(DescribePicture() + ": " + e.what());
        }
    }
    // The metafile stretched onto a bitmap of its size times the quality.
    const TEnhMetaHeader header = MetaFileHeader();
    // The product is formed in 64 bits, so that CheckSize sees the true size before the casts to
    // int. A metafile of 200 x 100 pixels at quality 3 gives a bitmap of 600 x 300, yet
    // RenderToPDF still places it as 200 x 100.
    const std::int64_t quality = FPDFSettings->MetafileToBitmapQuality();
    const std::int64_t width = header.PixelWidth() * quality, height = header.PixelHeight() * quality;
    // An empty bitmap makes RenderToPDF return without drawing.
    if (width == 0 || height == 0) return {};
    try {
        platform::TBitmap::CheckSize(width, height, "metafile bitmap");
        return MetaFileToBitmap(picture.Data(), static_cast<int>(width), static_cast<int>(height), kWhite);
    } catch (const platform::EImageError& e) {
        throw platform::EImageError(DescribePicture() + ": " + e.what());
    } catch (const EMetaFileError& e) {
        throw EMetaFileError(DescribePicture() + ": " + e.what());
    }
}

void TPDFRendererImage::RenderToPDF() {
    if (!FDrawImage) throw EPDFError("TPDFRendererImage: the draw command is not a TDrawImage");
    TDrawImage& image = *FDrawImage;
    if (image.Picture.Empty()) return;
    const bool metafile = image.Picture.IsMetafile();
    // A metafile stays vector only if the command, the settings and the calling renderer all
    // refrain from asking for a bitmap.
    const bool vector = metafile && !image.ExportMetafileAsBitmap && !FPDFSettings->ExportMetaFileAsBitmap() &&
                        !FForceImage;
    // The picture's pixel size: a metafile's from its frame, a raster
    // picture's once decoded (a picture that decodes to nothing draws nothing).
    int pictureWidth = 0, pictureHeight = 0;
    platform::TBitmap bitmap;
    if (metafile) {
        const TEnhMetaHeader header = MetaFileHeader();
        pictureWidth = header.PixelWidth();
        pictureHeight = header.PixelHeight();
    }
    if (!vector) {
        // Decoded before the canvas is touched, so a picture that fails or turns out empty leaves
        // no open graphics state behind. An empty one also gets no border and no link.
        bitmap = GetGraphicAsBitmap();
        if (bitmap.Empty()) return;
        if (!metafile) {
            pictureWidth = bitmap.Width();
            pictureHeight = bitmap.Height();
        }
    }

    TPDFCanvas& canvas = *FPDFCanvas;
    // Remembered because CreateMetaFile makes the canvas work with the box's height; it is handed
    // back after the state has been reset.
    const double pageHeight = canvas.GetPageHeight();
    canvas.SaveGraphicsState();
    // Compared in screen pixels; one side larger than the box is enough. A stretched picture is
    // sized to the box and needs no clip. The clip belongs to the state saved above, so it ends
    // before the border is drawn.
    const bool truncated = TPDFUtils::MicronsToPixels(image.Width) < pictureWidth ||
                           TPDFUtils::MicronsToPixels(image.Height) < pictureHeight;
    if (truncated && !image.Stretch) ClipImage();
    if (vector)
        CreateMetaFile(pictureWidth, pictureHeight);
    else
        CreateImage(bitmap, pictureWidth, pictureHeight);
    canvas.RestoreGraphicsState();
    canvas.InitialGraphicsState();
    canvas.SavePageHeight(pageHeight);

    if (image.Border.Visible) {
        if (!FMemoryStream) throw EPDFError("TPDFRendererImage: no content stream to write to");
        // DrawBorder adds Right and Bottom to the left and top edges, so this rectangle carries
        // width and height in those two places, not coordinates.
        TPDFUtils::DrawBorder(*FMemoryStream, image, TRect{image.Left, image.Top, image.Width, image.Height}, canvas);
    }
    if (!image.HyperLink.empty()) CreateAction();
}

TEnhMetaHeader TPDFRendererImage::MetaFileHeader() const {
    try {
        return TEnhMetaHeader::Read(FDrawImage->Picture.Data());
    } catch (const EMetaFileError& e) {
        throw EMetaFileError(DescribePicture() + ": " + e.what());
    }
}

void TPDFRendererImage::CreateMetaFile(int pictureWidth, int pictureHeight) {
    const TDrawImage& image = *FDrawImage;
    // ProcessImage gives the placement in points; the code below works out the matching size in
    // pixels for the same stretch cases, so the two must be changed together.
    ProcessImage(pictureWidth, pictureHeight);
    // The replay size in screen pixels.
    int width = pictureWidth, height = pictureHeight;
    if (image.Stretch) {
        const int boxWidth = TPDFUtils::MicronsToPixels(image.Width), boxHeight = TPDFUtils::MicronsToPixels(image.Height);
        if (!image.MaintainAspectRatio) {
            width = boxWidth;
            height = boxHeight;
        } else {
            // The smaller ratio makes the whole picture fit. For 200 x 100 pixels in a box of 300
            // x 300, r is min(1.5, 3) = 1.5 and the replay size 300 x 150. An empty picture gets 0
            // instead of a division by zero.
            const double r = pictureWidth > 0 && pictureHeight > 0
                                 ? std::min(double(boxWidth) / pictureWidth, double(boxHeight) / pictureHeight)
                                 : 0.0;
            width = static_cast<int>(std::trunc(pictureWidth * r));
            height = static_cast<int>(std::trunc(pictureHeight * r));
        }
    }
    TPDFCanvas& canvas = *FPDFCanvas;
    canvas.Comment("Start Metafile");
    const double boxHeight = TPDFUtils::MicronsToPoints(image.Height);
    // FImageBottom counts from the foot of the page, so the second argument turns it into the
    // distance of the picture's top from the page's top: 842 - 600 - 100 = 142 for a page height
    // of 842, a bottom of 600 and a height of 100.
    canvas.SelectCoordintateSpace(FImageLeft, FPageHeight - FImageBottom - FImageHeight, boxHeight);
    canvas.SavePageHeight(boxHeight);
    canvas.SaveGraphicsState();
    // Taken after the save above, so the loop below stops at this level and leaves that save to
    // its own restore. If depth is 3 and the replay ends at 5, the loop restores twice.
    const int depth = canvas.GraphicsStateIndex();
    {
        // The inner scope destroys the graphics object before the states are unwound, so anything
        // it still wrote then would land inside the picture's state.
        TMetaGraphicsPDF graphics(canvas);
        TMetaFileReader reader;
        reader.SetMetafile(image.Picture);
        try {
            reader.Execute(graphics, TMetaRect{0, 0, width, height});
        } catch (const EMetaFileError& e) {
            throw EMetaFileError(DescribePicture() + ": " + e.what());
        }
    }
    // States the metafile left open (a SaveDC without its RestoreDC) close
    // here, so that the picture's own state and height come back.
    while (canvas.GraphicsStateIndex() > depth) canvas.RestoreGraphicsState();
    canvas.RestoreGraphicsState();
    canvas.RestorePageHeight();
    canvas.Comment("End Metafile");
}

void TPDFRendererImage::CreateAction() {
    // No action means no object is added; otherwise the object table takes ownership.
    if (std::unique_ptr<TPDFAction> action = TPDFActionUtils::CreateAction(*FDrawImage, *this))
        FPDFXRef->AddObject(std::move(action));
}

void TPDFRendererImage::ClipImage() {
    const TDrawImage& image = *FDrawImage;
    FPDFCanvas->ClipRectangle(TPDFUtils::MicronsToPoints(image.Left), TPDFUtils::MicronsToPoints(image.Top),
                              TPDFUtils::MicronsToPoints(image.Width), TPDFUtils::MicronsToPoints(image.Height));
}

// Turns the box, measured from the top of the page, into PDF user space, where y grows upwards.
// With a page height of 842, a top of 100 and a box height of 50, the box's bottom bb is 842 - 150
// = 692. The results stay in the FImage fields until the next picture.
void TPDFRendererImage::ProcessImage(int pictureWidth, int pictureHeight) {
    const TDrawImage& image = *FDrawImage;
    const double sw = PixelsToPoints(pictureWidth), sh = PixelsToPoints(pictureHeight);
    const double bx = TPDFUtils::MicronsToPoints(image.Left);
    const double top = TPDFUtils::MicronsToPoints(image.Top);
    const double bw = TPDFUtils::MicronsToPoints(image.Width);
    const double bh = TPDFUtils::MicronsToPoints(image.Height);
    const double bb = RoundTo2(FPageHeight - (top + bh));

    // A picture of w x h aligned in the box; topBottom is its bottom when it sits at the top.
    auto place = [&](double w, double h, double topBottom) {
        FImageWidth = w;
        FImageHeight = h;
        // With a box at 50 that is 200 wide and a picture 100 wide, the left edge is 100 when
        // centred, 150 at the right and 50 otherwise. An unstretched picture wider than the box
        // may start left of it; ClipImage cuts that off.
        FImageLeft = image.AlignHorizontal == ahCenter  ? bx + bw / 2 - w / 2
                     : image.AlignHorizontal == ahRight ? bx + bw - w
                                                        : bx;
        FImageBottom = image.AlignVertical == avCenter   ? bb + bh / 2 - h / 2
                       : image.AlignVertical == avBottom ? bb
                                                         : topBottom;
    };
    if (!image.Stretch) {
        place(sw, sh, RoundTo2(FPageHeight - (top + sh)));
    } else if (image.MaintainAspectRatio) {
        // The ratio may exceed 1, so small pictures are enlarged to the box as well.
        const double r = sw > 0 && sh > 0 ? std::min(bw / sw, bh / sh) : 0.0;
        const double aw = sw * r, ah = sh * r;
        place(aw, ah, bb + bh - ah);
    } else {
        // The picture fills the box exactly, so alignment has no effect here.
        FImageWidth = bw;
        FImageHeight = bh;
        FImageLeft = bx;
        FImageBottom = bb;
    }
}

void TPDFRendererImage::CreateImage(platform::TBitmap& bitmap, int pictureWidth, int pictureHeight) {
    if (!FPDFXRef) throw EPDFError("TPDFRendererImage: no object table");
    const TDrawImage& image = *FDrawImage;
    TPDFImageManager& images = FPDFXRef->PDFImageManager();
    auto record = std::make_unique<TPDFImage>();
    record->ImagePage = FPDFXRef->PageCount();
    record->Transparent = image.Transparent;
    // An empty name says nothing about the picture, so it is never shared.
    if (FPDFSettings->OptimizeImageExport() && !image.ImageName.empty()) {
        record->ImageName = PDFName(image.ImageName);
        // Only the name is compared, not the picture's bytes, so different pictures need different
        // names while sharing is on.
        if (images.ImageExists(record->ImageName)) {
            record->ReferenceNumber = images.ImageReferenceForName(record->ImageName);
        } else {
            record->FirstImage = true;
            // This is a forecast of the next object number, so nothing may be added to the object
            // table before the image itself is written.
            record->ReferenceNumber = FPDFXRef->GetPDFObjectCount() + 1;
        }
    } else {
        record->FirstImage = true;
        record->ReferenceNumber = FPDFXRef->GetPDFObjectCount() + 1;
        // The number sets apart pictures of the same name: with reference 12, "Logo" becomes
        // "Logo12" and an empty name "Image12".
        record->ImageName = (image.ImageName.empty() ? std::string("Image") : PDFName(image.ImageName)) +
                            std::to_string(record->ReferenceNumber);
    }
    ProcessImage(pictureWidth, pictureHeight);
    RenderImage(bitmap, *record);
    // Registered only after drawing, so if RenderImage throws, the name is not recorded as
    // existing. RenderImage uses the record by reference while it is still owned here.
    images.AddImage(std::move(record));
}

void TPDFRendererImage::RenderImage(platform::TBitmap& bitmap, TPDFImage& record) {
    const bool stretch = FDrawImage->Stretch;
    FPDFCanvas->DrawImage(FImageLeft, FImageBottom, FImageWidth, FImageHeight, record.ImageName, stretch,
                          record.FirstImage, record.Transparent, bitmap);
    // A repeated image relies on the mask made at its first use.
    if (!record.Transparent || !record.FirstImage) return;
    // The image is already encoded; the recolouring only shapes the mask, in
    // which white and the transparent colour are see-through.
    const platform::TColor color = bitmap.TransparentColor() & 0xFFFFFF;
    // Changes the caller's bitmap in place, so it must follow DrawImage; earlier, the recolouring
    // would show in the picture itself.
    if (color != platform::kWhite) bitmap.ReplaceColor(color, platform::kWhite);
    platform::TBitmap mask = bitmap;
    mask.Mask(platform::kWhite);
    FPDFCanvas->DrawMask(FImageLeft, FImageBottom, FImageWidth, FImageHeight, record.ImageName, stretch, mask);
}

}  // namespace pdf
