// Metafiles this project did not write: small drawings exported as EMF by
// Inkscape and by LibreOffice Draw (tests/fixtures/emf, made once by its
// make-fixtures script). Each is painted by the bitmap receiver and compared
// with the drawing's SVG source rasterised by librsvg; each also goes
// through print into a PDF that qpdf accepts, whose text pdftotext finds and
// whose page, rasterised by pdftoppm, shows the same picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "pdf/core/TDrawImage.h"
#include "pdf/graphics/MetaFileToBitmap.h"
#include "pdf/graphics/TEnhMetaHeader.h"
#include "platform/Stream.h"
#include "platform/graphics/PngCodec.h"
#include "platform/graphics/TBitmap.h"
#include "support/ImageJob.h"
#include "support/PageHarness.h"
#include "support/TestSupport.h"

using namespace pdf;
using namespace testing_support;

namespace {

struct TFixture {
    const char* Name;     // tests/fixtures/emf/<Name>.emf and .png
    const char* Text;     // words pdftotext must find, "" for none
};

const TFixture kFixtures[] = {
    {"shapes-inkscape", ""},
    {"shapes-libreoffice", ""},
    {"text-inkscape", "Tellaro 2024|Fatura nº 17|ABC-xyz"},
    {"text-libreoffice", "Tellaro 2024|Fatura nº 17|ABC-xyz"},
    {"hole-inkscape", ""},
    {"hole-libreoffice", ""},
    {"picture-inkscape", ""},
    {"picture-libreoffice", ""},
};

std::string Fixture(const std::string& name) { return SourcePath("tests/fixtures/emf/" + name); }

// How far two pictures of one size are apart, seen through 4 x 4 pixel
// blocks (so antialiasing and edges a pixel or two apart do not count, while
// a missing, misplaced or miscoloured shape does): the share of blocks whose
// mean colour differs by more than 48 in a channel, and the mean difference
// of all channels of all pixels.
struct TDifference {
    double BadBlocks = 1;
    double MeanDifference = 255;
};

TDifference Compare(const platform::TBitmap& a, const platform::TBitmap& b) {
    TDifference d;
    if (a.Width() != b.Width() || a.Height() != b.Height()) return d;
    constexpr int kBlock = 4;
    int blocks = 0, bad = 0;
    double total = 0;
    for (int by = 0; by + kBlock <= a.Height(); by += kBlock) {
        for (int bx = 0; bx + kBlock <= a.Width(); bx += kBlock) {
            double sum[2][3] = {};
            for (int y = by; y < by + kBlock; ++y) {
                for (int x = bx; x < bx + kBlock; ++x) {
                    const platform::TColor ca = a.Pixel(x, y), cb = b.Pixel(x, y);
                    const int va[3] = {platform::ColorRed(ca), platform::ColorGreen(ca), platform::ColorBlue(ca)};
                    const int vb[3] = {platform::ColorRed(cb), platform::ColorGreen(cb), platform::ColorBlue(cb)};
                    for (int c = 0; c < 3; ++c) {
                        sum[0][c] += va[c];
                        sum[1][c] += vb[c];
                        total += std::abs(va[c] - vb[c]);
                    }
                }
            }
            double worst = 0;
            for (int c = 0; c < 3; ++c) worst = std::max(worst, std::fabs(sum[0][c] - sum[1][c]) / (kBlock * kBlock));
            ++blocks;
            if (worst > 48) ++bad;
        }
    }
    d.BadBlocks = blocks ? double(bad) / blocks : 1;
    d.MeanDifference = total / (3.0 * a.Width() * a.Height());
    return d;
}

::testing::AssertionResult Close(const platform::TBitmap& a, const platform::TBitmap& b, double badBlocks,
                                 double meanDifference) {
    const TDifference d = Compare(a, b);
    if (d.BadBlocks <= badBlocks && d.MeanDifference <= meanDifference) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a.Width() << "x" << a.Height() << " against " << b.Width() << "x"
                                         << b.Height() << ": " << d.BadBlocks * 100 << "% of blocks differ, mean "
                                         << d.MeanDifference;
}

platform::TBitmap Reference(const TFixture& f) {
    return platform::DecodePNG(platform::ReadFileBytes(Fixture(std::string(f.Name) + ".png")));
}

platform::TBitmap Painted(const TFixture& f, int width, int height) {
    return MetaFileToBitmap(platform::ReadFileBytes(Fixture(std::string(f.Name) + ".emf")), width, height);
}

}  // namespace

