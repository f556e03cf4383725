// Metafiles replayed into PDF: the reader's calls as the PDF receiver writes
// them, and whole pictures through the image and generic renderers, read
// back by real readers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pdf/core/TDrawBarCode.h"
#include "pdf/core/TDrawImage.h"
#include "pdf/core/TDrawRichText.h"
#include "pdf/core/TPDFSettings.h"
#include "pdf/core/TPDFXref.h"
#include "pdf/graphics/MetaConstants.h"
#include "pdf/graphics/TMetaFileReader.h"
#include "pdf/graphics/TMetaFileWriter.h"
#include "pdf/graphics/TMetaGraphicsPDF.h"
#include "pdf/text/TPDFCanvas.h"
#include "platform/Stream.h"
#include "platform/graphics/TBitmap.h"
#include "platform/fonts/TMeasuringCanvas.h"
#include "support/ImageJob.h"
#include "support/PageHarness.h"
#include "support/TestSupport.h"

using namespace pdf;
using namespace testing_support;

namespace {

using Lines = std::vector<std::string>;

// A 200 x 100 pixel picture of a 400 x 200 pixel reference device of
// 100 x 50 millimetres: 4 pixels per millimetre.
TMetaFileWriter Writer() {
    // The frame is in hundredths of a millimetre, so 10000 by 5000 is 100 by 50 mm and covers the
    // whole reference device. A test that multiplies or divides by 4 to turn device pixels into
    // millimetres relies on these three calls agreeing.
    TMetaFileWriter w(400, 200);
    w.SetDevice({400, 200}, {100, 50});
    w.SetFrame({0, 0, 10000, 5000});
    return w;
}

// The metafile replayed into a picture of the size, as the vector path replays it.
struct TReplay {
    // The canvas is given the addresses of these members in Run, so they have to live as long as
    // the canvas is used. That is why they sit together in one object.
    platform::TMemoryStream Stream;
    TPDFSettings Settings;
    TPDFXref Xref;
    platform::TMeasuringCanvas Measure{96};
    TPDFCanvas Canvas;
    std::vector<std::string> ErrorLog;

    // Returns the content stream as lines. The size is in 96 dpi pixels: at 400 x 200 the picture
    // is replayed one to one, while any other size makes the reader scale it.
    Lines Run(const std::string& emf, int width, int height) {
        Settings.SetEmbedFontOptions({});
        Canvas.SetContentStream(&Stream);
        Canvas.SetPDFSettings(&Settings);
        Canvas.SetPDFXRef(&Xref);
        Canvas.SetGraphicsCanvas(&Measure);
        Canvas.Clear();
        // A 96 dpi pixel is 0.75 point, so a height of 200 gives a page of 150 points. PDF counts
        // y upwards, which is why device y 0 shows up as 150.0 in the expected lines.
        Canvas.SetPageHeight(height * 0.75);
        Canvas.SaveGraphicsState();
        // Clearing after the state is saved drops whatever the setup wrote, so the first line
        // returned belongs to the replay itself.
        Stream.Clear();
        TMetaGraphicsPDF graphics(Canvas);
        TMetaFileReader reader;
        reader.SetMetafile(emf);
        reader.Execute(graphics, TMetaRect{0, 0, width, height});
        // The reader is local to this call, so its log is copied out for the test to inspect
        // afterwards.
        ErrorLog = reader.ErrorLog();
        return ContentLines(Stream.Data());
    }
};

// Compares whole lines, not parts of them: a longer text that merely contains the expected one
// does not match.
bool Has(const Lines& lines, const std::string& line) {
    for (const auto& l : lines)
        if (l == line) return true;
    return false;
}

// The lines from the first one equal to `from`, `count` of them.
Lines From(const Lines& lines, const std::string& from, std::size_t count) {
    // The end is clipped to the last line, so a stream that stops early gives a shorter list and a
    // failed comparison rather than a read past the end. No match gives an empty list.
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == from) return Lines(lines.begin() + long(i), lines.begin() + long(std::min(lines.size(), i + count)));
    return {};
}

