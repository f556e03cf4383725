// Whole jobs with pictures through the PDF device, checked by real readers:
// the image objects and their numbering (qpdf, pdfimages -list), and where
// the pictures land and what shows through them (pdftoppm).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "pdf/core/TDrawImage.h"
#include "pdf/core/TDrawShape.h"
#include "platform/Stream.h"
#include "platform/Zlib.h"
#include "platform/graphics/JpegCodec.h"
#include "platform/graphics/PngCodec.h"
#include "support/ImageJob.h"
#include "support/PageHarness.h"
#include "support/PdfInspect.h"
#include "support/TestSupport.h"

using namespace pdf;
using namespace testing_support;
using platform::MakeColor;

namespace {

// Prints small jobs to a PDF in a temporary folder and reads the file back in three ways. A test
// fills a TImageJob and prints it, runs the validity and drawing checks, and only then looks at
// details. Object text shows names, numbers and sample bytes, the picture list shows what a reader
// finds, and a raster shows which colour lands at a given point. The helpers turn those sources
// into exact line matches and tolerant colour matches, so pictures use few flat colours wherever a
// raster is sampled.
constexpr platform::TColor kRed = MakeColor(255, 0, 0), kGreen = MakeColor(0, 255, 0), kBlue = MakeColor(0, 0, 255);

// Objects whose text holds the line.
std::vector<int> ObjectsWith(const TPdfInspect& pdf, const std::string& line) {
    std::vector<int> found;
    // Object numbers start at 1 and the count is itself a valid number. The result is therefore
    // ascending, which lets the tests take the first entry for the object written under the lowest
    // number.
    for (int n = 1; n <= pdf.ObjectCount(); ++n) {
        auto lines = pdf.ObjectLines(n);
        if (std::find(lines.begin(), lines.end(), line) != lines.end()) found.push_back(n);
    }
    return found;
}

// Compares whole lines: a reference to object 12 does not pass for one to object 2, and extra text
// on the line makes the match fail.
bool HasLine(const TPdfInspect& pdf, int object, const std::string& line) {
    auto lines = pdf.ObjectLines(object);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::string Ref(int n) { return std::to_string(n) + " 0 R"; }

// A blue square under the pictures, so that see-through pixels show blue.
std::unique_ptr<TDrawShape> Background(double left, double top, double size) {
    auto shape = std::make_unique<TDrawShape>();
    shape->Left = Mm(left);
    shape->Top = Mm(top);
    shape->Width = shape->Height = Mm(size);
    // The colour value keeps blue in its high byte, the reverse of the usual RRGGBB notation, so
    // this equals kBlue and not red.
    shape->Brush.Color = 0xFF0000;  // blue
    // Without an outline the square is plain fill up to its edge, and a sample there can only meet
    // the brush colour.
    shape->Pen.Style = psClear;
    return shape;
}

struct TRgb {
    int R, G, B;
};
// Takes points from the top left corner of the page with y growing downwards, so the MmPt of a
// picture's millimetres can be used directly.
TRgb PixelAt(const TRaster& raster, double xPt, double yPt) {
    TRgb c{};
    raster.At(xPt, yPt, c.R, c.G, c.B);
    return c;
}
// Each channel may be off by the tolerance, which absorbs JPEG loss and blending. Red, green, blue
// and white stay distinct, as two of them differ by 255 in at least one channel.
bool Near(TRgb c, platform::TColor want, int tolerance = 40) {
    return std::abs(c.R - platform::ColorRed(want)) <= tolerance &&
           std::abs(c.G - platform::ColorGreen(want)) <= tolerance &&
           std::abs(c.B - platform::ColorBlue(want)) <= tolerance;
}
// A macro and not a function, so that a failure is reported at the line of the test. The pixel is
// read once into c_, and the do/while makes the whole a single statement.
#define EXPECT_COLOR(raster, x, y, want)                                                                  \
    do {                                                                                                  \
        TRgb c_ = PixelAt(raster, x, y);                                                                  \
        EXPECT_TRUE(Near(c_, want)) << "at (" << (x) << ", " << (y) << "): " << c_.R << " " << c_.G << " " \
                                    << c_.B;                                                              \
    } while (0)

TEST(ImagePrint, SharedNameOnTwoPagesIsOneObject) {
    TTempDir dir;
    TImageJob job;
    const std::string png = PngOf(Filled(8, 8, kRed));
    job.AddPage();
    // Without a name argument the picture is called Logo, and it is this name that the three uses
    // share.
    job.Add(MakeImage(png, 10, 10, 20, 20));
    job.Add(MakeImage(png, 50, 10, 20, 20));  // twice on the first page
    job.AddPage();
    job.Add(MakeImage(png, 10, 10, 20, 20));
    job.Print(dir.File("shared.pdf"));
    EXPECT_PDF_VALID(dir.File("shared.pdf"));
    EXPECT_PDF_DRAWS_CLEANLY(dir.File("shared.pdf"));

    auto pdf = TPdfInspect::FromFile(dir.File("shared.pdf"));
    auto images = ObjectsWith(pdf, "/Subtype /Image");
    ASSERT_EQ(images.size(), 1u);
    // The page tree node has the type /Pages, which whole-line matching keeps out of this list.
    auto pages = ObjectsWith(pdf, "<< /Type /Page");
    ASSERT_EQ(pages.size(), 2u);
    for (int page : pages) EXPECT_TRUE(HasLine(pdf, page, "/Logo " + Ref(images[0]))) << pdf.Object(page);
    // The page lists the name once although it draws it twice.
    auto firstPage = pdf.ObjectLines(pages[0]);
    EXPECT_EQ(std::count(firstPage.begin(), firstPage.end(), "/Logo " + Ref(images[0])), 1);
    // Page 2 added no object between its content and its page object.
    EXPECT_EQ(pages[1], images[0] + 3);

    auto list = PdfImagesList(dir.File("shared.pdf"));
    // The list has an entry for each drawing and not for each object: two on page 1 and one on
    // page 2, all pointing at the same object number.
    ASSERT_EQ(list.size(), 3u);
    for (const auto& e : list) EXPECT_EQ(e.Object, images[0]);
}

TEST(ImagePrint, WithoutSharingEveryUseIsItsOwnObject) {
    TTempDir dir;
    TImageJob job;
    // Turns sharing off, so that equal names and equal bytes no longer lead to a common object.
    job.Settings.SetOptimizeImageExport(false);
    const std::string png = PngOf(Filled(8, 8, kRed));
    job.AddPage();
    job.Add(MakeImage(png, 10, 10, 20, 20));
    job.AddPage();
    job.Add(MakeImage(png, 10, 10, 20, 20));
    job.Print(dir.File("own.pdf"));
    EXPECT_PDF_VALID(dir.File("own.pdf"));
    EXPECT_PDF_DRAWS_CLEANLY(dir.File("own.pdf"));

    auto pdf = TPdfInspect::FromFile(dir.File("own.pdf"));
    auto images = ObjectsWith(pdf, "/Subtype /Image");
    ASSERT_EQ(images.size(), 2u);
    auto pages = ObjectsWith(pdf, "<< /Type /Page");
    ASSERT_EQ(pages.size(), 2u);
    // The resource name carries the object number to stay unique: a picture stored as object 5 is
    // listed as "/Logo5 5 0 R".
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(HasLine(pdf, pages[i], "/Logo" + std::to_string(images[i]) + " " + Ref(images[i])));
    auto list = PdfImagesList(dir.File("own.pdf"));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_NE(list[0].Object, list[1].Object);
}

// 4 x 4 cells of scale x scale pixels: the left half red, the right half
// white, the bottom-left cell given by the case.
std::string Keyed(platform::TColor bottomLeft, int scale = 1) {
    platform::TBitmap b = Filled(4 * scale, 4 * scale, platform::kWhite);
    // The right half keeps the white of Filled. At scale 1 the key condition holds for pixel (0,
    // 3) alone, at scale 16 for x 0 to 15 and y 48 to 63.
    for (int y = 0; y < 4 * scale; ++y)
        for (int x = 0; x < 4 * scale; ++x)
            if (x < 2 * scale) b.SetPixel(x, y, x < scale && y >= 3 * scale ? bottomLeft : kRed);
    return PngOf(b);
}

TEST(ImagePrint, TransparentPictureIsImageAndStencilMaskNumberedRightAfterIt) {
    struct TCase {
        const char* Name;
        platform::TColor BottomLeft;
        // The mask rows, 1 = see-through: white pixels, and the key colour when it is not white.
        std::string MaskRows;
    };
    // A row of four pixels fills the high bits of one byte and the low four stay zero. 0x30 is
    // 0011 0000, the two white pixels on the right; 0xB0 is 1011 0000, where the bottom-left pixel
    // joins them. A red key takes the whole left half too, which gives 0xF0. The explicit length
    // fixes the string at four rows.
    const TCase cases[] = {
        {"white bottom-left pixel: only white is see-through", platform::kWhite,
         std::string("\x30\x30\x30\xB0", 4)},
        {"green key: green and white are see-through", kGreen, std::string("\x30\x30\x30\xB0", 4)},
        {"red key: red and white are see-through", kRed, std::string("\xF0\xF0\xF0\xF0", 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TTempDir dir;
        TImageJob job;
        // Plain samples instead of JPEG, so that the stored colours can be compared byte for byte.
        job.Settings.SetUseJPEGCompression(false);
        auto& image = job.Add(MakeImage(Keyed(c.BottomLeft), 10, 10, 20, 20));
        image.Transparent = true;
        image.Stretch = true;
        job.Print(dir.File("mask.pdf"));
        EXPECT_PDF_VALID(dir.File("mask.pdf"));
        EXPECT_PDF_DRAWS_CLEANLY(dir.File("mask.pdf"));

        auto pdf = TPdfInspect::FromFile(dir.File("mask.pdf"));
        auto images = ObjectsWith(pdf, "/Subtype /Image");
        ASSERT_EQ(images.size(), 2u);
        const int n = images[0];
        // The image names its mask as the number after its own, so no other object may be numbered
        // between the two.
        EXPECT_EQ(images[1], n + 1);
        EXPECT_TRUE(HasLine(pdf, n, "/Mask " + Ref(n + 1)));
        EXPECT_TRUE(HasLine(pdf, n + 1, "/ImageMask true"));
        EXPECT_TRUE(HasLine(pdf, n + 1, "/BitsPerComponent 1"));
        EXPECT_EQ(pdf.StreamData(n + 1, true), c.MaskRows);
        // The image keeps its colours: it was encoded before the recolouring.
        const std::string rgb = pdf.StreamData(n, true);
        const std::string bottomLeft{static_cast<char>(platform::ColorRed(c.BottomLeft)),
                                     static_cast<char>(platform::ColorGreen(c.BottomLeft)),
                                     static_cast<char>(platform::ColorBlue(c.BottomLeft))};
        // Row 3 starts after 3 rows of 4 pixels with 3 bytes each, which is offset 36, and its
        // first three bytes are the bottom-left pixel.
        EXPECT_EQ(rgb.substr(36, 3), bottomLeft);
        auto list = PdfImagesList(dir.File("mask.pdf"));
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[0].Type, "image");
        EXPECT_EQ(list[1].Type, "mask");
        EXPECT_EQ(list[1].Bits, 1);
    }
}

TEST(ImagePrint, TheTransparentColourShowsWhatIsUnderneath) {
    TTempDir dir;
    TImageJob job;
    job.Settings.SetUseJPEGCompression(false);
    // Added before the picture, so it is drawn first and lies underneath.
    job.Add(Background(10, 10, 40));
    auto& image = job.Add(MakeImage(Keyed(kGreen), 10, 10, 40, 40));
    image.Transparent = true;
    image.Stretch = true;
    job.Print(dir.File("see.pdf"));
    EXPECT_PDF_VALID(dir.File("see.pdf"));
    EXPECT_PDF_DRAWS_CLEANLY(dir.File("see.pdf"));
    TRaster raster = Rasterise(dir.File("see.pdf"), 72, dir.Path());
    const double cell = MmPt(10);  // one picture pixel
    // Gives the centre of a cell, away from edges that may be blended. Cell (3, 1) is sampled at
    // 45 mm across and 25 mm down.
    auto at = [&](int x, int y) { return std::pair{MmPt(10) + cell * (x + 0.5), MmPt(10) + cell * (y + 0.5)}; };
    auto [rx, ry] = at(0, 0);
    EXPECT_COLOR(raster, rx, ry, kRed);  // painted
    auto [wx, wy] = at(3, 1);
    EXPECT_COLOR(raster, wx, wy, kBlue);  // white: see-through
    auto [gx, gy] = at(0, 3);
    EXPECT_COLOR(raster, gx, gy, kBlue);  // the key colour: see-through
}

TEST(ImagePrint, PicturesLandAtTheirPlaceAndSizeAndAreClippedToTheBox) {
    TTempDir dir;
    TImageJob job;
    // 60 x 30 pixels are 45 x 22.5 points, unstretched, at (20, 30) mm.
    job.Add(MakeImage(PngOf(Filled(60, 30, kRed)), 20, 30, 40, 20, "Plain"));
    // Stretched with its aspect ratio, centred in a 60 x 20 mm box at (20, 100) mm: 40 x 20 mm.
    auto& centred = job.Add(MakeImage(PngOf(Filled(20, 10, kGreen)), 20, 100, 60, 20, "Centred"));
    // The aspect ratio only matters together with Stretch; alone it would leave the picture at its
    // natural size.
    centred.Stretch = centred.MaintainAspectRatio = true;
    // The 40 mm wide picture leaves 20 mm of the box free, 10 mm on either side, so its left edge
    // moves from 20 to 30 mm.
    centred.AlignHorizontal = ahCenter;
    // 200 x 200 pixels unstretched in a 20 x 20 mm box at (120, 30) mm: clipped to the box.
    job.Add(MakeImage(PngOf(Filled(200, 200, kBlue)), 120, 30, 20, 20, "Big"));
    job.Print(dir.File("place.pdf"));
    EXPECT_PDF_VALID(dir.File("place.pdf"));
    EXPECT_PDF_DRAWS_CLEANLY(dir.File("place.pdf"));

    TRaster raster = Rasterise(dir.File("place.pdf"), 72, dir.Path());
    const double x0 = MmPt(20), y0 = MmPt(30);
    EXPECT_COLOR(raster, x0 + 2, y0 + 2, kRed);
    // Two points inside the far corner at (45, 22.5); the next two samples lie two points beyond
    // the right and the lower edge.
    EXPECT_COLOR(raster, x0 + 43, y0 + 20.5, kRed);
    EXPECT_COLOR(raster, x0 + 47, y0 + 10, platform::kWhite);
    EXPECT_COLOR(raster, x0 + 10, y0 + 24.5, platform::kWhite);

    const double cx = MmPt(30), cy = MmPt(100);
    EXPECT_COLOR(raster, cx + 2, cy + 2, kGreen);
    EXPECT_COLOR(raster, cx + MmPt(40) - 2, cy + MmPt(20) - 2, kGreen);
    EXPECT_COLOR(raster, cx - 3, cy + 5, platform::kWhite);
    EXPECT_COLOR(raster, cx + MmPt(40) + 3, cy + 5, platform::kWhite);

    // The picture is 150 points wide and high but the box only about 56.7, so the samples 3 points
    // outside the box would be blue if nothing clipped them.
    const double bx = MmPt(120), by = MmPt(30), bs = MmPt(20);
    EXPECT_COLOR(raster, bx + bs - 2, by + bs - 2, kBlue);
    EXPECT_COLOR(raster, bx + bs + 3, by + 5, platform::kWhite);  // the picture goes on, the clip stops it
    EXPECT_COLOR(raster, bx + 5, by + bs + 3, platform::kWhite);
}

TEST(ImagePrint, JpegAtLevel25IsQuality76AndTheMaskStaysFlate) {
    TTempDir dir;
    TImageJob job;
    platform::TBitmap picture = Filled(16, 16, platform::kWhite);
    // The gradient gives the encoder detail to lose, so the quality shows in the bytes. The
    // channels stay in range: red goes up to 210 and green down to 50.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) picture.SetPixel(x, y, MakeColor(x * 30, 200 - y * 10, 90));
    const std::string png = PngOf(picture);
    auto& image = job.Add(MakeImage(png, 10, 10, 30, 30));
    image.Transparent = true;
    job.Print(dir.File("jpeg.pdf"));
    EXPECT_PDF_VALID(dir.File("jpeg.pdf"));
    EXPECT_PDF_DRAWS_CLEANLY(dir.File("jpeg.pdf"));

    auto pdf = TPdfInspect::FromFile(dir.File("jpeg.pdf"));
    auto images = ObjectsWith(pdf, "/Subtype /Image");
    ASSERT_EQ(images.size(), 2u);
    EXPECT_TRUE(HasLine(pdf, images[0], "/Filter [/FlateDecode /DCTDecode]"));
    // Level 25 gives quality |25 - 101| = 76. Only the Flate layer is undone here, which leaves
    // the JPEG data, and it must equal the original picture encoded once, before any recolouring
    // for the mask.
    EXPECT_EQ(pdf.StreamData(images[0], true), platform::EncodeJPEG(platform::DecodePNG(png), 76));
    EXPECT_TRUE(HasLine(pdf, images[1], "/Filter /FlateDecode"));

    auto list = PdfImagesList(dir.File("jpeg.pdf"));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Encoding, "jpeg");
    EXPECT_EQ(list[0].Color, "rgb");
    // The tool reports "image" for data that is not JPEG.
    EXPECT_EQ(list[1].Encoding, "image");
}

TEST(ImagePrint, EncryptedImagesAndMasksStillDecode) {
    for (TEncryptionType cipher : {etRC4, etAES}) {
        SCOPED_TRACE(cipher == etAES ? "AES" : "RC4");
        TTempDir dir;
        TImageJob job;
        auto& encrypt = job.Settings.EncryptSettings();
        encrypt.SetEnabled(true);
        encrypt.SetEncryptionType(cipher);
        encrypt.SetKeyLength(kl128Bit);
        encrypt.SetUserPassword("");
        encrypt.SetOwnerPassword("owner");
        job.Add(Background(10, 10, 40));
        // Cells of 16 pixels: whole JPEG blocks of one colour.
        auto& image = job.Add(MakeImage(Keyed(kGreen, 16), 10, 10, 40, 40));
        image.Transparent = image.Stretch = true;
        job.Print(dir.File("enc.pdf"));
        EXPECT_PDF_VALID(dir.File("enc.pdf"));
        EXPECT_PDF_DRAWS_CLEANLY(dir.File("enc.pdf"));
        // The raster is made from a decrypted copy, so a wrong key or a wrongly encrypted stream
        // shows up either in this step or in the colours below.
        auto decrypted = RunCommand({"qpdf", "--decrypt", dir.File("enc.pdf"), dir.File("plain.pdf")});
        ASSERT_EQ(decrypted.ExitCode, 0) << decrypted.Output;
        TRaster raster = Rasterise(dir.File("plain.pdf"), 72, dir.Path());
        // The centre of the top-left cell is painted red; the next sample is the centre of cell
        // (3, 1), which is white and lets the blue square through.
        EXPECT_COLOR(raster, MmPt(15), MmPt(15), kRed);
        EXPECT_COLOR(raster, MmPt(45), MmPt(25), kBlue);
    }
}

}  // namespace