TEST(MetaFileFixtures, TheBitmapReceiverPaintsWhatTheDrawingShows) {
    for (const TFixture& f : kFixtures) {
        SCOPED_TRACE(f.Name);
        const platform::TBitmap reference = Reference(f);
        const platform::TBitmap painted = Painted(f, reference.Width(), reference.Height());
        EXPECT_TRUE(Close(painted, reference, 0.03, 7));
    }
}

TEST(MetaFileFixtures, TheComparisonSeesAMissingOrMisplacedShape) {
    // The measure itself: a picture with one shape less, or moved by a few
    // pixels, is not close to the reference.
    const TFixture& f = kFixtures[0];
    const platform::TBitmap reference = Reference(f);
    platform::TBitmap missing = reference;
    for (int y = 14; y < 70; ++y)
        for (int x = 14; x < 100; ++x) missing.SetPixel(x, y, missing.Pixel(5, 5));  // the blue rectangle gone
    EXPECT_FALSE(Close(missing, reference, 0.03, 6));
    platform::TBitmap moved(reference.Width(), reference.Height());
    for (int y = 0; y < reference.Height(); ++y)
        for (int x = 0; x < reference.Width(); ++x) moved.SetPixel(x, y, reference.Pixel(std::max(x - 5, 0), y));
    EXPECT_FALSE(Close(moved, reference, 0.03, 6));
}

TEST(MetaFileFixtures, ThePDFReplayShowsTheSamePictureAndItsText) {
    // The picture's corner on the page: half an inch, a whole pixel at 96 dpi.
    constexpr int kCorner = 48;
    for (const TFixture& f : kFixtures) {
        SCOPED_TRACE(f.Name);
        const std::string emf = platform::ReadFileBytes(Fixture(std::string(f.Name) + ".emf"));
        const TEnhMetaHeader header = TEnhMetaHeader::Read(emf);
        const int width = header.PixelWidth(), height = header.PixelHeight();
        TTempDir dir;
        TImageJob job;
        // The pictures' bitmaps exactly as they are, not as JPEG data.
        job.Settings.SetUseJPEGCompression(false);
        // Stretched into a box of its own pixel size: replayed at exactly that size.
        auto image = MakeImage(emf, kCorner * 25.4 / 96, kCorner * 25.4 / 96, width * 25.4 / 96, height * 25.4 / 96,
                               f.Name);
        image->Stretch = true;
        job.Add(std::move(image));
        job.Print(dir.File("fixture.pdf"));
        EXPECT_PDF_VALID(dir.File("fixture.pdf"));
        EXPECT_PDF_DRAWS_CLEANLY(dir.File("fixture.pdf"));
        const std::string text = PdfToText(dir.File("fixture.pdf"));
        for (std::string words = f.Text; !words.empty();) {
            const std::size_t bar = words.find('|');
            const std::string word = words.substr(0, bar);
            EXPECT_NE(text.find(word), std::string::npos) << word << " in " << text;
            words = bar == std::string::npos ? "" : words.substr(bar + 1);
        }
        const TRaster page = Rasterise(dir.File("fixture.pdf"), 96, dir.Path());
        const platform::TBitmap replayed = platform::TBitmap::FromPixels(
            width, height, page.Rgb.data() + (std::size_t(kCorner) * std::size_t(page.Width) + kCorner) * 3,
            std::ptrdiff_t(page.Width) * 3, platform::TPixelLayout::plRGB24);
        // Poppler rasterises glyphs and edges its own way (an image covers
        // every pixel it touches): a little more apart.
        EXPECT_TRUE(Close(replayed, Painted(f, width, height), 0.06, 8));
        const platform::TBitmap reference = Reference(f);
        ASSERT_EQ(reference.Width(), width);
        ASSERT_EQ(reference.Height(), height);
        EXPECT_TRUE(Close(replayed, reference, 0.06, 8));
    }
}