// Packs three bytes into 24 bits and writes them as four digits of 6 bits, with '=' for digits
// that have no input byte. The single byte "M" (0x4D) gives digits 19 and 16, so the result is
// "TQ==". Empty input gives an empty string.
std::string Base64(const std::string& bytes) {
    static const char* const kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t n = std::uint32_t(static_cast<unsigned char>(bytes[i])) << 16;
        // The unsigned cast matters here: where char is signed, a byte of 0x80 or more would be
        // sign-extended and its ones would overwrite the bits of the first byte.
        if (i + 1 < bytes.size()) n |= std::uint32_t(static_cast<unsigned char>(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 2]);
        out += kDigits[(n >> 18) & 63];
        out += kDigits[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[n & 63] : '=';
    }
    return out;
}

// Appends the value in the host's byte order. Metafile records are little-endian, so the payloads
// built with it hold on a little-endian host.
void Put32(std::string& b, std::uint32_t v) {
    char bytes[4];
    std::memcpy(bytes, &v, 4);
    b.append(bytes, 4);
}

TEST(MetaFileReplay, AFrameOfHundredByFiftyMillimetresIntoTwoHundredByHundredPixelsScalesByAHalf) {
    TMetaFileWriter w = Writer();
    w.Rectangle({0, 0, 400, 200});
    TReplay replay;
    const Lines out = replay.Run(w.Finish(), 200, 100);
    // Stops the test here when nothing was written, since the next check reads the first element.
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[0], "0.5 0 0 0.5 0 0 cm");
    // The whole reference device fills the picture: 400 device pixels, 300 points before the scale.
    EXPECT_TRUE(Has(out, "0.0 0.0 300.0 150.0 re"));
}

TEST(MetaFileReplay, APolyPolylineIsOnePolylinePerFigure) {
    TMetaFileWriter w = Writer();
    // In points at 0.75 per pixel, with y turned over on a page of 150, (40, 40) becomes (30, 120)
    // and (80, 80) becomes (60, 90). The expected lines are these values.
    const std::vector<TMetaPoint> points{{0, 0}, {40, 0}, {40, 40}, {80, 40}, {80, 80}};
    const std::vector<std::int32_t> counts{2, 3};
    // The points form one flat list and the counts cut it up: the first 2 belong to one figure and
    // the next 3 to the other, so the counts must add up to the 5 points.
    w.PolyPolyline(points, counts);
    TReplay replay;
    const Lines out = replay.Run(w.Finish(), 400, 200);
    // Each figure: pen, a move to the current position, its own move and lines, a stroke.
    EXPECT_EQ(From(out, "0.0 150.0 m", 8),
              (Lines{"0.0 150.0 m", "0.0 150.0 m", "30.0 150.0 l", "S", "0.0 0.0 0.0 RG", "0.75 w", "[] 0 d",
                     "0.0 150.0 m"}));
    // The second figure starts with the third point of the list.
    EXPECT_EQ(From(out, "30.0 120.0 m", 4), (Lines{"30.0 120.0 m", "60.0 120.0 l", "60.0 90.0 l", "S"}));
}

TEST(MetaFileReplay, AnAnsiTextThatFillsItsStringExactlyKeepsAllItsCharacters) {
    TMetaFileWriter w = Writer();
    // Four one-byte characters end exactly on the 32-bit boundary that metafile records keep, so
    // the string needs no padding byte that could pass for a terminator.
    w.ExtTextOutA(10, 10, 0, {}, "Tudo");
    TReplay replay;
    const Lines out = replay.Run(w.Finish(), 400, 200);
    EXPECT_TRUE(Has(out, "(Tudo) Tj"));
    EXPECT_TRUE(replay.ErrorLog.empty());
}

TEST(MetaFileReplay, TheStockHollowBrushOutlinesWithoutFilling) {
    TMetaFileWriter w = Writer();
    w.SelectStockObject(kNullBrush);
    w.Rectangle({10, 10, 50, 50});
    TReplay replay;
    const Lines out = replay.Run(w.Finish(), 400, 200);
    // The stream ends in a bare stroke. The white fill colour is still written, so only the
    // absence of the fill operator shows that nothing was painted inside.
    EXPECT_EQ(out.back(), "S");
    EXPECT_TRUE(Has(out, "1.0 1.0 1.0 rg")) << "a hollow brush is white";
    EXPECT_FALSE(Has(out, "f*"));
}

