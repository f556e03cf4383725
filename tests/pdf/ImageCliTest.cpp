// Pictures of every raster format through gerador-pdf-cli print, checked with
// pdfimages and pdftoppm; corrupt, truncated and metafile pictures fail the
// job with an error naming the picture, and leave no file behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/Stream.h"
#include "platform/graphics/JpegCodec.h"
#include "support/ImageFixtures.h"
#include "support/ImageJob.h"
#include "support/PageHarness.h"
#include "support/TestSupport.h"

using namespace testing_support;
using platform::MakeColor;
using platform::TBitmap;
using platform::TPixelFormat;

namespace {

// Drives the command line program as a separate process, from picture files and a JSON page
// description to the finished PDF. EveryFormat() makes the pictures in memory together with the
// size, colour and storage expected of them, and PageFile() lays them out so that a picture's
// index gives both its place on the page and its row in the image list. The failure test breaks
// one picture after two good ones and checks the message, the missing output and the temporary
// folder. The last test compares the output with and without cached images byte for byte.
struct TPictureFile {
    std::string Name;   // file and image name
    std::string Bytes;
    int Width, Height;
    platform::TColor Color;  // every pixel
    // pdfimages -list with JPEG compression off: colour space and bits.
    std::string Space;
    // Applies with JPEG compression off; with it on, the test expects "rgb" and 8 bits for every
    // picture.
    int Bits;
};

// Gives every pixel the same index, so the colour expected is palette[index]: in bmp4.bmp, index 2
// of black, orange and teal is teal. The index must lie within the palette and fit the format's
// bits.
TBitmap Paletted(int w, int h, TPixelFormat format, std::vector<platform::TColor> palette, int index) {
    TBitmap b(w, h, format);
    b.SetPalette(std::move(palette));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.SetPixelIndex(x, y, index);
    return b;
}

std::vector<TPictureFile> EveryFormat() {
    const platform::TColor orange = MakeColor(240, 140, 20), teal = MakeColor(20, 150, 140),
                           plum = MakeColor(140, 40, 120), grey = MakeColor(90, 90, 90);
    std::vector<TPictureFile> files;
    // Pure black and white is stored as one-bit gray; bw.gif below takes the same path. The
    // picture names must differ from each other, as they serve both as file names and as image
    // names.
    files.push_back({"bmp1.bmp", BmpOf(Paletted(10, 6, TPixelFormat::pf1bit, {0x000000, 0xFFFFFF}, 0)), 10, 6,
                     platform::kBlack, "gray", 1});
    files.push_back({"bmp4.bmp", BmpOf(Paletted(9, 5, TPixelFormat::pf4bit, {0x000000, orange, teal}, 2)), 9, 5, teal,
                     "rgb", 8});
    files.push_back({"bmp8.bmp", BmpOf(Paletted(7, 3, TPixelFormat::pf8bit, {plum, orange}, 0)), 7, 3, plum, "rgb", 8});
    // Five pixels of three bytes make 15, which BMP pads to 16, so this width also tests that the
    // padding is skipped.
    files.push_back({"bmp24.bmp", BmpOf(Filled(5, 4, orange)), 5, 4, orange, "rgb", 8});
    files.push_back({"rgb.png", PngOf(Filled(6, 6, teal)), 6, 6, teal, "rgb", 8});
    {
        // Half-transparent plum over white.
        std::vector<std::uint8_t> rgba;
        for (int i = 0; i < 36; ++i) rgba.insert(rgba.end(), {140, 40, 120, 128});
        // Alpha 128 is 0.502 of the plum and 0.498 of white: 140 * 0.502 + 255 * 0.498 = 197 for
        // red, and in the same way 147 for green and 187 for blue.
        files.push_back({"alpha.png", PngFile(6, 6, PNG_FORMAT_RGBA, rgba.data()), 6, 6, MakeColor(197, 147, 187),
                         "rgb", 8});
    }
    {
        std::vector<std::uint8_t> grey8(64, 90);
        // Gray sources with 8 bits are expected as "rgb"; the one-bit form is for pictures in two
        // colours.
        files.push_back({"grey.png", PngFile(8, 8, PNG_FORMAT_GRAY, grey8.data()), 8, 8, grey, "rgb", 8});
        files.push_back({"grey.jpg", JpegFile(8, 8, JCS_GRAYSCALE, grey8), 8, 8, grey, "rgb", 8});
    }
    files.push_back({"colour.jpg", platform::EncodeJPEG(Filled(16, 8, orange), 95), 16, 8, orange, "rgb", 8});
    // All 25 pixels have index 3, the orange at the end of the palette.
    files.push_back({"palette.gif", GifFile(5, 5, 0, 0, 5, 5, {0x000000, plum, teal, orange}, std::vector<std::uint8_t>(25, 3)),
                     5, 5, orange, "rgb", 8});
    files.push_back({"bw.gif", GifFile(4, 4, 0, 0, 4, 4, {0x000000, 0xFFFFFF}, std::vector<std::uint8_t>(16, 0)), 4, 4,
                     platform::kBlack, "gray", 1});
    return files;
}

// One page with each picture stretched into a 15 mm square, five to a row.
std::string PageFile(const std::vector<TPictureFile>& files, const std::string& settings) {
    std::string json = R"({"PDFSettings":{)" + settings + R"(},"pages":[{"DrawCommands":[)";
    for (std::size_t i = 0; i < files.size(); ++i) {
        // Squares start every 20 mm, which leaves 5 mm between them. Picture 7 is in column 2 of
        // row 1: Left 10000 + 2 * 20000 = 50000 and Top 30000.
        const int left = 10000 + static_cast<int>(i % 5) * 20000, top = 10000 + static_cast<int>(i / 5) * 20000;
        json += (i ? "," : "") + std::string(R"({"class":"TDrawImage","Picture":{"File":")") + files[i].Name +
                R"("},"Left":)" + std::to_string(left) + R"(,"Top":)" + std::to_string(top) +
                R"(,"Width":15000,"Height":15000,"Stretch":true,"ImageName":")" + files[i].Name + R"("})";
    }
    return json + "]}]}";
}

