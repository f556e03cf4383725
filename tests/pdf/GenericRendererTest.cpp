// The generic renderer: rich text, bar codes and borders reach the page as
// their bitmap, stretched into their box under a running name.
#include <gtest/gtest.h>

#include "pdf/core/EPDFError.h"
#include "pdf/core/TDraw2DBarCode.h"
#include "pdf/core/TDrawBarCode.h"
#include "pdf/core/TDrawBorder.h"
#include "pdf/core/TDrawRichText.h"
#include "pdf/core/TFileDeviceUtils.h"
#include "pdf/graphics/TMetaFileWriter.h"
#include "support/ImageJob.h"
#include "support/PageHarness.h"
#include "support/TestSupport.h"

using namespace pdf;
using namespace testing_support;
using platform::MakeColor;

namespace {

using Lines = std::vector<std::string>;
// Renders commands that have no text or vector form of their own here and checks how their picture
// lands on the page. Most tests read the content operators from a page harness, while the last
// prints a file and samples its pixels. Three sources are covered: a bitmap carried by the
// command, a metafile, which wins over the bitmap, and a painter installed in TFileDeviceUtils,
// asked when the command has neither. The painter is shared by the whole process, so a test that
// sets it must clear it again.
constexpr double kPage = kA4HeightPoints;

// The cm lines of pictures stretched into the boxes (mm) of the tests, without keeping their
// aspect: the box's size, its left edge, its bottom rounded to two decimals.
const char* const kCm20x30Size40x20 = "113.385888 0 0 56.692944 56.692944 700.16 cm";
const char* const kCm100x50Size30x10 = "85.039416 0 0 28.346472 283.46472 671.81 cm";

template <typename T>
T Command(double left, double top, double width, double height, const std::string& bitmap) {
    T command;
    command.Left = Mm(left);
    command.Top = Mm(top);
    command.Width = Mm(width);
    command.Height = Mm(height);
    // Empty bytes leave the command without a bitmap, which the metafile and painter tests rely
    // on.
    if (!bitmap.empty()) command.Bitmap.LoadFromBytes(bitmap);
    return command;
}

TEST(GenericRenderer, BitmapsArePlacedStretchedInTheirBoxUnderARunningName) {
    TPageHarness page(kPage);
    const std::string png = PngOf(Filled(10, 5, MakeColor(0, 0, 0)));
    auto rich = Command<TDrawRichText>(20, 30, 40, 20, png);
    EXPECT_EQ(ContentLines(page.Render(rich)), (Lines{"q", kCm20x30Size40x20, "/Generic1 Do", "Q"}));
    // The next picture must be /Generic2, so the counter moves only when something is drawn.
    auto empty = Command<TDrawBarCode>(20, 30, 0, 20, png);  // no width: nothing, and no name used
    EXPECT_EQ(page.Render(empty), "");
    auto bar = Command<TDrawBarCode>(100, 50, 30, 10, png);
    EXPECT_EQ(ContentLines(page.Render(bar)), (Lines{"q", kCm100x50Size30x10, "/Generic2 Do", "Q"}));
    // Sharing by name never joins them: each is its own picture.
    page.Settings().SetOptimizeImageExport(true);
    // The same PNG bytes as before, now with sharing on, must still get a new name.
    auto border = Command<TDrawBorder>(10, 10, 50, 50, png);
    border.Border.Visible = true;
    Lines lines = ContentLines(page.Render(border));
    ASSERT_GT(lines.size(), 4u);
    EXPECT_EQ(lines[2], "/Generic3 Do");
    EXPECT_EQ(lines[5], "/GS1 gs") << "the command's border follows";
}

TEST(GenericRenderer, AMetafileIsReplayedAsVectorsEvenWhenABitmapIsThereToo) {
    TPageHarness page(kPage);
    TMetaFileWriter writer(40, 20);
    writer.Rectangle({0, 0, 40, 20});
    const std::string emf = writer.Finish();
    auto onlyMetafile = Command<TDrawRichText>(20, 30, 40, 20, "");
    onlyMetafile.MetaFile.LoadFromBytes(emf);
    const Lines lines = ContentLines(page.Render(onlyMetafile));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1], "%Start Metafile");
    EXPECT_EQ(lines[lines.size() - 2], "%End Metafile");
    auto both = Command<TDrawRichText>(20, 30, 40, 20, PngOf(Filled(4, 4, 0)));
    both.MetaFile.LoadFromBytes(emf);
    // Equal output alone shows that the bitmap was ignored; the count of 0 adds that it was not
    // stored as an unused image either.
    EXPECT_EQ(ContentLines(page.Render(both)), lines);
    EXPECT_EQ(page.Xref().PDFImageManager().GetPDFImageCount(), 0);
}