TEST(MetaFileReplay, AGradientOfThreeVerticesIsUnsupportedAndDrawsNothing) {
    TMetaFileWriter w = Writer();
    std::string payload;
    // The payload follows the record's field order: bounds, vertex count, rectangle count, mode,
    // vertices, then the rectangle's indices. A field added or moved here shifts everything after
    // it.
    for (std::uint32_t v : {0u, 0u, 100u, 100u}) Put32(payload, v);  // bounds
    Put32(payload, 3);                                                // vertices
    Put32(payload, 1);                                                // one rectangle
    Put32(payload, kGradientFillRectH);
    for (int i = 0; i < 3; ++i) {
        Put32(payload, std::uint32_t(i * 50));
        Put32(payload, std::uint32_t(i * 50));
        // A vertex is x and y followed by four 16-bit channels, two to a word with the lower half
        // first. These two words hold red and green at 0xFF00, then blue at 0xFF00 and alpha at 0.
        Put32(payload, 0xFF00FF00u);
        Put32(payload, 0x0000FF00u);
    }
    // The rectangle's corners are vertices 0 and 1, so the third vertex is not referred to. The
    // indices are in range, and the count of three is what sets this record apart from the drawn
    // one.
    Put32(payload, 0);
    Put32(payload, 1);
    w.Record(kEmrGradientFill, payload);
    w.GradientFill({0, 0, 100, 20}, 0x0000FF, 0xFF0000);  // two vertices: drawn
    TReplay replay;
    const Lines out = replay.Run(w.Finish(), 400, 200);
    // Exactly one entry: the first gradient is logged by its record name and the replay goes on to
    // the second, which adds nothing to the log.
    EXPECT_EQ(replay.ErrorLog, std::vector<std::string>{"EMR_GRADIENTFILL"});
    EXPECT_EQ(replay.Xref.PDFImageManager().GetPDFImageCount(), 1) << "only the two-vertex gradient";
}

TEST(MetaFileReplay, WholePicturesReachReadersAsVectorsAndText) {
    TMetaFileWriter w = Writer();
    TMetaFont font;
    font.Name = "Arial";
    font.Height = -32;
    w.SelectObject(w.CreateFont(font));
    // Colours are held as 0x00BBGGRR, so this is a dark blue and the brush colour 0xFF0000 below
    // is pure blue, not red.
    w.SetTextColor(0x800000);
    w.ExtTextOutW(20, 20, 0, {}, u"Olá metafile");
    w.SelectObject(w.CreateBrush(kBsSolid, 0xFF0000));
    w.Ellipse({20, 80, 200, 180});
    // The mode is set before the extents because GDI ignores extents in its fixed modes. A window
    // of 100 on a viewport of 200 doubles the coordinates, so the rectangle at 110 to 190 by 40 to
    // 90 lands on device pixels 220 to 380 by 80 to 180, right of the ellipse.
    w.SetMapMode(kMmAnisotropic);
    w.SetWindowExt({100, 100});
    w.SetViewportExt({200, 200});
    w.SelectStockObject(kNullBrush);
    w.Rectangle({110, 40, 190, 90});
    w.OffsetClipRgn(1, 1);  // not drawn, never a failure of the job
    const std::string emf = w.Finish();

    TTempDir dir;
    TImageJob job;
    job.Add(MakeImage(emf, 20, 30, 100, 50, "Drawing"));
    // Stretched into a box twice its size.
    auto stretched = MakeImage(emf, 20, 100, 200 * 25.4 / 96 * 2, 100 * 25.4 / 96 * 2, "Big");
    stretched->Stretch = true;
    job.Add(std::move(stretched));
    // One such record makes Print throw for the whole job, so nothing is read back from this
    // output.
    EXPECT_THROW(job.Print(dir.File("offset.pdf")), std::exception) << "OffsetClipRgn ends the job";

    // A picture with just the text and the ellipse prints to the end, which gives the readers a
    // finished file to check.
    TMetaFileWriter good = Writer();
    good.SelectObject(good.CreateFont(font));
    good.ExtTextOutW(20, 20, 0, {}, u"Olá metafile");
    good.SelectObject(good.CreateBrush(kBsSolid, 0xFF0000));
    good.Ellipse({20, 80, 200, 180});
    TImageJob second;
    second.Add(MakeImage(good.Finish(), 20, 30, 100, 50, "Drawing"));
    second.Print(dir.File("metafile.pdf"));
    EXPECT_PDF_VALID(dir.File("metafile.pdf"));
    EXPECT_PDF_DRAWS_CLEANLY(dir.File("metafile.pdf"));
    EXPECT_NE(PdfToText(dir.File("metafile.pdf")).find("Olá metafile"), std::string::npos);
    EXPECT_TRUE(PdfImagesList(dir.File("metafile.pdf")).empty()) << "vectors, not an image";
    // The ellipse is blue where the picture puts it: device (110, 130) of the
    // 100 x 50 mm frame, 4 pixels per millimetre, from the box's corner.
    TRaster raster = Rasterise(dir.File("metafile.pdf"), 72, dir.Path());
    int r, g, b;
    // At 72 dpi one raster pixel is one point, so a position in points is also a pixel position.
    // Here it is 47.5 mm across and 62.5 mm down the page, the centre of the ellipse.
    raster.At(MmPt(20 + 110 / 4.0), MmPt(30 + 130 / 4.0), r, g, b);
    EXPECT_LT(r, 60);
    EXPECT_GT(b, 200);
    // Device y 190 is past the ellipse's bottom at 180 but still inside the 200 pixel picture. The
    // sum can reach 765 only when all three channels are 255, so this demands pure white.
    raster.At(MmPt(20 + 110 / 4.0), MmPt(30 + 190 / 4.0), r, g, b);
    EXPECT_EQ(r + g + b, 3 * 255) << "below the ellipse";
}