TCommandResult Print(const std::string& pages, const std::string& out) {
    return RunCommand({CliPath(), "print", pages, "-o", out});
}

// The print command with its temporary folder (TMPDIR) in the given folder.
TCommandResult PrintWithTemp(const std::string& pages, const std::string& out, const std::string& temp) {
    const char* old = std::getenv("TMPDIR");
    // Copied because setenv may invalidate the text that getenv returned. From here on the old
    // pointer only tells whether the variable was set.
    const std::string saved = old ? old : "";
    // The child process inherits the variable. It changes for the whole test process, so it is put
    // back as soon as the command has ended.
    setenv("TMPDIR", temp.c_str(), 1);
    TCommandResult r = Print(pages, out);
    if (old) setenv("TMPDIR", saved.c_str(), 1);
    else unsetenv("TMPDIR");
    return r;
}

TEST(ImageCli, EveryRasterFormatReachesThePdf) {
    const auto files = EveryFormat();
    for (bool jpeg : {false, true}) {
        SCOPED_TRACE(jpeg ? "JPEG on" : "JPEG off");
        TTempDir dir;
        // The pictures go beside pages.json, which names them without a folder.
        for (const auto& f : files) platform::WriteFileBytes(dir.File(f.Name), f.Bytes);
        platform::WriteFileBytes(dir.File("pages.json"),
                                 PageFile(files, jpeg ? R"("UseJPEGCompression":true)" : R"("UseJPEGCompression":false)"));
        auto r = Print(dir.File("pages.json"), dir.File("out.pdf"));
        ASSERT_EQ(r.ExitCode, 0) << r.Output;
        EXPECT_PDF_VALID(dir.File("out.pdf"));
        EXPECT_PDF_DRAWS_CLEANLY(dir.File("out.pdf"));

        auto list = PdfImagesList(dir.File("out.pdf"));
        // Stops here when the counts differ, because the loop below reads both lists with one
        // index.
        ASSERT_EQ(list.size(), files.size());
        TRaster raster = Rasterise(dir.File("out.pdf"), 72, dir.Path());
        for (std::size_t i = 0; i < files.size(); ++i) {
            const auto& f = files[i];
            SCOPED_TRACE(f.Name);
            EXPECT_EQ(list[i].Type, "image");
            EXPECT_EQ(list[i].Width, f.Width);
            EXPECT_EQ(list[i].Height, f.Height);
            EXPECT_EQ(list[i].Color, jpeg ? "rgb" : f.Space);
            EXPECT_EQ(list[i].Bits, jpeg ? 8 : f.Bits);
            EXPECT_EQ(list[i].Encoding, jpeg ? "jpeg" : "image");
            // The middle of its square shows its colour.
            const double x = MmPt(10 + (i % 5) * 20 + 7.5), y = MmPt(10 + (i / 5) * 20 + 7.5);
            int red, green, blue;
            raster.At(x, y, red, green, blue);
            // JPEG shifts even a flat colour a little; without it, just rounding has to be allowed
            // for.
            const int tolerance = jpeg ? 12 : 3;
            EXPECT_NEAR(red, platform::ColorRed(f.Color), tolerance);
            EXPECT_NEAR(green, platform::ColorGreen(f.Color), tolerance);
            EXPECT_NEAR(blue, platform::ColorBlue(f.Color), tolerance);
        }
    }
}