// Stands in for the real painter and records how it was called. The painter is passed as a plain
// static function with no object behind it, so the record has to be static, and Calls must be
// reset before each render.
struct TPainted {
    static inline int Calls = 0;
    static inline int Scale = 0;
    static inline TColor Background = 0;
    static std::unique_ptr<TPicture> Paint(const TDrawCommand&, int scalePercent, TColor background) {
        ++Calls;
        Scale = scalePercent;
        Background = background;
        return std::make_unique<TPicture>(PngOf(Filled(8, 8, MakeColor(250, 0, 0))));
    }
};

TEST(GenericRenderer, ACommandWithoutAMetafileIsPaintedOverWhiteAtTheQualitysScale) {
    TPageHarness page(kPage);
    auto rich = Command<TDrawRichText>(20, 30, 40, 20, "");
    EXPECT_EQ(page.Render(rich), "") << "nothing can paint it: skipped like a command without a renderer";

    TFileDeviceUtils::SetPainter(&TPainted::Paint);
    // Runs on every way out, including the early return of a failed ASSERT, so later tests do not
    // inherit the painter.
    struct TRestore {
        ~TRestore() { TFileDeviceUtils::SetPainter(nullptr); }
    } restore;
    for (int quality : {3, 1, 10}) {
        SCOPED_TRACE(quality);
        page.Settings().SetMetafileToBitmapQuality(quality);
        TPainted::Calls = 0;
        Lines lines = ContentLines(page.Render(rich));
        EXPECT_EQ(TPainted::Calls, 1);
        // Quality 3 asks for 300 percent. The painted picture is 8 x 8 pixels each time, yet the
        // placement stays the same, because it comes from the box.
        EXPECT_EQ(TPainted::Scale, quality * 100);
        EXPECT_EQ(TPainted::Background, kWhite);
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[1], kCm20x30Size40x20);
    }
}

TEST(GenericRenderer, ReadersSeeTheBitmapFillingTheBox) {
    TTempDir dir;
    TImageJob job;
    // Lossy compression would blend the two neighbouring pixels.
    job.Settings.SetUseJPEGCompression(false);
    // 2 x 1 pixels, red and blue, stretched to 60 x 20 mm.
    platform::TBitmap bitmap = Filled(2, 1, MakeColor(255, 0, 0));
    bitmap.SetPixel(1, 0, MakeColor(0, 0, 255));
    job.Add(std::make_unique<TDrawBarCode>(Command<TDrawBarCode>(20, 40, 60, 20, PngOf(bitmap))));
    job.Print(dir.File("generic.pdf"));
    EXPECT_PDF_VALID(dir.File("generic.pdf"));
    auto list = PdfImagesList(dir.File("generic.pdf"));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Width, 2);
    EXPECT_EQ(list[0].Height, 1);
    // At 72 pixels per inch one pixel is one point, so MmPt gives pixel positions directly.
    TRaster raster = Rasterise(dir.File("generic.pdf"), 72, dir.Path());
    int r, g, b;
    // The box spans 20 to 80 mm across and 40 to 60 mm down. The probes lie 2 mm inside opposite
    // corners, far from the middle, where a reader may smooth red into blue.
    raster.At(MmPt(22), MmPt(42), r, g, b);
    EXPECT_GT(r, 200);
    EXPECT_LT(b, 50);
    raster.At(MmPt(78), MmPt(58), r, g, b);
    EXPECT_LT(r, 50);
    EXPECT_GT(b, 200);
    raster.At(MmPt(82), MmPt(50), r, g, b);  // right of the box
    EXPECT_EQ(r + g + b, 3 * 255);
}

}  // namespace