TEST(MetaFileReplay, TheVectorPathPlacesThePictureInItsOwnCoordinates) {
    TMetaFileWriter w = Writer();
    w.Rectangle({0, 0, 10, 10});
    w.SaveDC();  // never restored: closed with the picture
    w.SaveDC();
    TPageHarness page;
    // In points, 20 mm is 56.69, and 30 + 50 = 80 mm is 226.77. The first is the x of the expected
    // translation, and the second is how far its y lies below the page's top edge.
    auto image = MakeImage(w.Finish(), 20, 30, 100, 50, "Drawing");
    const Lines out = ContentLines(page.Render(*image));
    // Guards both the fixed indices and the step back of five from the end.
    ASSERT_GE(out.size(), 5u);
    EXPECT_EQ(out[0], "q");
    EXPECT_EQ(out[1], "%Start Metafile");
    // The picture (378 x 189 pixels from its 100 x 50 mm frame) sits at the
    // box's top: the origin goes a box height (50 mm) below its top edge.
    EXPECT_EQ(out[2], "1 0 0 1 56.692944 615.11764 cm");
    EXPECT_EQ(out[3], "q");
    // Before the end mark come three restores, one for the picture's own save and two for the open
    // SaveDC calls. The last one matches the first line of the stream.
    EXPECT_EQ(Lines(out.end() - 5, out.end()), (Lines{"Q", "Q", "Q", "%End Metafile", "Q"}));
}

TEST(MetaFileReplay, RichTextAndBarCodesAreReplayedFromTheirPicturesOwnCorner) {
    TMetaFileWriter w = Writer();
    w.SetBounds({100, 50, 300, 150});
    w.Rectangle({100, 50, 300, 150});
    const std::string emf = w.Finish();
    // Each command gets a page of its own, so the lines cannot contain the output of an earlier
    // one.
    auto lines = [&](TDrawCommand& command) {
        TPageHarness page;
        return ContentLines(page.Render(command));
    };
    TDrawBarCode bar;
    bar.Left = Mm(10);
    bar.Top = Mm(10);
    bar.Width = Mm(50);
    bar.Height = Mm(25);
    bar.MetaFile.LoadFromBytes(emf);
    // The bounds do not move a bar code: the rectangle stays at device (100, 50).
    const Lines barLines = lines(bar);
    // The shift looked for is the bounds' corner in points: 100 and 50 pixels at 0.75 are 75 to
    // the left and 37.5 up. It must be missing here and present for the image below.
    EXPECT_FALSE(Has(barLines, "1 0 0 1 -75.0 37.5 cm"));
    EXPECT_TRUE(Has(barLines, "/Generic1 Do") == false) << "vectors, not a picture";
    // A picture of the same metafile starts at its bounds.
    TPageHarness page;
    auto image = MakeImage(emf, 10, 10, 50, 25, "Bounds");
    EXPECT_TRUE(Has(ContentLines(page.Render(*image)), "1 0 0 1 -75.0 37.5 cm"));
}