// Looks at the folder itself, not at folders inside it, and knows the files by their ".tmp"
// ending. If that ending changed, the checks for 0 would pass without testing anything.
int TemporaryImageFiles(const std::string& folder) {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".tmp") ++n;
    return n;
}

TEST(ImageCli, ABrokenPictureFailsTheJobNamingItAndLeavesNoFiles) {
    const std::string good = PngOf(Filled(20, 20, MakeColor(10, 200, 10)));
    // The header claims 200 bytes in a file of 88. The signature at byte 40 makes the picture
    // count as EMF, so the job fails while reading the metafile and not for an unknown format.
    std::string emf(88, '\0');  // an enhanced metafile's signature on a header longer than the file
    emf[0] = 1;
    emf[4] = static_cast<char>(200);
    emf.replace(40, 4, " EMF");
    struct TCase {
        const char* Name;
        std::string Bytes;
        std::string Extra;  // more keys of the broken command
        std::string Expect;
    };
    // The sizes in the messages follow from the bytes built here: 4 + 300 = 304 for the JPEG and 6
    // + 40 = 46 for the GIF. The PNG's size depends on the encoder, so its case checks the format
    // name alone. The BMP's 500 bytes keep the header whole and cut into the pixels.
    const TCase cases[] = {
        {"truncated PNG", good.substr(0, good.size() - 30), "", "PNG, "},
        {"corrupt JPEG", std::string("\xFF\xD8\xFF\xE0", 4) + std::string(300, '\x17'), "",
         "JPEG, 304 bytes): JPEG image is corrupt or truncated"},
        {"corrupt GIF", "GIF89a" + std::string(40, '\x01'), "", "GIF, 46 bytes): GIF image is corrupt or truncated"},
        {"truncated BMP", BmpOf(Filled(30, 30, 0)).substr(0, 500), "", "BMP, 500 bytes): BMP image: pixel data is truncated"},
        {"metafile", emf, "", "EMF, 88 bytes): not an enhanced metafile"},
        {"metafile as bitmap", emf, R"(,"ExportMetafileAsBitmap":true)", "EMF, 88 bytes): not an enhanced metafile"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The temporary folder is separate from the one with the input and output, so what is
        // counted there comes from the print command.
        TTempDir dir, temp;
        platform::WriteFileBytes(dir.File("good.png"), good);
        platform::WriteFileBytes(dir.File("broken.pic"), c.Bytes);
        // Two good pictures (one waiting in a temporary file) before the broken one on page 2.
        platform::WriteFileBytes(
            dir.File("pages.json"),
            R"({"PDFSettings":{"CacheImages":false},"pages":[{"DrawCommands":[
              {"class":"TDrawImage","Picture":{"File":"good.png"},"Width":9000,"Height":9000,"ImageName":"Good1","Transparent":true},
              {"class":"TDrawImage","Picture":{"File":"good.png"},"Left":10000,"Width":9000,"Height":9000,"ImageName":"Good2"}]},
              {"DrawCommands":[{"class":"TDrawImage","Picture":{"File":"broken.pic"},"Width":9000,"Height":9000,
                                "ImageName":"Broken")" + c.Extra + R"(}]}]})");
        auto r = PrintWithTemp(dir.File("pages.json"), dir.File("out.pdf"), temp.Path());
        EXPECT_NE(r.ExitCode, 0);
        // The page is counted from 1, the JSON path from 0, so page 2 is pages[1].
        const std::string named = "image \"Broken\" on page 2 (pages[1].DrawCommands[0].Picture \"broken.pic\"; ";
        EXPECT_NE(r.Output.find(named), std::string::npos) << r.Output;
        EXPECT_NE(r.Output.find(c.Expect), std::string::npos) << r.Output;
        EXPECT_FALSE(std::filesystem::exists(dir.File("out.pdf")));
        EXPECT_EQ(TemporaryImageFiles(temp.Path()), 0) << "temporary image files left behind";

        // The next job is not touched by the failed one.
        platform::WriteFileBytes(dir.File("broken.pic"), good);
        auto again = PrintWithTemp(dir.File("pages.json"), dir.File("out.pdf"), temp.Path());
        EXPECT_EQ(again.ExitCode, 0) << again.Output;
        EXPECT_PDF_VALID(dir.File("out.pdf"));
        EXPECT_PDF_DRAWS_CLEANLY(dir.File("out.pdf"));
        EXPECT_EQ(TemporaryImageFiles(temp.Path()), 0);
    }
}

