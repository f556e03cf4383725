#pragma once

#include <string>
#include <string_view>

#include "pdf/core/TPDFRenderer.h"
#include "pdf/core/TPDFRendererClass.h"
#include "pdf/graphics/TEnhMetaHeader.h"

namespace platform {
class TBitmap;
}

namespace pdf {

class TDrawImage;
class TPDFImage;

// Pictures of TDrawImage commands. Raster pictures become image XObjects,
// shared by ImageName within a job when OptimizeImageExport is on; the
// placement is computed directly in PDF user space.
class TPDFRendererImage : public TPDFRenderer {
    PDF_RENDERER_CLASS()
public:
    void SetDrawCommand(TDrawCommand* command) override;
    // Nothing at all for a command without a picture. Raises
    // platform::EImageError naming the picture when it cannot be decoded.
    void RenderToPDF() override;
    // The link annotation of a picture with a HyperLink.
    virtual void CreateAction();

    TDrawImage* DrawImage() const { return FDrawImage; }

    // Placement of the last picture, in points (left and bottom in PDF user space).
    double ImageLeft() const { return FImageLeft; }
    double ImageBottom() const { return FImageBottom; }
    double ImageWidth() const { return FImageWidth; }
    double ImageHeight() const { return FImageHeight; }
    // Set by the generic renderer: draw a metafile as a bitmap.
    bool ForceImage() const { return FForceImage; }
    void SetForceImage(bool v) { FForceImage = v; }

    // The steps of RenderToPDF.
    // Clips to the command's box.
    void ClipImage();
    // The placement of a picture of that pixel size in the command's box.
    void ProcessImage(int pictureWidth, int pictureHeight);
    // The raster path: the image record, the XObject on first use, the "Do".
    // The raster path for a picture of that pixel size (a metafile's bitmap
    // is larger by the bitmap quality).
    void CreateImage(platform::TBitmap& bitmap, int pictureWidth, int pictureHeight);
    // The vector path: the metafile replayed into the page, placed as a
    // picture of that pixel size.
    void CreateMetaFile(int pictureWidth, int pictureHeight);
    void RenderImage(platform::TBitmap& bitmap, TPDFImage& record);

    // The text as a PDF name (without the "/"): bytes outside the regular
    // characters are written as #XX, so any picture name gives a valid name.
    static std::string PDFName(std::string_view text);
    // "image "<name>" on page <n> (<source>; <format>, <size> bytes)", for errors.
    std::string DescribePicture() const;

private:
    // The picture decoded, a metafile painted at MetafileToBitmapQuality
    // times its size; raises EImageError or EMetaFileError with the picture named.
    platform::TBitmap GetGraphicAsBitmap() const;
    // Raises EMetaFileError with the picture named when it has no header.
    TEnhMetaHeader MetaFileHeader() const;

    TDrawImage* FDrawImage = nullptr;
    double FImageLeft = 0;
    double FImageBottom = 0;
    double FImageWidth = 0;
    double FImageHeight = 0;
    bool FForceImage = false;
};

}  // namespace pdf