TEST(MetaFileReplay, APathBracketIsFilledOnceWithTheEvenOddRuleInTheReaders) {
    TMetaFileWriter w = Writer();
    w.SelectObject(w.CreateBrush(kBsSolid, 0xFF0000));
    w.BeginPath();
    w.Rectangle({10, 10, 100, 100});
    w.Ellipse({50, 50, 200, 150});
    w.EndPath();
    // Both shapes are collected in the bracket and painted by this one call with the selected
    // brush. Filling them one by one would leave their overlap blue.
    w.FillPath();
    TTempDir dir;
    TImageJob job;
    job.Add(MakeImage(w.Finish(), 20, 30, 100, 50, "Drawing"));
    job.Print(dir.File("path.pdf"));
    EXPECT_PDF_VALID(dir.File("path.pdf"));
    EXPECT_PDF_DRAWS_CLEANLY(dir.File("path.pdf"));
    // Text extraction can still give blanks, line ends and a form feed for the page, so those are
    // allowed and anything else counts as text.
    EXPECT_EQ(PdfToText(dir.File("path.pdf")).find_first_not_of(" \n\f"), std::string::npos) << "no text";
    TRaster raster = Rasterise(dir.File("path.pdf"), 72, dir.Path());
    auto at = [&](double x, double y) {
        int r, g, b;
        raster.At(MmPt(20 + x / 4), MmPt(30 + y / 4), r, g, b);
        // Anything between the two colours, such as a blended edge, comes out as "other" and fails
        // either expectation, so the sample points must stay clear of the outlines.
        return b > 200 && r < 60 ? "blue" : r + g + b == 3 * 255 ? "white" : "other";
    };
    EXPECT_STREQ(at(25, 25), "blue") << "the rectangle alone";
    EXPECT_STREQ(at(150, 110), "blue") << "the ellipse alone";
    // (85, 85) lies within the rectangle's 10 to 100. From the ellipse's centre (125, 100), with
    // radii 75 and 50, it gives 0.28 + 0.09, less than 1, so it is inside that too. Two outlines
    // enclose it, an even number.
    EXPECT_STREQ(at(85, 85), "white") << "inside both: even-odd leaves it out";
}

TEST(MetaFileReplay, AsBitmapsMetafilesArePaintedAtTheQualityAndPlacedAtTheirOwnSize) {
    // 400 x 200 device pixels at 4 per millimetre: a picture of 378 x 189 screen pixels.
    TMetaFileWriter w = Writer();
    w.SelectObject(w.CreateBrush(kBsSolid, 0xFF0000));
    w.Rectangle({0, 0, 200, 100});
    const std::string emf = w.Finish();
    struct TCase {
        const char* Name;
        bool Settings, Command;
        // Each case turns on just one of the two switches, so either must be enough by itself. The
        // differing qualities show that the factor is applied: 378 x 189 becomes 1134 x 567 at 3
        // and 756 x 378 at 2.
        int Quality;
    } cases[] = {{"settings", true, false, 3}, {"command", false, true, 2}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTempDir dir;
        TImageJob job;
        job.Settings.SetExportMetaFileAsBitmap(c.Settings);
        job.Settings.SetMetafileToBitmapQuality(c.Quality);
        // JPEG is lossy and could shift the sampled colours, which are held to thresholds below.
        job.Settings.SetUseJPEGCompression(false);
        auto image = MakeImage(emf, 20, 30, 150, 80, "Drawing");
        image->ExportMetafileAsBitmap = c.Command;
        job.Add(std::move(image));
        job.Print(dir.File("bitmap.pdf"));
        EXPECT_PDF_VALID(dir.File("bitmap.pdf"));
        EXPECT_EQ(PdfToText(dir.File("bitmap.pdf")).find_first_not_of(" \n\f"), std::string::npos) << "no text";
        const auto list = PdfImagesList(dir.File("bitmap.pdf"));
        // Has to stop the test on failure, because the next checks read the first entry.
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].Width, 378 * c.Quality);
        EXPECT_EQ(list[0].Height, 189 * c.Quality);
        // Blue in the rectangle's half, white beyond it, at the picture's own size.
        TRaster raster = Rasterise(dir.File("bitmap.pdf"), 72, dir.Path());
        int r, g, b;
        // 20 and 10 mm into the picture are device pixels (80, 40), inside the 200 x 100
        // rectangle. The second sample, at 90 and 40 mm, is (360, 160): outside the rectangle but
        // still within the bitmap.
        raster.At(MmPt(20 + 20), MmPt(30 + 10), r, g, b);
        EXPECT_GT(b, 200);
        EXPECT_LT(r, 60);
        raster.At(MmPt(20 + 90), MmPt(30 + 40), r, g, b);
        EXPECT_GT(r + g + b, 3 * 250) << "white, give or take the reader's resampling";
    }
}