TEST(ImageCli, WithoutCacheImagesTheImagesMatchTheCachedOnes) {
    TTempDir dir, temp;
    platform::WriteFileBytes(dir.File("a.png"), PngOf(Filled(12, 9, MakeColor(200, 100, 50))));
    // Starts in the middle of the JSON object and closes it; the two prefixes below open it and
    // differ in the CacheImages value alone. Both pages use the image name "A", once transparent
    // and stretched and once plain.
    const std::string commands =
        R"("pages":[{"DrawCommands":[{"class":"TDrawImage","Picture":{"File":"a.png"},"Width":9000,"Height":9000,
            "ImageName":"A","Transparent":true,"Stretch":true}]},
            {"DrawCommands":[{"class":"TDrawImage","Picture":{"File":"a.png"},"Width":9000,"Height":9000,"ImageName":"A"}]}]})";
    platform::WriteFileBytes(dir.File("cached.json"), R"({"PDFSettings":{"CacheImages":true},)" + commands);
    platform::WriteFileBytes(dir.File("files.json"), R"({"PDFSettings":{"CacheImages":false},)" + commands);
    ASSERT_EQ(Print(dir.File("cached.json"), dir.File("cached.pdf")).ExitCode, 0);
    auto r = PrintWithTemp(dir.File("files.json"), dir.File("files.pdf"), temp.Path());
    ASSERT_EQ(r.ExitCode, 0) << r.Output;
    EXPECT_PDF_VALID(dir.File("files.pdf"));
    EXPECT_PDF_DRAWS_CLEANLY(dir.File("files.pdf"));
    // Equal bytes are possible only while nothing in the file depends on the run, such as the time
    // or a random ID. Such a value would break this comparison even with the images correct.
    EXPECT_EQ(platform::ReadFileBytes(dir.File("files.pdf")), platform::ReadFileBytes(dir.File("cached.pdf")));
    EXPECT_EQ(TemporaryImageFiles(temp.Path()), 0);
}

}  // namespace
