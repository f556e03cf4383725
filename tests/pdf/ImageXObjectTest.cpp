// The image XObject byte by byte: dictionary entries, sample rows for every
// bit depth, JPEG data at the quality the level gives, masks, shrinking to
// the display size, encryption and the temporary files of CacheImages off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "pdf/core/TPDFSettings.h"
#include "pdf/core/TPDFUtilsEncrypt.h"
#include "pdf/graphics/TPDFXObjectImage.h"
#include "platform/Exception.h"
#include "platform/Stream.h"
#include "platform/Zlib.h"
#include "platform/graphics/JpegCodec.h"
#include "platform/graphics/TBitmap.h"
#include "support/TestSupport.h"

namespace {

using namespace pdf;
using platform::MakeColor;
using platform::TBitmap;
using platform::TPixelFormat;

// Builds single image objects without a page or canvas and compares their text and stream bytes.
// Build sets up a TPDFXObjectImage, writes it into memory as object 7 and hands the text to Split,
// which separates dictionary lines, stored data and tail. Several tests address dictionary lines
// by index, so the order of the entries is part of what is checked. The later tests switch
// CacheImages off and follow the temporary file from Write through SaveXObject to the end of the
// object, with TTempFolder giving them a folder of their own to count files in.
constexpr platform::TColor kRed = MakeColor(255, 0, 0), kGreen = MakeColor(0, 255, 0), kBlue = MakeColor(0, 0, 255);

struct TObjectText {
    std::vector<std::string> Dictionary;  // from "N 0 obj" to "stream"
    std::string Data;                     // stream data as stored
    std::string Tail;                     // after the data
    // Undoes the Flate layer only: JPEG data comes out still encoded, and encrypted data has to be
    // decrypted first.
    std::string Inflated() const { return platform::ZlibDecompress(Data); }
    bool Has(const std::string& line) const {
        return std::find(Dictionary.begin(), Dictionary.end(), line) != Dictionary.end();
    }
};

TObjectText Split(const std::string& text) {
    TObjectText t;
    std::size_t pos = 0;
    // Collects lines up to and including "stream". Afterwards pos is the first byte of the data,
    // which may hold line breaks of its own and so must not be split.
    for (;;) {
        std::size_t end = text.find("\r\n", pos);
        if (end == std::string::npos) throw std::runtime_error("no stream in " + text);
        t.Dictionary.push_back(text.substr(pos, end - pos));
        pos = end + 2;
        if (t.Dictionary.back() == "stream") break;
    }
    // Searched from the end, because compressed bytes could happen to contain the same marker.
    std::size_t dataEnd = text.rfind("\r\nendstream\r\nendobj\r\n");
    // With "stream" directly followed by "endstream" the marker would start at pos - 2, on the
    // line break already consumed, and the length below would wrap around to a huge number.
    if (dataEnd == std::string::npos || dataEnd < pos) throw std::runtime_error("no endstream in " + text);
    t.Data = text.substr(pos, dataEnd - pos);
    t.Tail = text.substr(dataEnd);
    return t;
}

struct TOptions {
    bool Jpeg = false;
    bool Scale = true;
    bool Stretch = false;
    bool Transparent = false;
    bool Mask = false;
    int Level = 25;
    double Width = 0, Height = 0;  // display size in points; 0: the bitmap's pixel size at 72 ppi
    std::string Key;               // document key: encrypted with RC4
};

// The object the canvas would add as number 7, built into memory.
TObjectText Build(TBitmap& bitmap, const TOptions& o = {}) {
    TPDFXObjectImage image;
    image.PDFSettings().SetUseJPEGCompression(o.Jpeg);
    image.PDFSettings().SetScaleImages(o.Scale);
    image.PDFSettings().SetImageCompressionLevel(o.Level);
    image.SetBitmap(&bitmap);
    image.SetName("Pic");
    // Zero selects the bitmap's own size, so a picture is shown at one point per pixel unless a
    // test asks for something else.
    image.SetWidth(o.Width ? o.Width : bitmap.Width());
    image.SetHeight(o.Height ? o.Height : bitmap.Height());
    image.SetStretch(o.Stretch);
    image.SetTransparent(o.Transparent);
    image.SetMask(o.Mask);
    image.SetEncryptionKey(o.Key);
    // With no output stream the finished object stays in the temporary stream, where it is read
    // below.
    image.Write(nullptr, 7);
    // Write takes the bitmap away from the image, so callers that need the pixels afterwards make
    // a copy first.
    EXPECT_EQ(image.Bitmap(), nullptr) << "the bitmap is consumed by Write";
    // The cast holds because CacheImages is left at its default here; with the setting off the
    // object waits in a file instead.
    return Split(static_cast<platform::TMemoryStream*>(image.TempStream())->Data());
}

TBitmap OneBit(int width, int height, std::vector<platform::TColor> palette, const std::vector<int>& indices) {
    TBitmap b(width, height, TPixelFormat::pf1bit);
    b.SetPalette(std::move(palette));
    // The indices run row by row, so pixel (x, y) is entry y * width + x and the list needs width
    // * height entries.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) b.SetPixelIndex(x, y, indices[static_cast<std::size_t>(y * width + x)]);
    return b;
}

TEST(ImageXObject, WholeObjectTextOfASmallRgbImage) {
    TBitmap b(3, 1);
    b.SetPixel(0, 0, kRed);
    b.SetPixel(1, 0, kGreen);
    b.SetPixel(2, 0, kBlue);
    TObjectText t = Build(b);
    // The length is padded with spaces to nine characters: 17 is written as "17" and seven spaces.
    const std::string length = std::to_string(t.Data.size());
    const std::vector<std::string> expected{"7 0 obj",
                                            "<< /Type /XObject",
                                            "/Subtype /Image",
                                            "/Width 3",
                                            "/Height 1",
                                            "/Filter /FlateDecode",
                                            "/ColorSpace /DeviceRGB",
                                            "/BitsPerComponent 8",
                                            "/Length " + length + std::string(9 - length.size(), ' '),
                                            ">>",
                                            "stream"};
    EXPECT_EQ(t.Dictionary, expected);
    EXPECT_EQ(t.Tail, "\r\nendstream\r\nendobj\r\n");
    // 9 bytes for a row of width 3, in R, G, B order.
    EXPECT_EQ(t.Inflated(), std::string("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF", 9));
}

TEST(ImageXObject, ColourEntriesAndRowsForEveryBitDepth) {
    const platform::TColor grey = MakeColor(128, 128, 128);
    std::vector<platform::TColor> greyPalette(16, platform::kBlack), colourPalette(16, platform::kBlack);
    greyPalette[1] = grey;
    greyPalette[2] = platform::kWhite;
    colourPalette[1] = kRed;
    colourPalette[2] = kBlue;
    // Pixel x uses palette entry x, so the expected row is simply the first three palette colours
    // in order.
    auto fourBit = [](const std::vector<platform::TColor>& palette) {
        TBitmap b(3, 1, TPixelFormat::pf4bit);
        b.SetPalette(palette);
        for (int x = 0; x < 3; ++x) b.SetPixelIndex(x, 0, x);
        return b;
    };
    TBitmap eightBit(2, 1, TPixelFormat::pf8bit);
    eightBit.SetPalette({kBlue, platform::kWhite});
    eightBit.SetPixelIndex(0, 0, 0);
    eightBit.SetPixelIndex(1, 0, 1);

    struct TCase {
        const char* Name;
        TBitmap Bitmap;
        bool Scale;
        std::vector<std::string> Entries;
        std::string Rows;
    };
    const std::vector<std::string> gray1{"/ColorSpace /DeviceGray", "/BitsPerComponent 1"},
        gray8{"/ColorSpace /DeviceGray", "/BitsPerComponent 8"}, rgb{"/ColorSpace /DeviceRGB", "/BitsPerComponent 8"};
    // In the first case the row 1000000011 packs into 0x80 0xC0 and the row 0111111110 into 0x7F
    // 0x80. A 4-bit grey palette needs one byte per pixel with ScaleImages and three without, as
    // it then stays RGB.
    std::vector<TCase> cases{
        // Width 10: two bytes per row, packed from the left, unused bits zero.
        {"1 bit black/white", OneBit(10, 2, {platform::kBlack, platform::kWhite}, {1, 0, 0, 0, 0, 0, 0, 0, 1, 1,  //
                                                                                      0, 1, 1, 1, 1, 1, 1, 1, 1, 0}),
         true, gray1, std::string("\x80\xC0\x7F\x80", 4)},
        // The same picture with its palette the other way round looks the same.
        {"1 bit white/black", OneBit(10, 2, {platform::kWhite, platform::kBlack}, {0, 1, 1, 1, 1, 1, 1, 1, 0, 0,  //
                                                                                      1, 0, 0, 0, 0, 0, 0, 0, 0, 1}),
         true, gray1, std::string("\x80\xC0\x7F\x80", 4)},
        {"1 bit red/white keeps its colours", OneBit(2, 1, {kRed, platform::kWhite}, {0, 1}), true, rgb,
         std::string("\xFF\x00\x00\xFF\xFF\xFF", 6)},
        {"4 bit grey palette with ScaleImages", fourBit(greyPalette), true, gray8, std::string("\x00\x80\xFF", 3)},
        {"4 bit grey palette without ScaleImages", fourBit(greyPalette), false, rgb,
         std::string("\x00\x00\x00\x80\x80\x80\xFF\xFF\xFF", 9)},
        {"4 bit colour palette stays in colour", fourBit(colourPalette), true, rgb,
         std::string("\x00\x00\x00\xFF\x00\x00\x00\x00\xFF", 9)},
        {"8 bit", eightBit, true, rgb, std::string("\x00\x00\xFF\xFF\xFF\xFF", 6)},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TOptions o;
        o.Scale = c.Scale;
        TObjectText t = Build(c.Bitmap, o);
        // Guards the iterators below, which would run past the end of a shorter dictionary.
        ASSERT_GE(t.Dictionary.size(), 8u);
        EXPECT_EQ(std::vector<std::string>(t.Dictionary.begin() + 6, t.Dictionary.begin() + 8), c.Entries);
        EXPECT_EQ(t.Inflated(), c.Rows);
    }
}

TEST(ImageXObject, JpegDataAtTheQualityOfTheLevelInsideFlate) {
    TBitmap b(16, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) b.SetPixel(x, y, MakeColor(x * 16, y * 32, 128));
    // The levels give the qualities 76, 100 and 1, which covers both ends of the scale.
    for (int level : {25, 1, 100}) {
        SCOPED_TRACE(level);
        // Build consumes the bitmap it is given, while b is needed again for every level and for
        // the comparison.
        TBitmap copy = b;
        TOptions o;
        o.Jpeg = true;
        o.Level = level;
        TObjectText t = Build(copy, o);
        EXPECT_TRUE(t.Has("/Filter [/FlateDecode /DCTDecode]"));
        EXPECT_TRUE(t.Has("/ColorSpace /DeviceRGB"));
        EXPECT_TRUE(t.Has("/BitsPerComponent 8"));
        const std::string jpeg = t.Inflated();
        // Level 25 is quality 76; a higher level is a lower quality.
        const int quality = std::abs(level - 101);
        EXPECT_EQ(jpeg, platform::EncodeJPEG(b, quality));
        // A neighbouring quality must give different bytes, otherwise the match above would not
        // pin down the exact value. Quality 100 is compared with 99, as the scale ends there.
        EXPECT_NE(jpeg, platform::EncodeJPEG(b, quality == 100 ? 99 : quality + 1));
        // FF C0 starts a baseline frame and FF C2 a progressive one. Inside the coded samples a
        // byte FF is followed by 00 or a restart marker, so the search does not hit picture data
        // by chance.
        EXPECT_NE(jpeg.find("\xFF\xC0"), std::string::npos) << "baseline frame";
        EXPECT_EQ(jpeg.find("\xFF\xC2"), std::string::npos) << "no progressive frame";
    }
}

TEST(ImageXObject, TransparentImageNamesTheNextObjectAndMasksStayFlate) {
    TBitmap image(2, 2);
    TOptions o;
    o.Jpeg = true;
    o.Transparent = true;
    TObjectText t = Build(image, o);
    // The object is number 7, so its mask is announced as number 8 before that object is written.
    EXPECT_EQ(t.Dictionary[8], "/Mask 8 0 R");
    // A prefix test, since the number after it depends on the compressed size.
    EXPECT_EQ(t.Dictionary[9].rfind("/Length ", 0), 0u);

    TBitmap mask = OneBit(10, 1, {platform::kBlack, platform::kWhite}, {1, 1, 0, 0, 0, 0, 0, 0, 0, 1});
    TOptions m;
    m.Jpeg = true;
    m.Mask = true;
    TObjectText mt = Build(mask, m);
    // A stencil has no colour space line, so the bit depth follows the filter directly. With
    // /Decode [0 1] a sample of 0 is painted and a sample of 1 is left out. JPEG was requested
    // above, yet the filter is Flate alone.
    const std::vector<std::string> entries{"/Filter /FlateDecode", "/BitsPerComponent 1", "/ImageMask true",
                                           "/Decode [0 1]"};
    EXPECT_EQ(std::vector<std::string>(mt.Dictionary.begin() + 5, mt.Dictionary.begin() + 9), entries);
    EXPECT_FALSE(mt.Has("/Mask 8 0 R"));
    // White pixels are 1 (masked out).
    EXPECT_EQ(mt.Inflated(), std::string("\xC0\x40", 2));
}

TEST(ImageXObject, StretchedBitmapsShrinkToTheirDisplaySize) {
    struct TCase {
        const char* Name;
        bool Scale, Stretch;
        double Width, Height;  // points
        bool Mask;
        int ExpectWidth, ExpectHeight;
    };
    // 24 x 12 points are 32 x 16 screen pixels.
    const TCase cases[] = {
        {"shrunk", true, true, 24, 12, false, 32, 16},
        {"shrunk mask", true, true, 24, 12, true, 32, 16},
        {"not stretched", true, false, 24, 12, false, 100, 50},
        {"ScaleImages off", false, true, 24, 12, false, 100, 50},
        {"shown larger", true, true, 150, 75, false, 100, 50},
        {"below a pixel keeps one", true, true, 0.1, 0.1, false, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The mask has 100 * 50 = 5000 indices, all of them white.
        TBitmap b = c.Mask ? OneBit(100, 50, {platform::kBlack, platform::kWhite}, std::vector<int>(5000, 1))
                           : TBitmap(100, 50);
        TOptions o;
        o.Scale = c.Scale;
        o.Stretch = c.Stretch;
        o.Width = c.Width;
        o.Height = c.Height;
        o.Mask = c.Mask;
        TObjectText t = Build(b, o);
        EXPECT_TRUE(t.Has("/Width " + std::to_string(c.ExpectWidth)));
        EXPECT_TRUE(t.Has("/Height " + std::to_string(c.ExpectHeight)));
        // A mask row is rounded up to whole bytes: 32 pixels take 4 bytes, so 16 rows make 64. A
        // colour row of 32 pixels takes 96 bytes, so 16 rows make 1536.
        const std::size_t row = c.Mask ? (c.ExpectWidth + 7) / 8 : c.ExpectWidth * 3;
        EXPECT_EQ(t.Inflated().size(), row * c.ExpectHeight);
        if (c.Mask) {
            EXPECT_EQ(t.Inflated(), std::string(row * c.ExpectHeight, '\xFF')) << "still a 1-bit stencil";
        }
    }
}

TEST(ImageXObject, StreamIsEncryptedWithTheObjectsOwnKeyAfterCompression) {
    TBitmap b(3, 1);
    b.SetPixel(1, 0, kRed);
    // The same picture is built twice, and the first build uses up its bitmap.
    TBitmap plain = b;
    TObjectText clear = Build(plain);
    TOptions o;
    // Five bytes, matching the 40-bit key length passed to HashKey below.
    o.Key = "\x01\x02\x03\x04\x05";
    TObjectText t = Build(b, o);
    // The stream key is derived from the document key together with object number 7 and generation
    // 0, so each object gets its own.
    const std::string key = TPDFUtils::HashKey(o.Key, 7, etRC4, kl40Bit, 0);
    // Decrypting yields exactly the compressed data of the unencrypted object, which shows that
    // compression comes first.
    EXPECT_EQ(TPDFUtils::EncryptRC4(key, t.Data), clear.Data);  // RC4 is its own inverse
    const std::string length = std::to_string(t.Data.size());
    EXPECT_TRUE(t.Has("/Length " + length + std::string(9 - length.size(), ' ')));
}

// The temporary folder of a test: TMPDIR points into it while the test runs.
class TTempFolder {
public:
    TTempFolder() {
        const char* old = std::getenv("TMPDIR");
        // Copied at once, because the pointer from getenv may no longer be valid after setenv.
        if (old) FOld = old;
        setenv("TMPDIR", FDir.Path().c_str(), 1);
    }
    // Runs before FDir is destroyed, so TMPDIR no longer points to the folder when that goes away.
    ~TTempFolder() {
        if (FOld) setenv("TMPDIR", FOld->c_str(), 1);
        else unsetenv("TMPDIR");
    }
    const std::string& Path() const { return FDir.Path(); }
    int FileCount() const {
        int n = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(FDir.Path())) ++n;
        return n;
    }

private:
    testing_support::TTempDir FDir;
    // Empty when TMPDIR was not set at all, which has to be restored differently from a variable
    // set to an empty text.
    std::optional<std::string> FOld;
};

TEST(ImageXObject, WithoutCacheImagesTheObjectWaitsInAPrivateTemporaryFile) {
    TTempFolder folder;
    namespace fs = std::filesystem;
    // The second name contains path separators and parent folders and the third is empty; the file
    // must still be created directly in the temporary folder.
    for (const std::string name : {"Logo1", "../../escape me/x", ""}) {
        SCOPED_TRACE(name);
        TBitmap b(4, 4);
        // Declared outside the block, so that the path and the text can still be checked after the
        // image is destroyed.
        std::string fileName, text;
        {
            platform::TMemoryStream out;
            // Seven bytes, which is the offset expected below: Write itself adds nothing to the
            // output while the object waits in its file.
            out.Write(std::string("%head\r\n"));
            TPDFXObjectImage image;
            image.PDFSettings().SetCacheImages(false);
            image.PDFSettings().SetUseJPEGCompression(false);
            image.SetBitmap(&b);
            image.SetName(name);
            image.SetWidth(4);
            image.SetHeight(4);
            image.Write(&out, 3);
            fileName = image.TempFileName();
            ASSERT_FALSE(fileName.empty());
            EXPECT_EQ(fs::path(fileName).parent_path(), fs::path(folder.Path())) << "stays in the temporary folder";
            EXPECT_EQ(fs::status(fileName).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
            // SaveXObject copies the file's text to the output at its position.
            image.SaveXObject(out.Position());
            EXPECT_EQ(image.Offset(), 7);
            text = out.Data().substr(7);
        }
        EXPECT_FALSE(fs::exists(fileName)) << "deleted with the object";
        TObjectText t = Split(text);
        EXPECT_EQ(t.Dictionary[0], "3 0 obj");
        // A new bitmap is white, so 16 pixels of 3 bytes give 48 bytes of FF.
        EXPECT_EQ(t.Inflated(), std::string(4 * 4 * 3, '\xFF'));
    }
    // Two objects of one name never share a file.
    TBitmap a(1, 1), b(1, 1);
    TPDFXObjectImage first, second;
    for (auto* image : {&first, &second}) {
        image->PDFSettings().SetCacheImages(false);
        image->SetName("Same");
        image->SetWidth(1);
        image->SetHeight(1);
    }
    first.SetBitmap(&a);
    second.SetBitmap(&b);
    first.Write(nullptr, 1);
    second.Write(nullptr, 2);
    EXPECT_NE(first.TempFileName(), second.TempFileName());
    // The files of the loop above are gone with their images, so only those of the two living
    // objects are left.
    EXPECT_EQ(folder.FileCount(), 2);
}

// A long job keeps every picture until its end: the files must not stay
// open meanwhile, or the process runs out of descriptors (often 1024).
TEST(ImageXObject, TemporaryFilesAreClosedUntilTheObjectIsSaved) {
    TTempFolder folder;
    // Reading the folder takes a descriptor too, but equally in each call, so the counts remain
    // comparable.
    auto openFiles = [] {
        int n = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
        return n;
    };
    const int before = openFiles();
    platform::TMemoryStream out;
    // Gives the first object a line break before its header. The search at the end needs it, and
    // the break also keeps "1 0 obj" from matching inside "11 0 obj".
    out.Write(std::string("%\r\n"));
    std::vector<std::unique_ptr<TPDFXObjectImage>> images;
    // Filled to its final size here, as the images keep pointers to the elements until Write.
    std::vector<TBitmap> bitmaps(20, TBitmap(2, 2));
    for (int i = 0; i < 20; ++i) {
        auto image = std::make_unique<TPDFXObjectImage>();
        image->PDFSettings().SetCacheImages(false);
        image->SetName("Pic");
        image->SetBitmap(&bitmaps[static_cast<std::size_t>(i)]);
        image->SetWidth(2);
        image->SetHeight(2);
        image->Write(&out, i + 1);
        images.push_back(std::move(image));
    }
    EXPECT_EQ(folder.FileCount(), 20);
    EXPECT_EQ(openFiles(), before);
    // The objects are saved one after another, each to the position the previous one left, and the
    // count below shows that no file stays open afterwards.
    for (auto& image : images) image->SaveXObject(out.Position());
    EXPECT_EQ(openFiles(), before);
    for (int i = 1; i <= 20; ++i) EXPECT_NE(out.Data().find("\r\n" + std::to_string(i) + " 0 obj\r\n"), std::string::npos);
}

TEST(ImageXObject, TheTemporaryFileIsDeletedAlsoWhenTheObjectFails) {
    TTempFolder folder;
    TBitmap empty;
    {
        TPDFXObjectImage image;
        image.PDFSettings().SetCacheImages(false);
        image.SetName("Broken");
        image.SetBitmap(&empty);
        EXPECT_THROW(image.Write(nullptr, 5), platform::Exception);
        // The file already exists when Write throws and remains with the image; it is the
        // destructor at the end of the block that removes it.
        EXPECT_EQ(folder.FileCount(), 1);
    }
    EXPECT_EQ(folder.FileCount(), 0);
}

}  // namespace