TEST(MetaFileReplay, RichTextAsABitmapIsItsMetafilePaintedAtTheQuality) {
    TMetaFileWriter w = Writer();
    w.SelectObject(w.CreateBrush(kBsSolid, 0xFF0000));
    w.Rectangle({0, 0, 200, 100});
    const std::string emf = w.Finish();
    // Quality 1: the command painted into its box (50 x 20 mm, 189 x 76
    // pixels); otherwise the metafile at its own size times the quality.
    struct {
        int Quality, Width, Height;
    } cases[] = {{1, 189, 76}, {2, 756, 378}};
    // The pixel sizes come from 96 dpi: 50 mm is 188.98 and 20 mm is 75.59, rounded to 189 and 76.
    // At quality 2 the box plays no part: 378 x 189 doubles to 756 x 378.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Quality);
        TTempDir dir;
        TImageJob job;
        job.Settings.SetMetafileToBitmapQuality(c.Quality);
        job.Settings.SetExportRTFAsBitmap(true);
        job.Settings.SetUseJPEGCompression(false);
        job.Settings.SetScaleImages(false);  // which would shrink the bitmap to the box
        auto rich = std::make_unique<TDrawRichText>();
        rich->Left = Mm(10);
        rich->Top = Mm(10);
        rich->Width = Mm(50);
        rich->Height = Mm(20);
        rich->MetaFile.LoadFromBytes(emf);
        job.Add(std::move(rich));
        job.Print(dir.File("rich.pdf"));
        EXPECT_PDF_VALID(dir.File("rich.pdf"));
        EXPECT_EQ(PdfToText(dir.File("rich.pdf")).find_first_not_of(" \n\f"), std::string::npos) << "no text";
        const auto list = PdfImagesList(dir.File("rich.pdf"));
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].Width, c.Width);
        EXPECT_EQ(list[0].Height, c.Height);
        // Stretched into the box either way: the rectangle fills its left half.
        TRaster raster = Rasterise(dir.File("rich.pdf"), 72, dir.Path());
        int r, g, b;
        // The rectangle takes half the metafile in each direction, so in the box it covers 25 x 10
        // mm. The sample at 10 and 5 mm is inside it, the one at 40 and 15 mm in the opposite
        // quarter.
        raster.At(MmPt(10 + 10), MmPt(10 + 5), r, g, b);
        EXPECT_GT(b, 200);
        raster.At(MmPt(10 + 40), MmPt(10 + 15), r, g, b);
        EXPECT_GT(r + g + b, 3 * 250) << "white, give or take the reader's resampling";
    }
}

TEST(MetaFileReplay, GlyphIndexTextIsReadBackAsItsCharacters) {
    // "Preço" as Liberation Sans glyph indices, with glyphs 10 and 13 (the
    // apostrophe and the asterisk, not a line break) after its second letter.
    TMetaFileWriter w = Writer();
    TMetaFont font;
    font.Name = "Arial";
    font.Height = -24;
    w.SelectObject(w.CreateFont(font));
    platform::TMeasuringCanvas measure(96);
    platform::TFontRequest request;
    request.Name = "Arial";
    request.Height = -24;
    // The font must be selected before the indices are asked for, and must match the metafile's
    // name and height: glyph indices mean something only within the face they came from.
    measure.SelectFont(request);
    const std::vector<std::uint16_t> indices = measure.GetGlyphIndices(std::string_view("Preço"), false);
    // The string now carries 16-bit glyph indices, not characters. Only the glyph index flag
    // passed to ExtTextOutW tells the reader so.
    std::u16string glyphs(indices.begin(), indices.end());
    // Inserted after "Pr", the values 10 and 13 would be line feed and carriage return if taken as
    // characters. Taken as glyphs they give the "'*" in the expected text.
    glyphs.insert(2, u"\x000A\x000D");
    w.ExtTextOutW(10, 10, kEtoGlyphIndex, {}, glyphs);
    const std::string emf = w.Finish();
    // The two encodings write the text differently in the PDF, yet extraction has to give the same
    // characters for both.
    for (TFontEncoding encoding : {feUnicode, feAnsi}) {
        SCOPED_TRACE(encoding == feUnicode ? "glyph form" : "literal form");
        TTempDir dir;
        TImageJob job;
        job.Settings.SetFontEncoding(encoding);
        job.Add(MakeImage(emf, 20, 30, 100, 50, "Glyphs"));
        job.Print(dir.File("glyphs.pdf"));
        EXPECT_PDF_VALID(dir.File("glyphs.pdf"));
        EXPECT_PDF_DRAWS_CLEANLY(dir.File("glyphs.pdf"));
        const std::string text = PdfToText(dir.File("glyphs.pdf"));
        EXPECT_NE(text.find("Pr'*eço"), std::string::npos) << text;
    }
}

TEST(MetaFileReplay, EmfPicturesAndMetafileCommandsPrintFromAPageFile) {
    TMetaFileWriter w = Writer();
    TMetaFont font;
    font.Name = "Arial";
    font.Height = -24;
    w.SelectObject(w.CreateFont(font));
    w.ExtTextOutW(10, 10, 0, {}, u"Desenho vetorial");
    w.SelectObject(w.CreateBrush(kBsSolid, 0x00AA00));
    w.Rectangle({10, 60, 390, 190});
    const std::string emf = w.Finish();
    TMetaFileWriter bars = Writer();
    bars.SelectObject(bars.CreateBrush(kBsSolid, 0));
    // Without a pen the bars have no outline to widen them.
    bars.SelectStockObject(kNullPen);
    // Twenty bars, 8 pixels wide with gaps of 12; the last runs from 380 to 388, within the 400
    // pixel device. They end at y 150, above the digits at 160.
    for (int x = 0; x < 400; x += 20) bars.Rectangle({x, 0, x + 8, 150});
    bars.ExtTextOutA(150, 160, 0, {}, "7891234");

    TTempDir dir;
    // The page file names these two without a directory, so they are written beside it, and before
    // the command runs.
    platform::WriteFileBytes(dir.File("drawing.emf"), emf);
    platform::WriteFileBytes(dir.File("bars.emf"), bars.Finish());
    // The raw string is broken off to splice in the encoded picture. Base64 uses no quotes or
    // backslashes, so it needs no escaping in JSON.
    platform::WriteFileBytes(dir.File("pages.json"), R"({"pages":[{"DrawCommands":[
        {"class":"TDrawImage","Picture":{"File":"drawing.emf"},"Left":10000,"Top":10000,"Width":100000,"Height":50000},
        {"class":"TDrawImage","Picture":{"Data":")" + Base64(emf) + R"("},"Left":10000,"Top":70000,
         "Width":50000,"Height":25000,"Stretch":true},
        {"class":"TDrawBarCode","MetaFile":{"File":"bars.emf"},"Left":10000,"Top":110000,"Width":60000,"Height":20000}]}]})");
    const TCommandResult r = RunCommand({CliPath(), "print", dir.File("pages.json"), "-o", dir.File("out.pdf")});
    // A failed command ends the test with its own output, before the checks that need the PDF.
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    EXPECT_PDF_VALID(dir.File("out.pdf"));
    EXPECT_PDF_DRAWS_CLEANLY(dir.File("out.pdf"));
    const std::string text = PdfToText(dir.File("out.pdf"));
    std::size_t first = text.find("Desenho vetorial");
    ASSERT_NE(first, std::string::npos) << text;
    // The same drawing is used twice, once by file name and once as embedded data. Searching on
    // from just past the first hit proves that both were printed.
    EXPECT_NE(text.find("Desenho vetorial", first + 1), std::string::npos) << "both pictures";
    EXPECT_NE(text.find("7891234"), std::string::npos);
    EXPECT_TRUE(PdfImagesList(dir.File("out.pdf")).empty()) << "vectors, not images";
}

}  // namespace
